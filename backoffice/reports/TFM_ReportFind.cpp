/*
 * The run-time conditions window for a running report. It lists the report's variable conditions
 * (OutReport rows with OtherXX='可变' and Node='条件') and shows the editor page that matches the
 * chosen condition's type. Its 保存 button turns that page's inputs into a RuntimeCondition through
 * ReportRuntime and saves it into the caller's RuntimeConditions. The summary list at the bottom
 * is rebuilt from those pending conditions. load must run first, because it sets the catalogue and
 * pending pointers that saving and the summary depend on; showFor is load followed by open. 确定
 * calls refreshReport and accepts; 重置 empties the pending conditions.
 */
#include "TFM_ReportFind.h"

#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The values are the indexes of the pages in m_pages, so they must follow the order of the
// addWidget calls in the constructor. chooseCondition and conditionOfPage both rely on that order.
enum Page { DatePage, NumberPage, TextPage, LogicalPage };

// autoDefault is off so that Enter in an editor does not press a button. Each click runs its
// action inside guarded, with the parent as the connection's context.
QPushButton *button(QWidget *parent, const char *name, const QString &caption, const std::function<void()> &run)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, parent, [run] { guarded(run); });
    return b;
}

} // namespace

TFM_ReportFind::TFM_ReportFind(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_conditions(new DataSet(db, this))
    , m_titleEdit(new QLineEdit(this))
    , m_pages(new QStackedWidget(this))
    , m_summary(new QListWidget(this))
{
    setObjectName(QStringLiteral("FM_ReportFind"));
    // The list is only for choosing a condition; edits happen on the pages.
    m_conditions->setReadOnly(true);
    auto *model = new GridModel(m_conditions, this);
    model->setColumns({{QStringLiteral("HZField_Name"), QStringLiteral("查询条件"), 160, true}});
    m_list = new DataGrid(QStringLiteral("DBGrid1"), model, this);
    m_titleEdit->setObjectName(QStringLiteral("TitleEdit"));
    m_titleEdit->setReadOnly(true);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    // The pages are added in the order of the Page enum, and that order must hold for the indexes
    // to match.
    m_pages->addWidget(buildDatePage());
    m_pages->addWidget(buildValuePage(QStringLiteral("NumberPage"), ReportRuntime::numberOperators(), m_numberField,
                                      m_numberOper, m_numberValue));
    m_pages->addWidget(buildValuePage(QStringLiteral("TextPage"), ReportRuntime::textOperators(), m_textField, m_textOper,
                                      m_textValue));
    // A flag is chosen as 是 or 否, never typed.
    m_pages->addWidget(buildValuePage(QStringLiteral("LogicalPage"), ReportRuntime::logicalOperators(), m_logicalField,
                                      m_logicalOper, m_logicalValue));
    // The logical page's value box is a combo box filled with the fixed logical values, so a flag
    // cannot be typed.
    m_logicalValue->addItems(ReportRuntime::logicalValues());
    m_summary->setObjectName(QStringLiteral("SummaryList"));

    auto *editors = new QHBoxLayout;
    editors->addWidget(m_list, 1);
    editors->addWidget(m_pages, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(this, "ConfirmButton", QStringLiteral("确  定"), [this] { confirm(); }));
    buttons->addWidget(button(this, "ResetButton", QStringLiteral("重  置"), [this] { resetConditions(); }));
    buttons->addWidget(button(this, "CloseButton", QStringLiteral("关  闭"), [this] { reject(); }));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleEdit);
    layout->addLayout(editors, 1);
    layout->addWidget(m_summary);
    layout->addLayout(buttons);
    // Moving to a row of the list, by click or by code, switches the editor page through
    // chooseCondition.
    connect(m_conditions, &DataSet::currentRowChanged, this, [this](int row) { chooseCondition(row); });
    resize(640, 460);
}

