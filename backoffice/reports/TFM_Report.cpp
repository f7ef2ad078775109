/*
 * Shows one stored report as a read-only grid. RunReport reads the definition named by the
 * session's CurrentReportGuid, checks it against the table's catalogue and keeps the built
 * statement. It then sets the grid's columns and footers and opens the result. Refresh reruns the
 * kept statement with the pending run-time conditions from the find dialog, keeping the user's
 * column widths and order; opening the condition dialog first rebuilds the statement from the
 * fixed conditions only. Closing writes any moved or resized columns back to their OutReport rows,
 * and the owner-supplied hooks handle drill-down, printing, preview and editing.
 */
#include "TFM_Report.h"

#include "TFM_ReportFind.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/GridPrint.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// Drill-down works only when the result has a column with this exact name.
const QString DocumentNumberField = QStringLiteral("单号");
// sortByTitle appends these arrows to a caption, then reads them back to choose the next
// direction.
const QString Ascending = QStringLiteral("▲");
const QString Descending = QStringLiteral("▼");

QList<GridFooter> footersOf(const ReportDefinition &definition)
{
    QList<GridFooter> row;
    for (const ReportOutputColumn &c : definition.outputs) {
        // "求和", "计数" and "平均数" become sum, count and average footers. Any other non-empty text
        // except "调阅" is shown as given, so "合计" shows the word 合计.
        if (c.footer == QStringLiteral("求和"))
            row << GridFooter{c.field, GridFooter::Kind::Sum, {}};
        else if (c.footer == QStringLiteral("计数"))
            row << GridFooter{c.field, GridFooter::Kind::Count, {}};
        else if (c.footer == QStringLiteral("平均数"))
            row << GridFooter{c.field, GridFooter::Kind::Average, {}};
        else if (!c.footer.isEmpty() && c.footer != QStringLiteral("调阅"))
            row << GridFooter{c.field, GridFooter::Kind::Text, c.footer};
    }
    return row;
}

} // namespace

TFM_Report::TFM_Report(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_result(new DataSet(data.ADOConn(), this))
    , m_model(new GridModel(m_result, this))
    , m_grid(new DataGrid(QStringLiteral("DBGridEh1"), m_model, this))
    , m_title(new QLabel(this))
    , m_find(new TFM_ReportFind(data.ADOConn(), this))
{
    setObjectName(QStringLiteral("FM_Report"));
    m_result->setReadOnly(true);
    // The figures of a long list follow it, so its first rows show at once.
    m_model->setFootersInBackground(true);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setPointSize(16);
    m_title->setFont(font);
    auto *layout = new QVBoxLayout(this);
    buildToolbar();
    layout->addWidget(m_title);
    layout->addWidget(m_grid, 1);
    HighlightCurrentRow::apply(m_grid->view());

    QHeaderView *header = m_grid->view()->horizontalHeader();
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(false);
    // The titles sort this grid their own way, and say so in the titles themselves.
    disconnect(header, &QHeaderView::sectionClicked, m_grid, nullptr);
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { guarded([this, column] { sortByTitle(column); }); });
    connect(m_grid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { drillDown(); }); });
    m_find->refreshReport = [this] { refresh(); };
    resize(1000, 700);
}

TFM_Report::~TFM_Report() = default;

void TFM_Report::buildToolbar()
{
    auto *bar = new QHBoxLayout;
    // Object names let other code find each button; every handler runs through guarded.
    const QList<std::tuple<const char *, QString, std::function<void()>>> buttons{
        {"ConditionButton", QStringLiteral("条  件"), [this] { openConditions(); }},
        {"PrintButton", QStringLiteral("打  印"), [this] { print(); }},
        {"PreviewButton", QStringLiteral("预  览"), [this] { preview(); }},
        {"ExportButton", QStringLiteral("导出EXCEL"), [this] { exportExcel(); }},
        {"DrillButton", QStringLiteral("调  阅"), [this] { drillDown(); }},
        {"SetButton", QStringLiteral("设  置"), [this] { openDefinition(); }},
        {"RefreshButton", QStringLiteral("刷  新"), [this] { refresh(); }},
        {"CloseButton", QStringLiteral("关   闭"), [this] { reject(); }},
    };
    for (const auto &[name, caption, run] : buttons) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(QString::fromLatin1(name));
        // With auto-default off, pressing Enter in the dialog does not trigger the first button.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [run] { guarded(run); });
        bar->addWidget(button);
    }
    bar->addStretch();
    // This is the QVBoxLayout made before buildToolbar is called, so the bar sits above the title
    // and grid.
    static_cast<QVBoxLayout *>(layout())->addLayout(bar);
}

