/*
 * A program's settings window is built from a layout by a subclass: the subclass constructs it and
 * then calls build. build makes one control per row, recording each one in m_controls under its
 * setting name, which edit, combo, fillControls and writeControls use to find it again. A
 * non-spontaneous show runs beforeShow and then fillControls from the shared Settings. OK writes
 * the controls back and saves through Settings::save, with writeOwnRows inside the same
 * transaction, and Cancel reloads and rejects. Virtual hooks let the program adjust loading,
 * controls and reactions; the scale model combo decides which panels show.
 */
#include "SettingsWindow.h"

#include "ErrorGuard.h"
#include "FileDialogs.h"
#include "Prompt.h"
#include "common/settings/Settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// ScaleModel and PluFile are setting names looked up in m_controls; build connects to the
// ScaleModel combo and the "+" button writes into the PluFile edit, so the layout is expected to
// contain both.
const QString PluFileFilter = QStringLiteral("数据库文件 (*.mdb *.db)");
const QString ScaleModel = QStringLiteral("DZC_XH");
const QString PluFile = QStringLiteral("DZC_Path");

QString askForFile(QWidget *parent, const QString &filter)
{
    return FileDialogs::openFileName(parent, {}, filter);
}

QPushButton *addButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    // With autoDefault off, a focused button does not become the dialog's default, so Enter in a
    // field does not press it.
    button->setAutoDefault(false);
    return button;
}

} // namespace

SettingsWindow::SettingsWindow(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_settings(settings)
    , m_ini(ini)
    , m_fileChooser(askForFile)
{
    setObjectName(QStringLiteral("FM_SysSet"));
    setWindowTitle(QStringLiteral("系统设置"));
}

void SettingsWindow::build(const QList<SettingsLayout::Tab> &layout)
{
    m_shel = new QTabWidget(this);
    m_shel->setObjectName(QStringLiteral("Shel"));
    for (const SettingsLayout::Tab &tab : layout)
        m_shel->addTab(buildTab(tab), tab.title);
    chainTabOrder(layout);
    auto *column = new QVBoxLayout(this);
    column->addWidget(m_shel);
    buildButtons();
    // This is connected only after every control exists; fillControls also applies the rule
    // through applyReactions.
    connect(combo(ScaleModel), &QComboBox::currentIndexChanged, this, &SettingsWindow::scaleModelRule);
}

// Tab walks the controls in the order the layout lists them, tab after tab.
void SettingsWindow::chainTabOrder(const QList<SettingsLayout::Tab> &layout)
{
    QWidget *previous = nullptr;
    for (const SettingsLayout::Tab &tab : layout) {
        for (const SettingsLayout::Group &group : tab.groups) {
            for (const SettingsLayout::Row &row : group.rows) {
                // The control of the PluFile row is its line edit, not the row that also holds
                // "+".
                QWidget *control = m_controls.value(row.name);
                if (previous)
                    setTabOrder(previous, control);
                previous = control;
            }
        }
    }
}

void SettingsWindow::setFileChooser(FileChooser chooser)
{
    // An empty chooser restores the default, so m_fileChooser is never empty when "+" calls it.
    m_fileChooser = chooser ? std::move(chooser) : FileChooser(askForFile);
}

QWidget *SettingsWindow::buildTab(const SettingsLayout::Tab &tab)
{
    using Place = SettingsLayout::Group::Place;
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    for (const SettingsLayout::Group &group : tab.groups) {
        QFormLayout *form = nullptr;
        // All BookPage groups share one stacked widget, made on first use, and their pages are
        // added in layout order; scaleModelRule relies on page 0 being the label scale's page and
        // page 1 the serial scales'.
        if (group.place == Place::BookPage) {
            if (!m_book) {
                m_book = new QStackedWidget(page);
                m_book->setObjectName(QStringLiteral("Book"));
                column->addWidget(m_book);
            }
            auto *bookPage = new QWidget;
            bookPage->setObjectName(group.caption);
            form = new QFormLayout(bookPage);
            m_book->addWidget(bookPage);
        } else {
            auto *box = new QGroupBox(group.caption, page);
            form = new QFormLayout(box);
            column->addWidget(box);
            if (group.place == Place::HiddenBox)
                box->hide();
            // Only the group with this caption is remembered; scaleModelRule shows it for the
            // label scale alone.
            if (group.caption == SettingsLayout::BarcodeRulesCaption)
                m_barcodeRules = box;
        }
        for (const SettingsLayout::Row &row : group.rows) {
            QWidget *control = createControl(m_settings.definition(row.name));
            auto *label = new QLabel(row.label);
            // For PluFile, edit(row.name) fetches the control just made as a QLineEdit, so that
            // setting has to be a text control for the "+" row to hold it.
            form->addRow(label, row.name == PluFile ? withPluButton(edit(row.name)) : control);
            // Hidden rows keep their control, so fillControls and writeControls still carry their
            // values through a save.
            if (row.hidden) {
                label->hide();
                control->hide();
            }
            // The hint is an extra form row placed directly under the bar-code digits row.
            if (row.name == QStringLiteral("WS_TMWMsg"))
                form->addRow(QString(), new QLabel(QStringLiteral("提示：条码位数用半角“,”隔开。")));
        }
    }
    if (tab.title == QStringLiteral("前台")) {
        QPushButton *receipt = addButton(page, "Button5", QStringLiteral("前台小票打印设置"));
        // Until setReceiptPrintSettings is called, the button does nothing.
        connect(receipt, &QPushButton::clicked, this, [this] {
            if (m_receiptPrintSettings)
                guarded(m_receiptPrintSettings);
        });
        column->addWidget(receipt, 0, Qt::AlignLeft);
    }
    column->addStretch();
    return page;
}

QWidget *SettingsWindow::createControl(const SettingDefinition &definition)
{
    QWidget *control = nullptr;
    if (definition.isCombo()) {
        auto *combo = new QComboBox;
        // NoInsert keeps typed text out of the item list; writeControls stores such text when no
        // item matches.
        combo->setEditable(definition.freeText);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(definition.items);
        control = combo;
    } else {
        auto *edit = new QLineEdit;
        // A NoTyping setting gives a read-only edit, whose text is changed only by code, such as
        // the "+" button.
        edit->setReadOnly(definition.keyFilter == KeyFilter::NoTyping);
        control = edit;
    }
    control->setObjectName(definition.name);
    m_controls.insert(definition.name, control);
    prepareControl(definition, control);
    return control;
}

QWidget *SettingsWindow::withPluButton(QLineEdit *path)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(path, 1);
    QPushButton *choose = addButton(row, "Button4", QStringLiteral("+"));
    connect(choose, &QPushButton::clicked, this, [this] { guarded([this] { choosePluFile(); }); });
    line->addWidget(choose);
    return row;
}

