/*
 * Builds the add/modify dialog as a stack of seven pages whose indexes match the code-list
 * window's page numbers: two tree pages (a name plus a hidden mode edit), list pages of data-aware
 * edits, an empty placeholder at index 4, and the workstation page with a warehouse combo. The
 * bindings table ties each list edit to a field, so BookChange copies a row into the current
 * page's edits and storeEdits writes them back. Confirm buttons and Enter on a page's last edit
 * emit confirmed with the page index, while cancel goes through reject, which emits cancelled
 * first. Set the page before calling BookChange or storeEdits, because both act only on the
 * current page.
 */
#include "TFM_BSet_Edit.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/ui/KeyedComboBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Index of the workstation page in the stack; it must stay equal to the position at which the
// constructor adds that page.
constexpr int WorkstationPage = 5;

// The data-aware edits of the list pages and the fields they show.
struct Binding
{
    // page is the stack index, edit is an object name looked up with findChild, and field is the
    // column read from or written to the row.
    int page;
    const char *edit;
    const char *field;
};

// Page 2 binds two edits, code then name; pages 0, 4 and 6 bind none, so for them BookChange and
// storeEdits touch no edits.
const QList<Binding> &bindings()
{
    // A function-local static, built once on first use and shared by every dialog.
    static const QList<Binding> all = {
        {1, "DBEditEh1", "FName"},     {2, "DBEditEh2", "FNo"}, {2, "DBEditEh3", "FName"},
        {3, "DBEditEh4", "Type_Name"}, {5, "DBEditEh8", "FName"},
    };
    return all;
}

} // namespace