void TFM_Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Every showing reruns the report, so the report chosen while the window was hidden is loaded
    // fresh.
    RunReport();
}

void TFM_Report::RunReport()
{
    // The failure is only recorded inside the block, so the prompt appears after the busy scope
    // has ended.
    bool failed = false;
    {
        BusyScope busy;
        m_result->close();
        m_model->setColumns({});
        m_model->setFooterRows({});
        m_pending.clear();
        m_find->clearSummary();
        m_statement = {};
        // Everything is cleared first, so a failed read leaves an empty grid and a statement that
        // does not run.
        m_catalogue.reset();
        Session &session = m_data.session();
        if (session.CurrentReportGuid.trimmed().isEmpty())
            session.CurrentReportGuid = QStringLiteral("0");
        try {
            m_definition = ReportQuery::read(m_data.ADOConn(), session.CurrentReportGuid);
            buildRun(m_definition);
        } catch (const std::exception &failure) {
            qWarning("report %s: %s", qPrintable(session.CurrentReportGuid), failure.what());
            m_result->close();
            failed = true;
        }
    }
    if (failed)
        Prompt::instance().inform(ReportQuery::SettingError);
}

void TFM_Report::buildRun(const ReportDefinition &definition)
{
    m_title->setText(definition.title);
    setWindowTitle(QStringLiteral("报表管理-【") + definition.title + QStringLiteral("】  报表编号：") + definition.guid);
    if (definition.outputs.isEmpty())
        return; // nothing to show, and nothing to ask the database
    m_catalogue = ReportCatalogue::read(m_data.ADOConn(), definition.table);
    // The warehouse rights come from the operator's session on every run.
    m_statement = ReportQuery::build(definition, *m_catalogue, WarehouseRights::parse(m_data.session().CurDepotRights), today());
    showColumns(definition);
    openResult(m_statement.sql());
    // This baseline is what layoutChanged compares against when the dialog closes.
    m_shownLayout = currentLayout();
}

void TFM_Report::showColumns(const ReportDefinition &definition)
{
    QList<GridColumn> columns;
    for (const ReportOutputColumn &c : definition.outputs)
        columns << GridColumn{m_catalogue->field(c.field), c.caption, c.width > 0 ? c.width : 80, c.visible};
    m_model->setColumns(columns);
    QList<GridFooter> footers = footersOf(definition);
    for (GridFooter &footer : footers)
        footer.field = m_catalogue->field(footer.field);
    if (!footers.isEmpty())
        m_model->setFooterRows({footers});
}

void TFM_Report::openResult(const SqlFragment &sql)
{
    QHash<QString, QVariant> values;
    m_result->close();
    // Each "?" becomes :p1, :p2 …, and the values are bound by those names.
    m_result->setSql(sql.namedText(&values));
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_result->setParam(it.key(), it.value());
    m_result->open();
}

void TFM_Report::refresh()
{
    if (!m_statement.runs()) {
        // Conditions set on a report that does not run are dropped.
        m_pending.clear();
        return;
    }
    BusyScope busy;
    // The widths and order are taken before the result reopens and restored after it, so the
    // user's arrangement survives a refresh.
    const Layout layout = currentLayout();
    const SqlFragment sql = m_statement.sql(m_pending.pending());
    // Once built into this statement, the conditions leave the pending set and the summary list.
    m_pending.clear();
    m_find->clearSummary();
    openResult(sql);
    restoreLayout(layout);
}

void TFM_Report::openConditions()
{
    // With no catalogue (no outputs or a failed read), the statement is left as it is and the
    // dialog gets a null catalogue.
    if (m_catalogue) {
        // The run-time conditions stand in for the variable ones; the fixed ones stay.
        m_statement = ReportQuery::build(m_definition, *m_catalogue, WarehouseRights::parse(m_data.session().CurDepotRights),
                                         today(), ReportQuery::Conditions::FixedOnly);
    }
    m_find->today = today;
    m_find->showFor(m_data.session().CurrentReportGuid, m_title->text(), m_catalogue ? &*m_catalogue : nullptr, m_pending);
}

void TFM_Report::drillDown()
{
    // Nothing happens without an open result, any rows, or a 单号 column.
    if (!m_result->isOpen() || m_result->rowCount() == 0 || !m_result->hasField(DocumentNumberField))
        return;
    const QString number = m_result->text(DocumentNumberField).trimmed();
    // A blank number opens nothing, and so does an unset hook.
    if (openDocument && !number.isEmpty())
        openDocument(number);
}

