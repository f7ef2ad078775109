/*
 * The report definition editor. It keeps four cached-update DataSets over OutReport: the head row,
 * fixed conditions, variable conditions and output columns, all tied to the report number
 * m_number. The head is saved on its own through RD::saveHead, which may assign the number. Detail
 * rows carry that number, so the head must be saved before a detail row can be added. saveAll
 * sends the head first, then posts and applies each detail set. load must run before use, since it
 * sets the section, the number and the table list and opens all four sets. Every way of closing
 * saves first, and the window stays open when saving fails.
 */
#include "TFM_ReportSet.h"

#include "DefinitionSections.h"
#include "ReportCatalogue.h"
#include "ReportDefinitions.h"

#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RD = ReportDefinitions;

namespace {

// The head is selected by node alone. Conditions are also filtered by their kind in OtherXX, and
// both detail queries keep id order.
const QString HeadSql = QStringLiteral("select * from OutReport where GUID=:GUID and Node=:node");
const QString ConditionSql = QStringLiteral("select * from OutReport where GUID=:GUID and OtherXX=:kind and Node=:node order by id");
const QString OutputSql = QStringLiteral("select * from OutReport where GUID=:GUID and Node=:node order by id");

// The message is shown, then AbortPost is thrown so the post or choice in progress stops in the
// caller.
void refuse(const QString &message)
{
    Prompt::instance().inform(message);
    throw AbortPost();
}

} // namespace

TFM_ReportSet::TFM_ReportSet(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("FM_ReportSet"));
    setUpDataSets();
    buildWindow();
}

TFM_ReportSet::~TFM_ReportSet() = default;

void TFM_ReportSet::setUpDataSets()
{
    m_head = std::make_unique<DataSet>(m_db);
    m_head->setObjectName(QStringLiteral("ADO_Head"));
    m_fixed = std::make_unique<DataSet>(m_db);
    m_fixed->setObjectName(QStringLiteral("ADO_GDTJ"));
    m_variable = std::make_unique<DataSet>(m_db);
    m_variable->setObjectName(QStringLiteral("ADO_KBTJ"));
    m_outputs = std::make_unique<DataSet>(m_db);
    m_outputs->setObjectName(QStringLiteral("ADO_XSSZ"));
    // All four sets write to OutReport and hold their changes until applyUpdates or cancelUpdates.
    for (DataSet *rows : {m_head.get(), m_fixed.get(), m_variable.get(), m_outputs.get()}) {
        rows->setUpdateTable(QStringLiteral("OutReport"));
        rows->setCachedUpdates(true);
    }
    setUpHead();
    setUpDetail(*m_fixed, RD::Fixed);
    setUpDetail(*m_variable, RD::Variable);
    // An empty kind marks the output set; setUpDetail picks the output query and defaults from it.
    setUpDetail(*m_outputs, QString());
}

void TFM_ReportSet::setUpHead()
{
    m_head->setSql(HeadSql);
    m_head->setParam(QStringLiteral("node"), RD::HeadNode);
    // The head is checked and numbered when it is saved (RD::saveHead); until then it holds what
    // the user typed.
    m_head->afterInsert = [this](DataSet &head) {
        head.setValue(QStringLiteral("LaiYuan"), m_section);
        head.setValue(QStringLiteral("Node"), RD::HeadNode);
    };
}

