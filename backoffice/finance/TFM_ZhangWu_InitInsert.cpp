/*
 * Runs the record dialog that edits one opening-balance row at a time. It has a stock page, where
 * only cost and quantity can be typed, and two ledger pages, where only amount and memo can be
 * typed. openOn must come first: it binds the page, the caller's DataSet and the save and reload
 * callbacks, and the dialog then reads and moves that DataSet's cursor. showRow copies the current
 * row into the boxes and keeps the shown values. writeEdits saves only when the boxes differ from
 * those values, then has the caller reload and locate the row. Save, prior, next and save-and-next
 * all write first and stop when writing fails.
 */
#include "TFM_ZhangWu_InitInsert.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TFM_ZhangWu_InitInsert::TFM_ZhangWu_InitInsert(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FM_ZhangWu_InitInsert"));
    m_book->setObjectName(QStringLiteral("Book"));
    // Pages are added in Page order, so setCurrentIndex(page) in openOn shows the matching page.
    m_book->addWidget(buildStockPage());
    m_book->addWidget(buildLedgerPage(ReceivablePage));
    m_book->addWidget(buildLedgerPage(PayablePage));

    auto *buttons = new QHBoxLayout;
    // Each button calls a member of this dialog. Auto-default is off, so Return in a box never
    // presses one of them.
    const auto add = [&](const char *name, const QString &text, void (TFM_ZhangWu_InitInsert::*pressed)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, pressed);
        buttons->addWidget(b);
        return b;
    };
    add("PriorButton", QStringLiteral("上一条"), &TFM_ZhangWu_InitInsert::priorRow);
    add("NextButton", QStringLiteral("下一条"), &TFM_ZhangWu_InitInsert::nextRow);
    add("SaveButton", QStringLiteral("保  存"), &TFM_ZhangWu_InitInsert::saveRow);
    // Kept so that Return in the last box of a page can click it.
    m_saveNew = add("SaveNewButton", QStringLiteral("保存并新增"), &TFM_ZhangWu_InitInsert::saveAndNext);
    auto *close = new QPushButton(QStringLiteral("关  闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    layout->addLayout(buttons);
}

QLineEdit *TFM_ZhangWu_InitInsert::edit(QWidget *page, const QString &name, bool enabled)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(name);
    e->setEnabled(enabled);
    return e;
}

QWidget *TFM_ZhangWu_InitInsert::buildStockPage()
{
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("Page0"));
    // The warehouse and item boxes are disabled and only show the row.
    m_depotName = edit(page, QStringLiteral("DepotName"), false);
    m_code = edit(page, QStringLiteral("FIncode"), false);
    m_name = edit(page, QStringLiteral("FName"), false);
    m_spec = edit(page, QStringLiteral("FGuGe"), false);
    m_cost = edit(page, QStringLiteral("FJQJ"), true);
    m_quantity = edit(page, QStringLiteral("FSL"), true);
    // No negative cost or quantity: the minus key does nothing in either box.
    m_cost->installEventFilter(this);
    m_quantity->installEventFilter(this);
    // Return moves focus from cost to quantity; Return in quantity saves and goes on to the next
    // row.
    connect(m_cost, &QLineEdit::returnPressed, this, [this] { m_quantity->setFocus(); });
    connect(m_quantity, &QLineEdit::returnPressed, this, [this] { m_saveNew->click(); });

    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("仓库名称"), m_depotName);
    form->addRow(QStringLiteral("商品编号"), m_code);
    form->addRow(QStringLiteral("商品名称"), m_name);
    form->addRow(QStringLiteral("规格型号"), m_spec);
    form->addRow(QStringLiteral("成本单价"), m_cost);
    form->addRow(QStringLiteral("库存数量"), m_quantity);
    return page;
}

QWidget *TFM_ZhangWu_InitInsert::buildLedgerPage(Page kind)
{
    const bool receivable = kind == ReceivablePage;
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("Page") + QString::number(int(kind)));
    auto *unit = new KeyedComboBox(page);
    unit->setObjectName(receivable ? QStringLiteral("FClientNO") : QStringLiteral("FProviderNO"));
    // The partner is only shown, never chosen here, so its box stays disabled.
    unit->setEnabled(false);
    m_units[kind] = unit;
    m_amounts[kind] = edit(page, QStringLiteral("FJE"), true);
    m_memos[kind] = edit(page, QStringLiteral("FMemo"), true);
    connect(m_amounts[kind], &QLineEdit::returnPressed, this, [this, kind] { m_memos[kind]->setFocus(); });
    connect(m_memos[kind], &QLineEdit::returnPressed, this, [this] { m_saveNew->click(); });

    auto *form = new QFormLayout(page);
    form->addRow(receivable ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), unit);
    form->addRow(receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额"), m_amounts[kind]);
    form->addRow(QStringLiteral("摘    要"), m_memos[kind]);
    return page;
}

bool TFM_ZhangWu_InitInsert::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_cost || watched == m_quantity) && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // A minus key, or any key whose text contains '-', is swallowed by returning true; every
        // other event goes on to the base filter.
        if (key->key() == Qt::Key_Minus || key->text().contains(u'-'))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_ZhangWu_InitInsert::openOn(Page page, DataSet &rows, Save save, Reload reload)
{
    m_page = page;
    m_rows = &rows;
    m_save = std::move(save);
    m_reload = std::move(reload);
    // openOn shows nothing itself: the caller's exec shows the dialog, and showEvent then fills
    // it.
    m_book->setCurrentIndex(page);
}