TFM_BSet_Edit::TFM_BSet_Edit(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FM_BSet_Edit"));
    setFixedSize(Width, Height);
    setModal(true);
    m_book->setObjectName(QStringLiteral("Book"));
    // Pages are added in page order, so each addWidget index equals the number passed to treePage
    // or listPage; that number also keys the edit hashes and the confirmed signal, so the two must
    // stay in step.
    m_book->addWidget(treePage(0, QStringLiteral("分类名称："), "Edit1", "Edit2", "Button1", "Button2"));
    m_book->addWidget(listPage(1, {{QStringLiteral("品牌名称："), "DBEditEh1"}}, "Button3", "Button4"));
    m_book->addWidget(listPage(2, {{QStringLiteral("编    号："), "DBEditEh2"}, {QStringLiteral("仓库名称："), "DBEditEh3"}},
                               "Button5", "Button6"));
    m_book->addWidget(listPage(3, {{QStringLiteral("名    称："), "DBEditEh4"}}, "Button7", "Button8"));
    // The empty page keeps the workstation and department pages at indexes 5 and 6.
    auto *unused = new QWidget(m_book);
    unused->setObjectName(QStringLiteral("zbCode"));
    m_book->addWidget(unused);
    m_book->addWidget(workstationPage());
    m_book->addWidget(treePage(6, QStringLiteral("部门名称："), "Edit7", "Edit8", "Button17", "Button18"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_book);

    // Enter walks from a code to the next field and confirms from the last one.
    connect(lineEdit("DBEditEh2"), &QLineEdit::returnPressed, this, [this] { lineEdit("DBEditEh3")->setFocus(); });
    // Enter on the workstation code only moves focus to the combo; confirming that page takes its
    // button.
    connect(lineEdit("DBEditEh8"), &QLineEdit::returnPressed, this, [this] { m_depots->setFocus(); });
    // These are the last edits of pages 0, 1, 2, 3 and 6. Object names must be unique across all
    // pages because lineEdit searches the whole dialog.
    for (const char *last : {"Edit1", "DBEditEh1", "DBEditEh3", "DBEditEh4", "Edit7"})
        connect(lineEdit(QLatin1String(last)), &QLineEdit::returnPressed, this, [this] { emit confirmed(page()); });
}

int TFM_BSet_Edit::page() const
{
    return m_book->currentIndex();
}

void TFM_BSet_Edit::setPage(int page)
{
    m_book->setCurrentIndex(page);
}

QLineEdit *TFM_BSet_Edit::lineEdit(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

QLineEdit *TFM_BSet_Edit::nameEdit() const
{
    // List pages have no entry, so this yields nullptr there.
    return m_nameEdits.value(page());
}

QString TFM_BSet_Edit::mode() const
{
    QLineEdit *edit = m_modeEdits.value(page());
    // Empty on pages without a mode edit.
    return edit ? edit->text() : QString();
}

void TFM_BSet_Edit::setMode(const QString &mode)
{
    if (QLineEdit *edit = m_modeEdits.value(page()))
        edit->setText(mode);
}

void TFM_BSet_Edit::BookChange(DataSet *rows)
{
    if (page() == WorkstationPage) {
        const auto depots = m_data.FillComboFromTable(QStringLiteral("DepotMsg"), {}, QStringLiteral("FNo"),
                                                      QStringLiteral("FName"));
        QStringList items = depots ? depots->items : QStringList();
        QStringList keys = depots ? depots->keys : QStringList();
        // With no row the loaded warehouse is empty and the combo selects no key.
        m_loadedDepot = rows ? rows->text(QStringLiteral("FDepot")) : QString();
        // The list holds the operator's warehouses; one outside them is shown all the same, so a
        // confirm that does not touch it keeps it.
        if (!m_loadedDepot.isEmpty() && !keys.contains(m_loadedDepot)) {
            // Example: the loaded warehouse "03" is not in the operator's list, so its name is
            // read and appended with key "03". If no name is found, the code itself is shown.
            const QString name = Sql::scalar(m_data.ADOConn(), QStringLiteral("select FName from DepotMsg where FNo=?"),
                                             {m_loadedDepot}).toString();
            items << (name.isEmpty() ? m_loadedDepot : name);
            keys << m_loadedDepot;
        }
        m_depots->setKeyedItems(items, keys);
        m_depots->setCurrentKey(m_loadedDepot);
    }
    for (const Binding &binding : bindings()) {
        if (binding.page == page())
            lineEdit(QLatin1String(binding.edit))->setText(rows ? rows->text(QLatin1String(binding.field)) : QString());
    }
}

void TFM_BSet_Edit::storeEdits(DataSet &rows) const
{
    for (const Binding &binding : bindings()) {
        if (binding.page == page())
            rows.setValue(QLatin1String(binding.field), lineEdit(QLatin1String(binding.edit))->text());
    }
    // FDepot is written only when the choice differs from what was loaded, so a warehouse that was
    // loaded but left untouched is not rewritten.
    if (page() == WorkstationPage && m_depots->currentKey() != m_loadedDepot)
        rows.setValue(QStringLiteral("FDepot"), m_depots->currentKey());
}

void TFM_BSet_Edit::reject()
{
    // Emitted before closing so listeners still see the dialog on this page; Escape and the cancel
    // buttons both arrive here.
    emit cancelled(page());
    QDialog::reject();
}

QPushButton *TFM_BSet_Edit::button(QWidget *page, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, page);
    b->setObjectName(QLatin1String(name));
    // Enter belongs to the edits, never to a default button.
    b->setAutoDefault(false);
    return b;
}

QLineEdit *TFM_BSet_Edit::addEdit(QWidget *page, const char *name)
{
    auto *edit = new QLineEdit(page);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

void TFM_BSet_Edit::addButtons(QWidget *page, QLayout *layout, int pageIndex, const char *ok, const char *cancel)
{
    QPushButton *confirm = button(page, ok, QStringLiteral("确  定"));
    QPushButton *drop = button(page, cancel, QStringLiteral("取  消"));
    // Captures the page the button was built for rather than reading page() at click time.
    connect(confirm, &QPushButton::clicked, this, [this, pageIndex] { emit confirmed(pageIndex); });
    connect(drop, &QPushButton::clicked, this, &TFM_BSet_Edit::reject);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(confirm);
    row->addWidget(drop);
    // Both callers pass a QVBoxLayout, which is what makes this cast hold.
    static_cast<QBoxLayout *>(layout)->addLayout(row);
}

QWidget *TFM_BSet_Edit::treePage(int page, const QString &caption, const char *edit, const char *modeEdit,
                                 const char *ok, const char *cancel)
{
    auto *widget = new QWidget(m_book);
    auto *form = new QFormLayout;
    QLineEdit *name = addEdit(widget, edit);
    form->addRow(new QLabel(caption, widget), name);
    QLineEdit *mode = addEdit(widget, modeEdit);
    mode->hide();
    m_nameEdits.insert(page, name);
    m_modeEdits.insert(page, mode);
    auto *layout = new QVBoxLayout(widget);
    layout->addLayout(form);
    layout->addStretch();
    addButtons(widget, layout, page, ok, cancel);
    return widget;
}

QWidget *TFM_BSet_Edit::listPage(int page, const QList<QPair<QString, const char *>> &edits, const char *ok,
                                 const char *cancel)
{
    auto *widget = new QWidget(m_book);
    auto *form = new QFormLayout;
    for (const auto &[caption, name] : edits)
        form->addRow(new QLabel(caption, widget), addEdit(widget, name));
    auto *layout = new QVBoxLayout(widget);
    layout->addLayout(form);
    layout->addStretch();
    addButtons(widget, layout, page, ok, cancel);
    return widget;
}

QWidget *TFM_BSet_Edit::workstationPage()
{
    // Reuses the single-edit list page, then appends the combo row to that page's only form
    // layout.
    QWidget *widget = listPage(WorkstationPage, {{QStringLiteral("工作端号："), "DBEditEh8"}}, "Button11", "Button12");
    m_depots = new KeyedComboBox(widget);
    m_depots->setObjectName(QStringLiteral("DBComboBoxEh1"));
    m_depots->setEditable(false);
    auto *form = widget->findChild<QFormLayout *>();
    form->addRow(new QLabel(QStringLiteral("仓库名称："), widget), m_depots);
    return widget;
}
