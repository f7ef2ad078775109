/*
 * Holds two read-only lists, each a DataSet with its GridModel and DataGrid, kept in arrays
 * indexed by Page; the pages go into the stacked widget in Page order, so the current index also
 * picks the list, model, grid and export name. A show that the window system did not cause runs
 * PreparePage: the statement page runs its query again, the summary page resets both dates to
 * today and runs the summary. The summary comes from BusinessSummary::run, whose outcome decides
 * which warning shows; the statement's query comes from UnitStatement for the SQL dialect of the
 * connection. Print and export always act on whichever page is current.
 */
#include "TFM_CaiWuFenXi.h"

#include "BusinessSummary.h"
#include "UnitStatement.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexed by Page: the summary's export name first, the statement's second.
const std::array<QString, 2> ExportNames = {QStringLiteral("经营情况表"), QStringLiteral("应收应付表")};

QList<GridColumn> statementColumns()
{
    return {{QStringLiteral("单位编号"), QStringLiteral("单位编号"), 90},
            {QStringLiteral("单位名称"), QStringLiteral("单位名称"), 200},
            {QStringLiteral("应付金额"), QStringLiteral("应付金额"), 100},
            {QStringLiteral("应收金额"), QStringLiteral("应收金额"), 100},
            {QStringLiteral("合计"), QStringLiteral("应收应付差额"), 110}};
}

// A single footer row, one cell per named column: a label under the unit number, a row count under
// the unit name, and sums under the two amounts and their difference.
QList<GridFooter> statementFooters()
{
    return {{QStringLiteral("单位编号"), GridFooter::Kind::Text, QStringLiteral("合计：")},
            {QStringLiteral("单位名称"), GridFooter::Kind::Count, {}},
            {QStringLiteral("应付金额"), GridFooter::Kind::Sum, {}},
            {QStringLiteral("应收金额"), GridFooter::Kind::Sum, {}},
            {QStringLiteral("合计"), GridFooter::Kind::Sum, {}}};
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFM_CaiWuFenXi::TFM_CaiWuFenXi(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("FM_CaiWuFenXi"));
    setWindowTitle(SummaryTitle);
    resize(900, 600);
    m_book->setObjectName(QStringLiteral("Book"));
    for (int page = 0; page < 2; ++page) {
        // Both lists use the same connection but separate DataSets, so running one page never
        // disturbs the other's rows.
        m_rows[page] = new DataSet(data.ADOConn(), this);
        m_rows[page]->setReadOnly(true);
        m_models[page] = new GridModel(m_rows[page], this);
    }
    // The summary shows the columns its statement returns.
    m_models[StatementPage]->setColumns(statementColumns());
    m_models[StatementPage]->setFooterRows({statementFooters()});
    m_models[StatementPage]->setFootersInBackground(true);

    // Added in Page order, giving index 0 to SummaryPage and 1 to StatementPage; prepare,
    // PreparePage, printPage and exportPage all rely on these indexes.
    m_book->addWidget(buildSummaryPage());
    m_book->addWidget(buildStatementPage());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
}

TFM_CaiWuFenXi::~TFM_CaiWuFenXi() = default;

QWidget *TFM_CaiWuFenXi::toolbar(QWidget *page, Page kind)
{
    auto *row = new QWidget(page);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The page number keeps the object names distinct between the two toolbars, for example
    // PrintButton0 on the summary and PrintButton1 on the statement.
    const QString suffix = QString::number(int(kind));
    QPushButton *print = button(row, QStringLiteral("PrintButton") + suffix, QStringLiteral("打 印"));
    QPushButton *close = button(row, QStringLiteral("CloseButton") + suffix, QStringLiteral("关  闭"));
    QPushButton *exportButton = button(row, QStringLiteral("ExportButton") + suffix, QStringLiteral("导出EXCEL"));
    // These buttons act on the current page rather than the page they were built on; only the
    // current page's toolbar is visible, so the two agree.
    connect(print, &QPushButton::clicked, this, [this] { printPage(); });
    connect(close, &QPushButton::clicked, this, [this] { reject(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { exportPage(); });
    layout->addWidget(print);
    layout->addWidget(close);
    layout->addWidget(exportButton);
    layout->addStretch();
    return row;
}

QWidget *TFM_CaiWuFenXi::buildSummaryPage()
{
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("JYZK"));
    // Each picker starts on today's date and is parented to the summary page.
    const auto picker = [this, page](const QString &name) {
        auto *edit = new QDateEdit(QDate::currentDate(), page);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    m_from = picker(QStringLiteral("DateTimePicker1"));
    m_to = picker(QStringLiteral("DateTimePicker2"));
    QPushButton *run = button(page, QStringLiteral("Button1"), QStringLiteral("统  计"));
    connect(run, &QPushButton::clicked, this, [this] { runSummary(); });

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("统计日期"), page));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("到"), page));
    filters->addWidget(m_to);
    const SummaryPreset presets[] = {SummaryPreset::Today, SummaryPreset::ThisWeek, SummaryPreset::ThisMonth,
                                     SummaryPreset::ThisYear};
    const QString captions[] = {QStringLiteral("今天"), QStringLiteral("本周"), QStringLiteral("本月"), QStringLiteral("本年")};
    for (int i = 0; i < 4; ++i) {
        m_presets[i] = new QRadioButton(captions[i], page);
        m_presets[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        // A click on the preset already chosen runs it again, for a new day.
        connect(m_presets[i], &QRadioButton::clicked, this, [this, preset = presets[i]] { applyPreset(preset); });
        filters->addWidget(m_presets[i]);
    }
    // Today starts checked, but checking it here applies no range; PreparePage sets both dates to
    // today on its own.
    m_presets[0]->setChecked(true);
    filters->addWidget(run);
    filters->addStretch();

    m_grids[SummaryPage] = new DataGrid(QStringLiteral("DBGridEh1"), m_models[SummaryPage], page);
    HighlightCurrentRow::apply(m_grids[SummaryPage]->view());

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(toolbar(page, SummaryPage));
    layout->addLayout(filters);
    layout->addWidget(m_grids[SummaryPage], 1);
    return page;
}

