/*
 * Builds the report editor's detail sections, each a group box holding a grid over a DataSet, an
 * edit row and four buttons. The base class keeps the edit row in step with the set's current row:
 * a change of current row, a reset or a changed row re-shows it with m_showing set, and write
 * ignores every control signal during that, so filling controls never writes back. Subclasses
 * build their controls, implement showRow and wire user edits to write. ConditionSection adapts
 * operator and value lists to the field's type through ReportDefinitions and, when fixed, adds a
 * date panel that encodes a range into OutValue.
 */
#include "DefinitionSections.h"

#include "ReportDefinitions.h"

#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each entry gives the column, its grid caption and width.
const QList<GridColumn> conditionColumns = {
    {QStringLiteral("HZField_Name"), QStringLiteral("条件项"), 120},
    {QStringLiteral("Oper"), QStringLiteral("比较关系"), 70},
    {QStringLiteral("OutValue"), QStringLiteral("条件值"), 180},
    {QStringLiteral("Logic"), QStringLiteral("逻辑"), 50},
};

const QList<GridColumn> outputColumns = {
    {QStringLiteral("HZField_Name"), QStringLiteral("字段"), 120},  {QStringLiteral("Field_BName"), QStringLiteral("标题"), 120},
    {QStringLiteral("Oper"), QStringLiteral("汇总"), 60},           {QStringLiteral("Order_No"), QStringLiteral("排序"), 50},
    {QStringLiteral("FSum"), QStringLiteral("合计"), 60},           {QStringLiteral("XianShi"), QStringLiteral("显示"), 40},
};

} // namespace

DefinitionSection::DefinitionSection(const QString &title, const QString &prefix, DataSet &rows, QWidget *parent)
    : QGroupBox(title, parent)
    , m_prefix(prefix)
    , m_rows(rows)
{
    setObjectName(prefix);
    auto *layout = new QVBoxLayout(this);
    auto *model = new GridModel(&rows);
    m_grid = new DataGrid(prefix + QStringLiteral("_Grid"), model, this);
    layout->addWidget(m_grid, 1);
    m_editArea = new QVBoxLayout;
    layout->addLayout(m_editArea);
    auto *buttons = new QHBoxLayout;
    addButtons(buttons);
    layout->addLayout(buttons);
    // Cursor moves, resets and row edits all re-show, so the edit row mirrors the current row,
    // including values that write has just stored.
    connect(&rows, &DataSet::currentRowChanged, this, [this] { showCurrentRow(); });
    connect(&rows, &DataSet::reset, this, [this] { showCurrentRow(); });
    connect(&rows, &DataSet::rowChanged, this, [this] { showCurrentRow(); });
}

void DefinitionSection::addButtons(QHBoxLayout *row)
{
    // 添加 and "+" both run add(); the work is copied into each click handler, which runs it through
    // guarded.
    const struct
    {
        const char *suffix;
        QString text;
        std::function<void()> work;
    } buttons[] = {
        {"_Add", QStringLiteral("添加"), [this] { add(); }},
        {"_Plus", QStringLiteral("+"), [this] { add(); }},
        {"_Delete", QStringLiteral("删除"), [this] { removeRow(); }},
        {"_Save", QStringLiteral("保存"), [this] { send(); }},
    };
    row->addStretch();
    for (const auto &b : buttons) {
        QPushButton *pushed = namedButton(m_prefix + QLatin1String(b.suffix), b.text);
        connect(pushed, &QPushButton::clicked, this, [work = b.work] { guarded(work); });
        row->addWidget(pushed);
    }
}

// The optional beforeAdd hook can veto; otherwise the result of DataSet::append is returned.
bool DefinitionSection::add()
{
    if (beforeAdd && !beforeAdd())
        return false;
    return m_rows.append();
}

void DefinitionSection::removeRow()
{
    // Removal and sending are skipped when the set is closed; changes stay in the set until
    // applyUpdates.
    if (m_rows.isOpen())
        m_rows.remove();
}