void TFM_ZhangWu_InitInsert::showEvent(QShowEvent *event)
{
    // The partner combo is refilled from ClientMsg or ProviderMsg at each show; when no items come
    // back, it is left empty.
    if (m_page != StockPage) {
        const QString table = m_page == ReceivablePage ? QStringLiteral("ClientMsg") : QStringLiteral("ProviderMsg");
        const std::optional<TFM_Data::KeyedItems> items =
            m_data.FillComboFromTable(table, {}, QStringLiteral("FNo"), QStringLiteral("FName"));
        m_units[m_page]->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
    }
    // The row is shown before the base event and focus is set after it, so focus lands once the
    // dialog is visible.
    showRow();
    QDialog::showEvent(event);
    focusFirst();
}

void TFM_ZhangWu_InitInsert::focusFirst()
{
    QLineEdit *first = m_page == StockPage ? m_cost : m_amounts[m_page];
    first->setFocus();
    // Selecting the whole text lets the first keystroke replace the shown value.
    first->selectAll();
}

void TFM_ZhangWu_InitInsert::showRow()
{
    const auto text = [this](const char *field) {
        // With no bound list or no current row, every box gets empty text.
        return m_rows && m_rows->currentRow() >= 0 ? m_rows->text(QLatin1String(field)) : QString();
    };
    if (m_page == StockPage) {
        m_depotName->setText(text("DepotName"));
        m_code->setText(text("FIncode"));
        m_name->setText(text("FName"));
        m_spec->setText(text("FGuGe"));
        // The shown values are kept as text so that isEdited can compare against them.
        m_shownCost = text("FJQJ");
        m_shownQuantity = text("FSL");
        m_cost->setText(m_shownCost);
        m_quantity->setText(m_shownQuantity);
    } else {
        // The partner key is trimmed before it is matched against the combo's keys.
        m_units[m_page]->setCurrentKey(text(m_page == ReceivablePage ? "FClientNO" : "FProviderNO").trimmed());
        m_shownAmount = text("FJE");
        m_shownMemo = text("FMemo");
        m_amounts[m_page]->setText(m_shownAmount);
        m_memos[m_page]->setText(m_shownMemo);
    }
}

QString TFM_ZhangWu_InitInsert::cost() const
{
    return m_cost->text();
}

QString TFM_ZhangWu_InitInsert::quantity() const
{
    return m_quantity->text();
}

QString TFM_ZhangWu_InitInsert::amount() const
{
    // Both are empty on the stock page, which has no amount or memo box.
    return m_page == StockPage ? QString() : m_amounts[m_page]->text();
}

QString TFM_ZhangWu_InitInsert::memo() const
{
    return m_page == StockPage ? QString() : m_memos[m_page]->text();
}

bool TFM_ZhangWu_InitInsert::isEdited() const
{
    // The check is a plain text comparison: a shown "10.00" retyped as "10" counts as an edit and
    // is saved.
    if (m_page == StockPage)
        return m_cost->text() != m_shownCost || m_quantity->text() != m_shownQuantity;
    return m_amounts[m_page]->text() != m_shownAmount || m_memos[m_page]->text() != m_shownMemo;
}

bool TFM_ZhangWu_InitInsert::writeEdits()
{
    // Having nothing to write counts as success, so navigation goes on. That covers unchanged
    // boxes, no bound list and no current row.
    if (!isEdited() || !m_rows || m_rows->currentRow() < 0)
        return true;
    // The id is read before saving because the reload reads the list again and locates the row by
    // this id.
    const qint64 id = m_rows->value(QStringLiteral("id")).toLongLong();
    // With no save callback, or when the save fails, the false result keeps the dialog on the row
    // with the typed values.
    if (!m_save || !m_save(m_page))
        return false;
    if (m_reload)
        m_reload(m_page, id);
    // Shows the stored values after the reload and resets the shown values, so isEdited reads
    // false again.
    showRow();
    return true;
}

void TFM_ZhangWu_InitInsert::saveRow()
{
    // The payables page says nothing when nothing was changed; the other two confirm every save.
    const bool edited = isEdited();
    // edited was taken before this call because a successful write resets the shown values, after
    // which isEdited would read false.
    if (!writeEdits())
        return;
    if (edited || m_page != PayablePage)
        Prompt::instance().inform(SavedMessage);
}

void TFM_ZhangWu_InitInsert::saveAndNext()
{
    if (!writeEdits())
        return;
    // Whether a save ran or there was nothing to save, the cursor moves on and the first box gets
    // focus for the next entry.
    if (m_rows)
        m_rows->next();
    showRow();
    focusFirst();
}

void TFM_ZhangWu_InitInsert::move(bool forward)
{
    // Leaving a row keeps what was typed into it, as the list's own rows would.
    if (!writeEdits() || !m_rows)
        return;
    if (forward)
        m_rows->next();
    else
        m_rows->prior();
    // Shows the row the cursor moved to and records its values as the new shown values.
    showRow();
}

void TFM_ZhangWu_InitInsert::priorRow()
{
    move(false);
}

void TFM_ZhangWu_InitInsert::nextRow()
{
    move(true);
}