std::unique_ptr<QTextDocument> TFM_Report::printout() const
{
    // The printout is built from the model, so it follows the grid's columns and sort, with the
    // title and a date and operator line.
    return GridPrint::document(*m_model, {m_title->text(), GridPrint::dateAndOperatorLine(today(), m_data.session().CurOperName)});
}

void TFM_Report::print()
{
    const auto document = printout();
    if (printDocument) {
        printDocument(*document);
        return;
    }
    // Without a printDocument hook, the document prints to a default QPrinter and no dialog is
    // shown.
    QPrinter printer;
    document->print(&printer);
}

void TFM_Report::preview()
{
    const auto document = printout();
    if (previewDocument)
        previewDocument(*document);
    else
        GridPrint::showPreview(*document);
}

void TFM_Report::exportExcel()
{
    ExportGrid(m_grid, m_title->text());
}

void TFM_Report::openDefinition()
{
    // This is the same right that "添加报表" tests.
    if (!ModuleRights::allows(m_data.session().CurModRights, ModuleRights::ReportDefinition)) {
        Prompt::instance().inform(ModuleRights::RefusedMessage);
        return;
    }
    if (!openReportSet)
        return;
    openReportSet(m_data.session().CurrentReportGuid);
    // The editor is modal, so the report reruns only after it closes, picking up any changes to
    // the definition.
    RunReport();
}

void TFM_Report::sortByTitle(int column)
{
    const QString field = m_model->fieldOf(column);
    if (field.isEmpty() || !m_result->isOpen())
        return;
    // A caption holding ▲ turns to descending, so clicks alternate: first ascending, then
    // descending, then ascending again.
    const bool descending = m_model->headerData(column, Qt::Horizontal).toString().contains(Ascending);
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_model->setCaption(c, m_model->fieldOf(c));
    m_model->setCaption(column, field + (descending ? Descending : Ascending));
    const Layout layout = currentLayout();
    // The layout is captured before the sort and restored after it, so reordering rows keeps the
    // user's widths and column order.
    m_result->sortBy(field, !descending);
    restoreLayout(layout);
}

TFM_Report::Layout TFM_Report::currentLayout() const
{
    Layout layout;
    const QHeaderView *header = m_grid->view()->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        layout.widths << m_grid->view()->columnWidth(c);
    // visualOrder[v] is the logical column shown at place v; widths are indexed by logical column.
    for (int v = 0; v < header->count(); ++v)
        layout.visualOrder << header->logicalIndex(v);
    return layout;
}

void TFM_Report::restoreLayout(const Layout &layout)
{
    QHeaderView *header = m_grid->view()->horizontalHeader();
    for (int c = 0; c < layout.widths.size() && c < m_model->columnCount(); ++c)
        m_grid->view()->setColumnWidth(c, layout.widths[c]);
    for (int v = 0; v < layout.visualOrder.size() && v < header->count(); ++v)
        header->moveSection(header->visualIndex(layout.visualOrder[v]), v);
}

bool TFM_Report::layoutChanged() const
{
    const Layout now = currentLayout();
    // A report that does not run never counts as changed.
    return m_statement.runs() && (now.widths != m_shownLayout.widths || now.visualOrder != m_shownLayout.visualOrder);
}

// Each shown column, in its shown order, gives its own output row its width and place. The grid
// shows the shown outputs in the definition's order.
void TFM_Report::saveLayout()
{
    if (!layoutChanged())
        return;
    const Layout now = currentLayout();
    // Grid column i is the i-th visible output. With outputs 5 (hidden), 7 and 9, rowOfColumn is
    // 7, 9.
    QList<int> rowOfColumn;
    for (const ReportOutputColumn &c : std::as_const(m_definition.outputs)) {
        if (c.visible)
            rowOfColumn << c.id;
    }
    QSqlDatabase db = m_data.ADOConn();
    // All rows are written within one transaction, which is committed only after every update has
    // run.
    TransactionGuard transaction(db);
    for (int place = 0; place < now.visualOrder.size(); ++place) {
        const int column = now.visualOrder[place];
        // FSort gets the column's visual place and FWidth its width.
        Sql::exec(db, QStringLiteral("update OutReport set FWidth=?, FSort=? where id=?"),
                  {now.widths.value(column), place, rowOfColumn.value(column)});
    }
    transaction.commit();
    // The new baseline means a second done does not write the same layout again.
    m_shownLayout = now;
}

void TFM_Report::done(int result)
{
    // A failed save, run through guarded, still lets the result close and the dialog finish.
    guarded([this] { saveLayout(); });
    m_result->close();
    m_statement = {};
    QDialog::done(result);
}