void SettingsWindow::buildButtons()
{
    QPushButton *ok = addButton(this, "Button1", QStringLiteral("确  定"));
    QPushButton *cancel = addButton(this, "Button2", QStringLiteral("取  消"));
    // OK runs the confirm hook, by default SaveSysSet, and leaves the window open.
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        // Reloading before closing makes the shared Settings match the database again, for example
        // after a failed save left written but unsaved values in it.
        CallSysSet();
        reject();
    });
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    // layout() is the column made in build, so this must run after it.
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void SettingsWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimised window;
    // skipping them keeps unsaved edits.
    if (event->spontaneous())
        return;
    guarded([this] { beforeShow(); });
    fillControls();
}

void SettingsWindow::loadSettings()
{
    m_settings.load(m_db, m_ini);
}

void SettingsWindow::CallSysSet()
{
    guarded([this] { loadSettings(); });
    fillControls();
}

bool SettingsWindow::SaveSysSet()
{
    writeControls();
    // Passing writeOwnRows as a callback puts the program's own rows in the same save transaction
    // as the settings.
    const Settings::SaveResult result = m_settings.save(m_db, m_ini, [this](QSqlDatabase db) { writeOwnRows(db); });
    if (result == Settings::SaveResult::Failed) {
        Prompt::instance().inform(QStringLiteral("保存失败！"));
        return false;
    }
    Prompt::instance().inform(QStringLiteral("保存成功！"));
    // A System.ini failure still counts as a save: the success message comes first and the warning
    // after it.
    if (result == Settings::SaveResult::SavedWithoutIni)
        Prompt::instance().warn(IniNotWrittenMessage);
    return true;
}

void SettingsWindow::fillControls()
{
    for (const SettingDefinition &definition : m_settings.definitions()) {
        const QString &name = definition.name;
        if (!definition.isCombo()) {
            edit(name)->setText(m_settings.text(name));
            continue;
        }
        QComboBox *box = combo(name);
        // Only ListCombo items are refilled from the Settings on each fill; other combos keep the
        // items their definition gave at creation.
        if (definition.kind == SettingKind::ListCombo) {
            box->clear();
            box->addItems(m_settings.items(name));
        }
        box->setCurrentIndex(m_settings.comboIndex(name));
        // An index of -1 on a free-text combo means the stored text matches no item, so it is
        // shown as typed text.
        if (definition.freeText && box->currentIndex() < 0)
            box->setEditText(m_settings.text(name));
    }
    applyReactions();
}

void SettingsWindow::writeControls()
{
    for (const SettingDefinition &definition : m_settings.definitions()) {
        const QString &name = definition.name;
        if (!definition.isCombo()) {
            m_settings.setText(name, edit(name)->text());
            continue;
        }
        const QComboBox *box = combo(name);
        // The index is always stored; the text is stored too only for free text that matches no
        // item.
        m_settings.setComboIndex(name, box->currentIndex());
        if (definition.freeText && box->currentIndex() < 0)
            m_settings.setText(name, box->currentText());
    }
}

// 无 hides the scale's panels; the bar-code label scale shows its PLU file and bar-code rules;
// the two serial scales show the port settings. No choice leaves the panels as they are.
void SettingsWindow::scaleModelRule()
{
    // Index 0 is 无, 1 the bar-code label scale, and higher ones the serial scales; for example,
    // model 2 shows book page 1 and hides the bar-code rules.
    const int model = combo(ScaleModel)->currentIndex();
    if (model < 0)
        return;
    m_book->setVisible(model != 0);
    m_barcodeRules->setVisible(model == 1);
    if (model > 0)
        m_book->setCurrentIndex(model == 1 ? 0 : 1);
}

// A cancelled dialog keeps the file already set: clearing it would lose the stored path.
void SettingsWindow::choosePluFile()
{
    const QString file = m_fileChooser(this, PluFileFilter);
    // takePluFile may refuse the file, and then the edit keeps its old path.
    if (!file.isEmpty() && takePluFile(file))
        edit(PluFile)->setText(file);
}

QLineEdit *SettingsWindow::edit(const QString &name) const
{
    // qobject_cast gives null for an unknown name or for a control of the other kind.
    return qobject_cast<QLineEdit *>(m_controls.value(name));
}

QComboBox *SettingsWindow::combo(const QString &name) const
{
    return qobject_cast<QComboBox *>(m_controls.value(name));
}

QString SettingsWindow::meaning(const QString &name) const
{
    const QString shown = combo(name)->currentText();
    // Example: an empty choice returns the definition's emptyMeans instead of an empty string.
    return shown.isEmpty() ? m_settings.definition(name).emptyMeans : shown;
}