QWidget *TFM_ReportFind::buildDatePage()
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(QStringLiteral("DatePage"));
    m_from = new QDateEdit(page);
    m_from->setObjectName(QStringLiteral("DateFrom"));
    m_to = new QDateEdit(page);
    m_to->setObjectName(QStringLiteral("DateTo"));
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("范围：从"), page));
    range->addWidget(m_from);
    range->addWidget(new QLabel(QStringLiteral("到"), page));
    range->addWidget(m_to);
    auto *presets = new QHBoxLayout;
    using P = ReportRuntime::DatePreset;
    // Each entry holds an object name, a caption and the preset it applies. Only 默认 starts
    // checked, and the button group keeps the choice exclusive.
    const QList<std::tuple<const char *, QString, P>> choices{
        {"TodayRadio", QStringLiteral("今天"), P::Today},         {"YesterdayRadio", QStringLiteral("昨天"), P::Yesterday},
        {"WeekRadio", QStringLiteral("本周"), P::ThisWeek},       {"MonthRadio", QStringLiteral("本月"), P::ThisMonth},
        {"DefaultRadio", QStringLiteral("默认"), P::Default},
    };
    auto *group = new QButtonGroup(page);
    for (const auto &[name, caption, preset] : choices) {
        auto *radio = new QRadioButton(caption, page);
        radio->setObjectName(QString::fromLatin1(name));
        radio->setChecked(preset == P::Default);
        group->addButton(radio);
        // The init-capture copies the preset because a structured binding cannot be captured
        // directly before C++20.
        connect(radio, &QRadioButton::clicked, this, [this, p = preset] { choosePreset(p); });
        presets->addWidget(radio);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(range);
    layout->addLayout(presets);
    layout->addWidget(button(page, "DateSaveButton", QStringLiteral("保  存"), [this] { saveCondition(); }));
    layout->addStretch();
    return page;
}

// The template lets the logical page use a combo box as its value editor while the number and text
// pages use line edits. The three out-parameters fill the member pointers, and the child names are
// built from the page name, e.g. "NumberPage" gives "NumberPageField", "NumberPageOper",
// "NumberPageValue" and "NumberPageSaveButton".
template <class ValueEdit>
QWidget *TFM_ReportFind::buildValuePage(const QString &name, const QStringList &operators, QLineEdit *&field,
                                        QComboBox *&oper, ValueEdit *&value)
{
    auto *page = new QWidget(m_pages);
    page->setObjectName(name);
    field = new QLineEdit(page);
    field->setObjectName(name + QStringLiteral("Field"));
    field->setReadOnly(true);
    oper = new QComboBox(page);
    oper->setObjectName(name + QStringLiteral("Oper"));
    oper->addItems(operators);
    value = new ValueEdit(page);
    value->setObjectName(name + QStringLiteral("Value"));
    auto *form = new QFormLayout(page);
    form->addRow(QStringLiteral("字段"), field);
    form->addRow(QStringLiteral("比较"), oper);
    form->addRow(QStringLiteral("值"), value);
    // The Latin-1 bytes are kept in a named local so that constData stays valid for the whole
    // button call.
    const QByteArray saveName = (name + QStringLiteral("SaveButton")).toLatin1();
    form->addRow(button(page, saveName.constData(), QStringLiteral("保  存"), [this] { saveCondition(); }));
    return page;
}

// The catalogue and the pending conditions belong to the caller and are kept only as pointers, so
// both must outlive the window's use of them.
void TFM_ReportFind::load(const QString &guid, const QString &title, const ReportCatalogue *catalogue,
                          RuntimeConditions &pending)
{
    m_catalogue = catalogue;
    m_pending = &pending;
    setWindowTitle(title + QStringLiteral(" -条件设置"));
    m_titleEdit->setText(title);
    m_conditions->close();
    m_conditions->setSql(QStringLiteral("select * from OutReport where GUID=:guid and OtherXX='可变' and Node='条件' order by id"));
    // The guid is passed as an integer; a blank or non-numeric guid becomes 0 and matches no rows.
    m_conditions->setParam(QStringLiteral("guid"), guid.toInt());
    m_conditions->open();
    // Both range ends start at the today hook's date, whatever preset was clicked on an earlier
    // run.
    m_from->setDate(today());
    m_to->setDate(today());
    m_numberValue->clear();
    m_textValue->clear();
    m_numberOper->setCurrentIndex(0);
    m_textOper->setCurrentIndex(0);
    m_logicalOper->setCurrentIndex(0);
    m_logicalValue->setCurrentIndex(0);
    // Conditions already pending from an earlier visit show again in the summary.
    showSummary();
    // The page follows the row the query opened on; with no rows, chooseCondition returns at once.
    chooseCondition(m_conditions->currentRow());
}