void TFM_ReportSet::setUpDetail(DataSet &rows, const QString &kind)
{
    const bool output = kind.isEmpty();
    rows.setSql(output ? OutputSql : ConditionSql);
    rows.setParam(QStringLiteral("node"), output ? RD::OutputNode : RD::ConditionNode);
    if (!output)
        rows.setParam(QStringLiteral("kind"), kind);
    // A new detail row takes the current report number, which headReady makes positive before a
    // section adds a row. Output rows are stored with OtherXX set to Fixed and start shown
    // (XianShi 1).
    rows.afterInsert = [this, output, kind](DataSet &row) {
        row.setValue(QStringLiteral("GUID"), m_number);
        row.setValue(QStringLiteral("Node"), output ? RD::OutputNode : RD::ConditionNode);
        row.setValue(QStringLiteral("OtherXX"), output ? RD::Fixed : kind);
        if (output)
            row.setValue(QStringLiteral("XianShi"), 1);
    };
    // Each detail row is checked before it posts: the refusal texts first, then the field must be
    // in the catalogue for the head's table. Node and OtherXX are written again, and DataType is
    // copied from the catalogue for the table shown.
    rows.beforePost = [this, output, kind](DataSet &row) {
        const QString field = row.text(QStringLiteral("HZField_Name")).trimmed();
        const QString refusal = output ? RD::outputRefusal(field, row.text(QStringLiteral("Field_BName")))
                                       : RD::conditionRefusal(field, row.text(QStringLiteral("Oper")));
        if (!refusal.isEmpty())
            refuse(refusal);
        // Only catalogued columns reach the report's SQL.
        if (!ReportCatalogue::hasField(m_db, m_head->text(QStringLiteral("HZField_Name")).trimmed(), field))
            refuse(output ? RD::OutputFieldEmpty : RD::ConditionFieldEmpty);
        row.setValue(QStringLiteral("Node"), output ? RD::OutputNode : RD::ConditionNode);
        row.setValue(QStringLiteral("OtherXX"), output ? RD::Fixed : kind);
        row.setValue(QStringLiteral("DataType"), ReportCatalogue::GetFieldType(m_db, tableCaption(), field));
    };
}

void TFM_ReportSet::buildWindow()
{
    setWindowTitle(QStringLiteral("报表设置"));
    resize(900, 700);
    auto *layout = new QVBoxLayout(this);
    auto *headForm = new QFormLayout;
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("Edit_BiaoTi"));
    m_table = new KeyedComboBox;
    m_table->setObjectName(QStringLiteral("Combo_ChaXunBiao"));
    m_table->setEditable(false);
    headForm->addRow(QStringLiteral("标题"), m_title);
    headForm->addRow(QStringLiteral("查询表"), m_table);
    layout->addLayout(headForm);

    m_fixedSection = new ConditionSection(QStringLiteral("固定条件"), QStringLiteral("GDTJ"), *m_fixed, true);
    m_variableSection = new ConditionSection(QStringLiteral("可变条件"), QStringLiteral("KBTJ"), *m_variable, false);
    m_outputSection = new OutputSection(*m_outputs);
    for (DefinitionSection *section : {static_cast<DefinitionSection *>(m_fixedSection),
                                       static_cast<DefinitionSection *>(m_variableSection),
                                       static_cast<DefinitionSection *>(m_outputSection)}) {
        // Each section asks headReady before adding a row, so the report is saved and numbered
        // first.
        section->beforeAdd = [this] { return headReady(); };
        layout->addWidget(section, 1);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *save = namedButton(QStringLiteral("Btn_Save"), QStringLiteral("保存"));
    QPushButton *remove = namedButton(QStringLiteral("Btn_Delete"), QStringLiteral("删除"));
    QPushButton *close = namedButton(QStringLiteral("Btn_Close"), QStringLiteral("关闭"));
    for (QPushButton *b : {save, remove, close})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    // textEdited fires only on user typing, not on setText, so filling the title box from the head
    // does not write it back.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &title) { guarded([&] { enterTitle(title); }); });
    // textActivated fires only on a user's choice, not when showHead sets the key.
    connect(m_table, &QComboBox::textActivated, this,
            [this](const QString &caption) { guarded([&] { chooseTable(caption); }); });
    connect(save, &QPushButton::clicked, this, [this] { guarded([this] { saveAll(); }); });
    connect(remove, &QPushButton::clicked, this, [this] { guarded([this] { deleteReport(); }); });
    connect(close, &QPushButton::clicked, this, [this] { guarded([this] { closeEditor(); }); });
}