void DefinitionSection::send()
{
    if (m_rows.isOpen())
        m_rows.applyUpdates();
}

QComboBox *DefinitionSection::combo(const QString &name, bool editable, const QStringList &items)
{
    auto *box = new QComboBox;
    box->setObjectName(m_prefix + u'_' + name);
    box->setEditable(editable);
    box->addItems(items);
    // Index -1 starts with no selection, so a combo is blank until a row is shown.
    box->setCurrentIndex(-1);
    return box;
}

void DefinitionSection::showCurrentRow()
{
    // While the flag is set, write does nothing; showing() lets subclasses test it too.
    m_showing = true;
    showRow();
    m_showing = false;
}

void DefinitionSection::write(const QString &field, const QVariant &value)
{
    if (m_showing || !m_rows.isOpen() || m_rows.currentRow() < 0)
        return;
    // An unchanged value is skipped only while the row is already in edit; otherwise it is written
    // even when equal.
    if (m_rows.value(field) == value && m_rows.isEditing())
        return;
    m_rows.setValue(field, value);
}

// For a fixed list findText returns -1 on unknown text, clearing the selection: "" against
// {"AND","OR"} gives -1, blank. A list with an empty first item finds "" at index 0.
void DefinitionSection::setComboText(QComboBox *combo, const QString &text)
{
    if (combo->isEditable())
        combo->setEditText(text);
    else
        combo->setCurrentIndex(combo->findText(text));
}

ConditionSection::ConditionSection(const QString &title, const QString &prefix, DataSet &rows, bool fixed, QWidget *parent)
    : DefinitionSection(title, prefix, rows, parent)
{
    grid()->model()->setColumns(conditionColumns);
    auto *row = new QHBoxLayout;
    m_field = combo(QStringLiteral("Field"), false);
    m_oper = combo(QStringLiteral("Oper"), false);
    m_value = combo(QStringLiteral("Value"), true);
    // The joining word of a variable condition is one of the two words only.
    m_logic = combo(QStringLiteral("Logic"), fixed, {QStringLiteral("AND"), QStringLiteral("OR")});
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_oper), static_cast<QWidget *>(m_value),
                       static_cast<QWidget *>(m_logic)})
        row->addWidget(w, w == m_value ? 2 : 1);
    editArea()->addLayout(row);

    // textActivated fires only on a user pick, so setComboText in showRow never triggers
    // chooseField.
    connect(m_field, &QComboBox::textActivated, this, [this](const QString &field) { guarded([&] { chooseField(field); }); });
    connect(m_oper, &QComboBox::textActivated, this, [this](const QString &oper) {
        guarded([&] {
            write(QStringLiteral("Oper"), oper);
            showDatePanel();
        });
    });
    // editTextChanged also fires on programmatic changes, including the clear in offerChoices;
    // those happen inside showRow, where write ignores them.
    connect(m_value, &QComboBox::editTextChanged, this,
            [this](const QString &value) { guarded([&] { write(QStringLiteral("OutValue"), value); }); });
    // The editable logic combo takes typed text, so it listens to edit text; the fixed list
    // listens to picks.
    if (fixed)
        connect(m_logic, &QComboBox::editTextChanged, this,
                [this](const QString &logic) { guarded([&] { write(QStringLiteral("Logic"), logic); }); });
    else
        connect(m_logic, &QComboBox::textActivated, this,
                [this](const QString &logic) { guarded([&] { write(QStringLiteral("Logic"), logic); }); });

    // Only a fixed section gets the date panel; m_datePanel stays null otherwise, which
    // showDatePanel checks.
    if (!fixed)
        return;
    m_datePanel = new QWidget;
    m_datePanel->setObjectName(prefix + QStringLiteral("_DatePanel"));
    auto *dates = new QHBoxLayout(m_datePanel);
    dates->setContentsMargins(0, 0, 0, 0);
    // Both dates start at today; the panel stays hidden until the range operator is shown.
    m_from = new QDateEdit(QDate::currentDate());
    m_from->setObjectName(prefix + QStringLiteral("_DateFrom"));
    m_to = new QDateEdit(QDate::currentDate());
    m_to->setObjectName(prefix + QStringLiteral("_DateTo"));
    for (QDateEdit *picker : {m_from, m_to}) {
        picker->setDisplayFormat(ProgramLocale::DateFormat);
        picker->setCalendarPopup(true);
        connect(picker, &QDateEdit::dateChanged, this, [this] { guarded([this] { writeRange(); }); });
    }
    dates->addWidget(new QLabel(QStringLiteral("从")));
    dates->addWidget(m_from);
    dates->addWidget(new QLabel(QStringLiteral("至")));
    dates->addWidget(m_to);
    dates->addStretch();
    m_datePanel->hide();
    editArea()->addWidget(m_datePanel);
}