void TFM_ReportFind::showFor(const QString &guid, const QString &title, const ReportCatalogue *catalogue,
                             RuntimeConditions &pending)
{
    load(guid, title, catalogue, pending);
    open();
}

// The page of the condition's type; a type without a page of its own keeps the page shown.
void TFM_ReportFind::chooseCondition(int row)
{
    // The first check ignores a row below zero or a closed list; setCurrentRow failing also leaves
    // the page as it was.
    if (row < 0 || !m_conditions->isOpen() || !m_conditions->setCurrentRow(row))
        return;
    const QString field = m_conditions->text(QStringLiteral("HZField_Name")).trimmed();
    // The catalogue's type for the field wins, and the row's own DataType is the fallback. For
    // example, a field the catalogue types as 数字 opens NumberPage with its value box emptied.
    QString type = m_catalogue ? m_catalogue->type(field) : QString();
    if (type.isEmpty())
        type = m_conditions->text(QStringLiteral("DataType")).trimmed();
    if (type == QStringLiteral("日期")) {
        m_pages->setCurrentIndex(DatePage);
    } else if (type == QStringLiteral("数字")) {
        m_pages->setCurrentIndex(NumberPage);
        m_numberValue->clear();
    } else if (type == QStringLiteral("字符")) {
        m_pages->setCurrentIndex(TextPage);
        m_textValue->clear();
    } else if (type == QStringLiteral("逻辑")) {
        m_pages->setCurrentIndex(LogicalPage);
    }
    // The field name goes into all three field boxes whatever the type, so the page shown always
    // names the chosen field. The date page has no field box.
    m_numberField->setText(field);
    m_textField->setText(field);
    m_logicalField->setText(field);
}

void TFM_ReportFind::choosePreset(ReportRuntime::DatePreset preset)
{
    const DayRange range = ReportRuntime::presetRange(preset, today());
    m_from->setDate(range.first);
    m_to->setDate(range.last);
}

// The page shown decides the kind of condition; the default branch covers TextPage. An empty
// result means the page's input could not make a condition.
std::optional<RuntimeCondition> TFM_ReportFind::conditionOfPage(const QString &field) const
{
    switch (m_pages->currentIndex()) {
    case DatePage:
        return ReportRuntime::dateCondition(field, {m_from->date(), m_to->date()});
    case NumberPage:
        return ReportRuntime::numberCondition(field, m_numberOper->currentText(), m_numberValue->text().trimmed());
    case LogicalPage:
        return ReportRuntime::logicalCondition(field, m_logicalOper->currentText(), m_logicalValue->currentText());
    default:
        return ReportRuntime::textCondition(field, m_textOper->currentText(), m_textValue->text());
    }
}

void TFM_ReportFind::saveCondition()
{
    // Nothing is saved before load has set the catalogue and pending pointers, or when no
    // condition row is current.
    if (!m_pending || !m_catalogue || !m_conditions->isOpen() || m_conditions->currentRow() < 0)
        return;
    // The shown name is mapped to its field through the catalogue before the condition is built.
    const QString field = m_catalogue->field(m_conditions->text(QStringLiteral("HZField_Name")));
    const auto condition = conditionOfPage(field);
    if (!condition) {
        // Any empty result is reported as a missing number, with focus on the number value box.
        Prompt::instance().inform(QStringLiteral("请输入数字！"));
        m_numberValue->setFocus();
        return;
    }
    // After saving, the summary is rebuilt from all pending conditions, not only the new one.
    m_pending->save(*condition);
    showSummary();
}

void TFM_ReportFind::showSummary()
{
    m_summary->clear();
    if (m_pending)
        m_summary->addItems(m_pending->summary());
}

void TFM_ReportFind::clearSummary()
{
    if (m_pending)
        m_pending->clear();
    m_summary->clear();
}

void TFM_ReportFind::confirm()
{
    // The summary list is emptied before the report runs; refreshReport is optional, and without
    // it the window only accepts.
    m_summary->clear();
    if (refreshReport)
        refreshReport();
    accept();
}

void TFM_ReportFind::resetConditions()
{
    // Only the pending conditions and the summary are cleared; the editors keep their inputs.
    clearSummary();
}