void TFM_ReportSet::load(const QString &guid, const QString &title, const QString &section)
{
    m_section = section;
    // A blank guid is read as 0, which means no stored report yet; a non-numeric guid also becomes
    // 0.
    const QString number = guid.trimmed().isEmpty() ? QStringLiteral("0") : guid.trimmed();
    m_number = number.toInt();
    setCaption(QStringLiteral("报表名称:"), title);
    // Combo items are the table captions; the keys are what the head stores in HZField_Name.
    const Lookups::KeyedItems tables = ReportCatalogue::tables(m_db);
    m_table->setKeyedItems(tables.items, tables.keys);
    openAll();
}

void TFM_ReportSet::setCaption(const QString &prefix, const QString &title)
{
    setWindowTitle(prefix + title + QStringLiteral("  报表编号：") + QString::number(m_number));
}

void TFM_ReportSet::openAll()
{
    // The head opens first, because its result decides the number the detail sets open with.
    m_head->setParam(QStringLiteral("GUID"), m_number);
    m_head->open();
    // A report deleted meanwhile is defined anew, under a number of its own.
    if (m_head->currentRow() < 0)
        m_number = 0;
    openDetails();
    showHead();
    loadFields();
}

void TFM_ReportSet::openDetails()
{
    for (DataSet *rows : {m_fixed.get(), m_variable.get(), m_outputs.get()}) {
        rows->setParam(QStringLiteral("GUID"), m_number);
        rows->open();
    }
}

void TFM_ReportSet::showHead()
{
    // m_showingHead stops enterTitle from touching the head while the boxes are filled by code.
    m_showingHead = true;
    const bool hasRow = m_head->currentRow() >= 0;
    m_title->setText(hasRow ? m_head->text(QStringLiteral("Field_BName")).trimmed() : QString());
    m_table->setCurrentKey(hasRow ? m_head->text(QStringLiteral("HZField_Name")).trimmed() : QString());
    m_showingHead = false;
}

QString TFM_ReportSet::tableCaption() const
{
    // The caption is empty when no table is selected, and the field list then loads from an empty
    // caption.
    return m_table->currentIndex() >= 0 ? m_table->currentText() : QString();
}

void TFM_ReportSet::loadFields()
{
    // All three sections get the field list of the same table, so any table change must reload all
    // of them.
    const ReportCatalogue::FieldList fields = ReportCatalogue::LoadFieldList(m_db, tableCaption());
    m_fixedSection->setFields(fields);
    m_variableSection->setFields(fields);
    m_outputSection->setFields(fields);
}

// The first input of a new report makes its head row.
bool TFM_ReportSet::ensureHead()
{
    if (m_head->currentRow() >= 0)
        return true;
    // A failed append returns false, and the caller then drops the input.
    return m_head->append();
}

void TFM_ReportSet::enterTitle(const QString &title)
{
    if (m_showingHead || !ensureHead())
        return;
    m_head->setValue(QStringLiteral("Field_BName"), title);
    // When typing, the text already matches and the cursor stays put; when called from
    // chooseTable, the caption is written into the empty title box.
    if (m_title->text() != title)
        m_title->setText(title);
}

void TFM_ReportSet::chooseTable(const QString &caption)
{
    // Before the window is shown, a table choice is stopped with AbortPost.
    if (!m_open)
        throw AbortPost();
    if (caption.isEmpty() || !ensureHead())
        return;
    const int at = m_table->findText(caption);
    if (at < 0)
        return;
    m_table->setCurrentIndex(at);
    m_head->setValue(QStringLiteral("HZField_Name"), m_table->currentKey());
    // Choosing a table while the title box is empty or blank copies the table caption into the
    // title.
    if (m_title->text().trimmed().isEmpty())
        enterTitle(caption);
    loadFields();
}