void ConditionSection::setFields(const ReportCatalogue::FieldList &fields)
{
    // The list is kept so typeOf can map a field to its type; fields and types are parallel by
    // index.
    m_fields = fields;
    m_field->clear();
    m_field->addItems(fields.fields);
    showCurrentRow();
}

QString ConditionSection::typeOf(const QString &field) const
{
    const qsizetype at = m_fields.fields.indexOf(field);
    // An unknown field, or a type list shorter than the field list, gives an empty type.
    return at < 0 ? QString() : m_fields.types.value(at);
}

void ConditionSection::offerChoices(const QString &field)
{
    const ReportDefinitions::Choices choices = ReportDefinitions::choicesFor(typeOf(field));
    // Clearing the value combo wipes its edit text, so the text is saved and restored after the
    // new choices are filled.
    const QString value = m_value->currentText();
    m_oper->clear();
    m_oper->addItems(choices.operators);
    m_value->clear();
    m_value->addItems(choices.values);
    m_value->setEditText(value);
}

void ConditionSection::chooseField(const QString &field)
{
    // Nothing happens without a current row; values go straight to setValue, so this also works
    // while a row is being shown.
    if (!rows().isOpen() || rows().currentRow() < 0)
        return;
    rows().setValue(QStringLiteral("HZField_Name"), field);
    // An empty operator becomes "=" and an empty value "<全部>", so a new row gets a usable
    // condition once a field is picked.
    if (rows().text(QStringLiteral("Oper")).trimmed().isEmpty())
        rows().setValue(QStringLiteral("Oper"), QStringLiteral("="));
    if (rows().text(QStringLiteral("OutValue")).trimmed().isEmpty())
        rows().setValue(QStringLiteral("OutValue"), QStringLiteral("<全部>"));
    showCurrentRow();
}

void ConditionSection::showRow()
{
    const bool hasRow = rows().isOpen() && rows().currentRow() >= 0;
    const QString field = hasRow ? rows().text(QStringLiteral("HZField_Name")).trimmed() : QString();
    // Choices for the row's field are filled before the combos are set, so the fixed operator
    // combo can find the stored operator in the right list.
    offerChoices(field);
    setComboText(m_field, field);
    setComboText(m_oper, hasRow ? rows().text(QStringLiteral("Oper")).trimmed() : QString());
    setComboText(m_value, hasRow ? rows().text(QStringLiteral("OutValue")).trimmed() : QString());
    setComboText(m_logic, hasRow ? rows().text(QStringLiteral("Logic")).trimmed() : QString());
    showDatePanel();
}

void ConditionSection::showDatePanel()
{
    if (!m_datePanel)
        return;
    // The panel shows only for the range operator; its dates are set only when the value parses,
    // with signals held so writeRange does not echo them back.
    const bool range = m_oper->currentText() == ReportDefinitions::RangeOperator;
    m_datePanel->setVisible(range);
    if (!range)
        return;
    if (const auto dates = ReportDefinitions::parseRange(m_value->currentText())) {
        const QSignalBlocker holdFrom(m_from);
        const QSignalBlocker holdTo(m_to);
        m_from->setDate(dates->first);
        m_to->setDate(dates->second);
    }
}

