/*
 * Edits the single PrinterSet row of one print-module name through a DataSet. The constructor
 * builds two tabs of widgets, and trackEdits then watches all of them. openFor binds the name,
 * reopens the query and calls showRow, which refills every widget with m_loading set so that
 * loading is not counted as a user edit. save writes the row through writeRow only when m_edited
 * is set. writeRow appends a row when the name has none and edits it otherwise, then posts;
 * beforePost stamps MName on every post. reject cancels any open edit.
 */
#include "TFM_PrintSet.h"

#include "ErrorGuard.h"
#include "Prompt.h"
#include "PrinterSetRows.h"
#include "common/db/DataSet.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Values are chosen from the lists only: typed characters would pick items by their first
// letter, which is not a choice the user sees being made.
class RefuseTyping : public QObject
{
public:
    using QObject::QObject;

protected:
    // Only key presses whose first character is printable and not a space are swallowed. Arrows,
    // Enter, Tab and space have empty or space text, so they still open and move the list. For
    // example, "a" is dropped and Down passes through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const QString text = static_cast<QKeyEvent *>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace())
                return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// addItems on an empty combo selects the first item, so the index is put back to -1. A field the
// row leaves empty then shows blank instead of silently taking the first choice.
void resetItems(QComboBox *combo, const QStringList &items)
{
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(-1);
}

// A stored value that is not among the choices (a printer since removed) is still shown, so
// that saving other fields does not lose it.
void showValue(QComboBox *combo, const QString &value)
{
    // The match is exact. An empty value finds nothing and leaves index -1. An unknown value such
    // as a removed printer's name is appended as the last item and selected.
    int index = combo->findText(value, Qt::MatchExactly);
    if (index < 0 && !value.isEmpty()) {
        combo->addItem(value);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

QVariant textOrNull(const QString &text)
{
    // An empty field is written as a null string, not as an empty string.
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

QVariant comboValue(const QComboBox *combo)
{
    // No selection (index -1) is written as null. Otherwise the shown text is written, including
    // an item that showValue appended.
    return combo->currentIndex() < 0 ? QVariant(QMetaType(QMetaType::QString)) : QVariant(combo->currentText());
}

} // namespace

TFM_PrintSet::TFM_PrintSet(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , installedPrinters([] { return QPrinterInfo::availablePrinterNames(); })
    , m_rows(new DataSet(db, this))
{
    setObjectName(QStringLiteral("FM_PrintSet"));
    setWindowTitle(QStringLiteral("打印参数设置"));
    // The MName parameter is bound in openFor, so the query returns only that kind's row.
    m_rows->setSql(QStringLiteral("select * from PrinterSet where MName=:MName"));
    m_rows->setUpdateTable(QStringLiteral("PrinterSet"));
    // MName is set on every post, which is what gives a newly appended row its kind.
    m_rows->beforePost = [this](DataSet &rows) { rows.setValue(QStringLiteral("MName"), m_printModName); };

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("PageControl1"));
    auto *printPage = new QWidget;
    printPage->setObjectName(QStringLiteral("TabSheet1"));
    auto *formatPage = new QWidget;
    formatPage->setObjectName(QStringLiteral("TabSheet2"));
    buildPrintTab(printPage);
    buildFormatTab(formatPage);
    m_tabs->addTab(printPage, QStringLiteral("打印"));
    m_tabs->addTab(formatPage, QStringLiteral("单据格式"));

    auto *saveButton = new QPushButton(QStringLiteral("保  存"));
    saveButton->setObjectName(QStringLiteral("Button1"));
    // Neither button is auto-default, so pressing Enter in a field does not press Save or Cancel.
    saveButton->setAutoDefault(false);
    auto *cancelButton = new QPushButton(QStringLiteral("取  消"));
    cancelButton->setObjectName(QStringLiteral("Button2"));
    cancelButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, &TFM_PrintSet::save);
    connect(cancelButton, &QPushButton::clicked, this, &TFM_PrintSet::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addLayout(buttons);
    // This must run after the tabs are built, since it connects to every field widget.
    trackEdits();
}

TFM_PrintSet::~TFM_PrintSet() = default;

QComboBox *TFM_PrintSet::addCombo(const char *name, const QStringList &items)
{
    auto *combo = new QComboBox;
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    // The filter is parented to the combo, so it is deleted with it.
    combo->installEventFilter(new RefuseTyping(combo));
    combo->addItems(items);
    return combo;
}

void TFM_PrintSet::buildPrintTab(QWidget *page)
{
    m_printer = addCombo("DBComboBoxEh1");
    m_printer2 = addCombo("DBComboBoxEh5");
    m_mode = addCombo("DBComboBoxEh2", PrinterSetRow::printModes());
    m_copies = new QLineEdit;
    m_copies->setObjectName(QStringLiteral("DBEditEh3"));
    // Only 1 to 9999 without a leading zero can be typed: "0" and "12000" are refused, "1200" is
    // accepted. The field can still be left empty, which writeRow stores as null.
    m_copies->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[1-9][0-9]{0,3}")), m_copies));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("打印机："), m_printer);
    form->addRow(QStringLiteral("第二打印机："), m_printer2);
    form->addRow(QStringLiteral("打印模式："), m_mode);
    form->addRow(QStringLiteral("打印份数："), m_copies);
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(buildPosGroup());
    layout->addStretch();
}

QGroupBox *TFM_PrintSet::buildPosGroup()
{
    m_posGroup = new QGroupBox(QStringLiteral("POS打印设置"));
    m_posGroup->setObjectName(QStringLiteral("GroupBox4"));
    m_posPrint = addCombo("DBComboBoxEh3", PrinterSetRow::posPrintChoices());
    m_posPort = addCombo("DBComboBoxEh4", PrinterSetRow::posPorts());
    auto *note = new QLabel(QStringLiteral("注：此选项只适合支持ESCPOS指令的POS打印机"));
    note->setObjectName(QStringLiteral("Label7"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto *form = new QFormLayout(m_posGroup);
    form->addRow(QStringLiteral("小票直接打印："), m_posPrint);
    form->addRow(QStringLiteral("打印端口："), m_posPort);
    form->addRow(note);
    // The group stays hidden until openFor decides whether to show it.
    m_posGroup->setVisible(false);
    return m_posGroup;
}

void TFM_PrintSet::buildFormatTab(QWidget *page)
{
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("DBEditEh1"));
    m_header = new QPlainTextEdit;
    m_header->setObjectName(QStringLiteral("DBMemo1"));
    m_footer = new QPlainTextEdit;
    m_footer->setObjectName(QStringLiteral("DBMemo2"));

    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("单据抬头："), m_title);
    form->addRow(QStringLiteral("页眉："), m_header);
    form->addRow(QStringLiteral("页脚："), m_footer);
}

// Any change by the user starts editing the row (a new one when the kind has none).
void TFM_PrintSet::trackEdits()
{
    // Signals raised while showRow fills the widgets are ignored, so only the user's changes set
    // m_edited.
    const auto edited = [this] {
        if (!m_loading)
            m_edited = true;
    };
    for (QComboBox *combo : {m_printer, m_printer2, m_mode, m_posPrint, m_posPort})
        connect(combo, &QComboBox::currentIndexChanged, this, edited);
    for (QLineEdit *edit : {m_copies, m_title})
        connect(edit, &QLineEdit::textChanged, this, edited);
    for (QPlainTextEdit *memo : {m_header, m_footer})
        connect(memo, &QPlainTextEdit::textChanged, this, edited);
}

void TFM_PrintSet::openFor(const QString &printModName, bool showPosGroup)
{
    m_printModName = printModName;
    setWindowTitle(QStringLiteral("打印参数设置-") + printModName);
    // Rebinding and reopening lets the same dialog be reused for another kind.
    m_rows->setParam(QStringLiteral("MName"), printModName);
    m_rows->open();
    m_tabs->setCurrentIndex(0);
    m_posGroup->setVisible(showPosGroup);
    showRow();
}

void TFM_PrintSet::fillPrinterCombos()
{
    // Without a function the lists hold only the fixed extra entry.
    const QStringList printers = installedPrinters ? installedPrinters() : QStringList();
    // The first printer list ends with the default-printer entry, and the second ends with the
    // disabled entry.
    resetItems(m_printer, printers + QStringList{PrinterSetRow::DefaultPrinter});
    resetItems(m_printer2, printers + QStringList{PrinterSetRow::Disabled});
}

// A kind without a row shows empty fields.
void TFM_PrintSet::showRow()
{
    // The lists are rebuilt first so that showValue searches the current choices. A removed
    // printer is not carried over from the last kind shown.
    m_loading = true;
    fillPrinterCombos();
    resetItems(m_mode, PrinterSetRow::printModes());
    resetItems(m_posPrint, PrinterSetRow::posPrintChoices());
    resetItems(m_posPort, PrinterSetRow::posPorts());
    showValue(m_printer, m_rows->text(QStringLiteral("Printer")));
    showValue(m_printer2, m_rows->text(QStringLiteral("Printer2")));
    showValue(m_mode, m_rows->text(QStringLiteral("P_MoShi")));
    showValue(m_posPrint, m_rows->text(QStringLiteral("PosPrint")));
    showValue(m_posPort, m_rows->text(QStringLiteral("PosPort")));
    m_copies->setText(m_rows->text(QStringLiteral("PCount")));
    m_title->setText(m_rows->text(QStringLiteral("BiaoTou")));
    m_header->setPlainText(m_rows->text(QStringLiteral("YeMei")));
    m_footer->setPlainText(m_rows->text(QStringLiteral("YeJiao")));
    // m_edited is cleared before m_loading, so nothing done during loading counts as an edit.
    m_edited = false;
    m_loading = false;
}

void TFM_PrintSet::writeRow()
{
    // Edit mode is entered only when not already in it: a new row is appended when the kind has
    // none, and otherwise the existing row is edited.
    if (!m_rows->isEditing()) {
        if (m_rows->rowCount() == 0)
            m_rows->append();
        else
            m_rows->edit();
    }
    const QString copies = m_copies->text().trimmed();
    m_rows->setValue(QStringLiteral("Printer"), comboValue(m_printer));
    m_rows->setValue(QStringLiteral("Printer2"), comboValue(m_printer2));
    m_rows->setValue(QStringLiteral("P_MoShi"), comboValue(m_mode));
    // Copies are trimmed, so " 3 " is stored as 3, and an empty field is stored as a null integer.
    m_rows->setValue(QStringLiteral("PCount"), copies.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(copies.toInt()));
    m_rows->setValue(QStringLiteral("BiaoTou"), textOrNull(m_title->text()));
    m_rows->setValue(QStringLiteral("YeMei"), textOrNull(m_header->toPlainText()));
    m_rows->setValue(QStringLiteral("YeJiao"), textOrNull(m_footer->toPlainText()));
    m_rows->setValue(QStringLiteral("PosPrint"), comboValue(m_posPrint));
    m_rows->setValue(QStringLiteral("PosPort"), comboValue(m_posPort));
    // Posting runs beforePost, which fills in MName.
    m_rows->post();
}

void TFM_PrintSet::save()
{
    if (!guarded([this] {
            if (m_edited)
                writeRow();
            m_edited = false;
        }))
        return;
    Prompt::instance().inform(QStringLiteral("保存成功！"));
}

void TFM_PrintSet::reject()
{
    // Any open edit is cancelled so the changes are not kept in the DataSet.
    if (m_rows->isEditing())
        m_rows->cancel();
    m_edited = false;
    QDialog::reject();
}