// A detail row needs its report saved first: it carries the report's number.
bool TFM_ReportSet::headReady()
{
    if (m_head->currentRow() < 0) {
        Prompt::instance().inform(RD::HeadMissing);
        return false;
    }
    // Any unsaved head (editing, cached, or with no number yet) is sent first, and adding a row
    // waits on the result.
    if (m_head->isEditing() || m_head->hasPendingUpdates() || m_number <= 0)
        return sendHead();
    return true;
}

bool TFM_ReportSet::sendHead()
{
    if (m_head->currentRow() < 0)
        return true;
    // When the head is already saved under a positive number there is nothing to send.
    if (!m_head->isEditing() && !m_head->hasPendingUpdates() && m_number > 0)
        return true;
    if (!m_head->post())
        return false;
    // The title goes to saveHead as typed; the table key is trimmed.
    const RD::Saved saved = RD::saveHead(m_db, {m_number, m_head->text(QStringLiteral("Field_BName")),
                                                m_head->text(QStringLiteral("HZField_Name")).trimmed(), m_section});
    if (!saved.refusal.isEmpty()) {
        Prompt::instance().inform(saved.refusal);
        // Only title refusals move the focus to the title box.
        if (saved.refusal == RD::TitleTaken || saved.refusal == RD::TitleUnfit || saved.refusal == RD::TitleEmpty)
            m_title->setFocus();
        return false;
    }
    // For example, a new report has m_number 0; if saveHead returns 17, isNew is true and the
    // detail sets reopen under 17, so new rows carry 17.
    const bool isNew = m_number != saved.number;
    m_number = saved.number;
    // The cached head row is dropped and the stored one is reread, since saveHead wrote the head
    // itself.
    m_head->cancelUpdates();
    m_head->setParam(QStringLiteral("GUID"), m_number);
    m_head->open();
    if (isNew)
        openDetails();
    showHead();
    setCaption(QStringLiteral("报表标题："), m_head->text(QStringLiteral("Field_BName")).trimmed());
    // The hook gets the number as text after every successful head save.
    if (definitionsChanged)
        definitionsChanged(QString::number(m_number));
    return true;
}

bool TFM_ReportSet::saveAll()
{
    if (!sendHead())
        return false;
    // The head must save first, since the detail rows carry its number. A set that is not open is
    // skipped, and a failed post stops the save.
    for (DataSet *rows : {m_fixed.get(), m_variable.get(), m_outputs.get()}) {
        if (!rows->isOpen())
            continue;
        if (rows->isEditing() && !rows->post())
            return false;
        if (rows->hasPendingUpdates())
            rows->applyUpdates();
    }
    return true;
}

void TFM_ReportSet::deleteReport()
{
    if (m_head->currentRow() < 0)
        return;
    // Stored rows are deleted only when the report has a number; an unsaved head is simply
    // dropped.
    if (m_number > 0)
        RD::deleteReport(m_db, m_number);
    m_number = 0;
    m_head->cancelUpdates();
    for (DataSet *rows : {m_fixed.get(), m_variable.get(), m_outputs.get()})
        rows->cancelUpdates();
    // Reopening with number 0 empties every set, leaving the editor on a new, blank report.
    openAll();
    setCaption(QStringLiteral("报表名称:"), QString());
    if (definitionsChanged)
        definitionsChanged(QStringLiteral("0"));
}

bool TFM_ReportSet::closeEditor()
{
    // The window stays open when saving fails.
    if (!saveAll())
        return false;
    accept();
    return true;
}

// Escape and the title bar's close button close as 关闭 does.
void TFM_ReportSet::reject()
{
    // Saving runs inside guarded, as the buttons do; the dialog closes only after saveAll
    // succeeds.
    guarded([this] {
        if (saveAll())
            QDialog::reject();
    });
}

void TFM_ReportSet::showEvent(QShowEvent *event)
{
    // m_open is true only while the window is shown; chooseTable refuses table choices otherwise.
    m_open = true;
    QDialog::showEvent(event);
}

void TFM_ReportSet::hideEvent(QHideEvent *event)
{
    m_open = false;
    QDialog::hideEvent(event);
}