void ConditionSection::writeRange()
{
    // Date changes are ignored while a row is shown or when the operator is not the range.
    if (showing() || m_oper->currentText() != ReportDefinitions::RangeOperator)
        return;
    const QString value = ReportDefinitions::rangeValue(m_from->date(), m_to->date());
    write(QStringLiteral("OutValue"), value);
    // The value combo mirrors the new text with its signal held, so editTextChanged does not write
    // the same value a second time.
    const QSignalBlocker hold(m_value);
    m_value->setEditText(value);
}

OutputSection::OutputSection(DataSet &rows, QWidget *parent)
    : DefinitionSection(QStringLiteral("显示设置"), QStringLiteral("XSSZ"), rows, parent)
{
    grid()->model()->setColumns(outputColumns);
    auto *row = new QHBoxLayout;
    m_field = combo(QStringLiteral("Field"), false);
    m_caption = new QLineEdit;
    m_caption->setObjectName(m_prefix + QStringLiteral("_Caption"));
    // The empty first item lets a row with no operator show as index 0, blank.
    m_oper = combo(QStringLiteral("Oper"), false,
                   {QString(), QStringLiteral("Group"), QStringLiteral("计数"), QStringLiteral("求和"),
                    QStringLiteral("最大值"), QStringLiteral("最小值"), QStringLiteral("平均值")});
    m_order = combo(QStringLiteral("Order"), false, {QString(), QStringLiteral("升序"), QStringLiteral("降序")});
    // The summary combo is editable, so any typed text is stored.
    m_sum = combo(QStringLiteral("Sum"), true,
                  {QStringLiteral("求和"), QStringLiteral("计数"), QStringLiteral("文本"), QStringLiteral("调阅")});
    m_shown = new QCheckBox(QStringLiteral("显示"));
    m_shown->setObjectName(m_prefix + QStringLiteral("_Show"));
    for (QWidget *w : {static_cast<QWidget *>(m_field), static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_oper),
                       static_cast<QWidget *>(m_order), static_cast<QWidget *>(m_sum), static_cast<QWidget *>(m_shown)})
        row->addWidget(w);
    editArea()->addLayout(row);

    connect(m_field, &QComboBox::textActivated, this,
            [this](const QString &field) { guarded([&] { write(QStringLiteral("HZField_Name"), field); }); });
    connect(m_caption, &QLineEdit::textEdited, this,
            [this](const QString &caption) { guarded([&] { write(QStringLiteral("Field_BName"), caption); }); });
    connect(m_oper, &QComboBox::textActivated, this,
            [this](const QString &oper) { guarded([&] { write(QStringLiteral("Oper"), oper); }); });
    connect(m_order, &QComboBox::textActivated, this,
            [this](const QString &order) { guarded([&] { write(QStringLiteral("Order_No"), order); }); });
    connect(m_sum, &QComboBox::editTextChanged, this,
            [this](const QString &sum) { guarded([&] { write(QStringLiteral("FSum"), sum); }); });
    connect(m_shown, &QCheckBox::clicked, this,
            [this](bool shown) { guarded([&] { write(QStringLiteral("XianShi"), shown ? 1 : 0); }); });
}

void OutputSection::setFields(const ReportCatalogue::FieldList &fields)
{
    // Unlike ConditionSection, only the names are kept; types are not needed here.
    m_field->clear();
    m_field->addItems(fields.fields);
    showCurrentRow();
}

void OutputSection::showRow()
{
    const bool hasRow = rows().isOpen() && rows().currentRow() >= 0;
    auto text = [&](const char *field) { return hasRow ? rows().text(QLatin1String(field)).trimmed() : QString(); };
    setComboText(m_field, text("HZField_Name"));
    m_caption->setText(text("Field_BName"));
    setComboText(m_oper, text("Oper"));
    setComboText(m_order, text("Order_No"));
    setComboText(m_sum, text("FSum"));
    // The box is unchecked when there is no current row.
    m_shown->setChecked(hasRow && rows().flag(QStringLiteral("XianShi")));
}