QWidget *TFM_CaiWuFenXi::buildStatementPage()
{
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("YSYF"));
    m_keyword = new QLineEdit(page);
    m_keyword->setObjectName(QStringLiteral("Edit1"));
    QPushButton *query = button(page, QStringLiteral("Button2"), QStringLiteral("查询"));
    connect(query, &QPushButton::clicked, this, [this] { runStatement(); });
    m_withBalance = new QCheckBox(QStringLiteral("只显示有往来单位"), page);
    m_withBalance->setObjectName(QStringLiteral("CheckBox1"));
    // Ticking or clearing the box reruns the query at once, while a change in the keyword takes
    // effect only when 查询 is pressed.
    connect(m_withBalance, &QCheckBox::toggled, this, [this] { runStatement(); });

    auto *filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("关键字："), page));
    filters->addWidget(m_keyword);
    filters->addWidget(query);
    filters->addWidget(m_withBalance);
    filters->addStretch();

    m_grids[StatementPage] = new DataGrid(QStringLiteral("DBGridEh2"), m_models[StatementPage], page);
    HighlightCurrentRow::apply(m_grids[StatementPage]->view());

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(toolbar(page, StatementPage));
    layout->addLayout(filters);
    layout->addWidget(m_grids[StatementPage], 1);
    return page;
}

void TFM_CaiWuFenXi::prepare(Page page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(page);
}

void TFM_CaiWuFenXi::PreparePage()
{
    // The statement keeps its current keyword and checkbox when the window shows again.
    if (m_book->currentIndex() == StatementPage) {
        runStatement();
        return;
    }
    // The summary always reopens on today's dates; the preset buttons are left as they were.
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    runSummary();
}

bool TFM_CaiWuFenXi::runSummary()
{
    BusinessSummary::Outcome outcome = BusinessSummary::Outcome::NoStatement;
    bool ran = false;
    {
        // The inner block ends the BusyScope before any warning is shown.
        BusyScope busy;
        ran = guarded([&] { outcome = BusinessSummary::run(*m_rows[SummaryPage], m_from->date(), m_to->date()); });
    }
    // A failed run returns false here and adds no warning of its own.
    if (!ran)
        return false;
    switch (outcome) {
    case BusinessSummary::Outcome::Listed:
        return true;
    case BusinessSummary::Outcome::NoStatement:
        Prompt::instance().warn(BusinessSummary::NoStatementMessage);
        return false;
    case BusinessSummary::Outcome::WriteRefused:
        Prompt::instance().warn(BusinessSummary::WriteRefusedMessage);
        return false;
    }
    // Reached only for an outcome value none of the cases names.
    return false;
}

bool TFM_CaiWuFenXi::applyPreset(SummaryPreset preset)
{
    // Both pickers are set before the summary runs, because runSummary reads its range from them.
    // For ThisMonth in a 30-day month the pickers show the 1st and the 30th.
    const auto [from, to] = summaryPresetRange(preset, QDate::currentDate());
    m_from->setDate(from);
    m_to->setDate(to);
    return runSummary();
}

bool TFM_CaiWuFenXi::runStatement()
{
    UnitStatement::Filter filter;
    filter.keyword = m_keyword->text();
    filter.onlyWithBalance = m_withBalance->isChecked();
    // The query is built before the busy scope starts; applying it and opening the list run under
    // guarded, so a failure in either returns false.
    const ListQuery query = UnitStatement::query(SqlDialect::of(m_data.ADOConn()), filter);
    BusyScope busy;
    return guarded([&] {
        query.applyTo(*m_rows[StatementPage]);
        m_rows[StatementPage]->open();
    });
}

void TFM_CaiWuFenXi::printPage()
{
    const int page = m_book->currentIndex();
    // The preview heading is the page's title, followed by a line with today's date and the
    // current operator's name.
    const QStringList lines{page == SummaryPage ? SummaryTitle : StatementTitle,
                            GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.session().CurOperName)};
    // Uses the runner given to setPreviewRunner, which stays default-constructed if none was set.
    GridPrint::previewList(*m_models[page], lines, m_preview);
}

void TFM_CaiWuFenXi::exportPage()
{
    const int page = m_book->currentIndex();
    ExportGrid(m_grids[page], ExportNames[page]);
}

void TFM_CaiWuFenXi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show caused by the window system, such as restoring a minimized window, keeps the lists as
    // they are instead of running them again.
    if (event->spontaneous())
        return;
    PreparePage();
}
