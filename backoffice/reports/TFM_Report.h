#pragma once

#include "ReportQuery.h"
#include "ReportQueryRuntime.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class GridModel;
class QLabel;
class QTextDocument;
class TFM_Data;
class TFM_ReportFind;

// The report window: runs a user report (one select from its definition), shows it in a grid with
// footers, sorts by a title click, prints, previews, exports, takes run-time conditions, opens the
// definition editor and the document behind a row. Columns moved or resized are saved back into
// the definition when the window closes.
class TFM_Report : public QDialog
{
    Q_OBJECT
public:
    explicit TFM_Report(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_Report() override;

    // Builds and opens the report `CurrentReportGuid` names.
    void RunReport();
    // "刷  新": the statement with the pending run-time conditions, which it then clears.
    void refresh();
    // "条  件": the run-time conditions window over the fixed conditions of the definition.
    void openConditions();
    // "调  阅" and a double click: the document of the current row's "单号".
    void drillDown();
    void print();
    void preview();
    void exportExcel();
    // "设  置": the definition editor, then the report again.
    void openDefinition();
    // A title click: sorts the rows read by that column, ascending first.
    void sortByTitle(int column);

    // Filled by the program: the definition editor (modal) of a report number.
    std::function<void(const QString &guid)> openReportSet;
    // Filled by the program: opens a document number read-only; false when nothing opened.
    std::function<bool(const QString &number)> openDocument;
    // Where prints and previews go; the printer and the preview window unless replaced (tests).
    std::function<void(QTextDocument &document)> printDocument;
    std::function<void(QTextDocument &document)> previewDocument;
    // The workstation's date, for the date presets.
    std::function<QDate()> today = [] { return QDate::currentDate(); };

    DataGrid *grid() const { return m_grid; }
    DataSet &result() const { return *m_result; }
    QLabel *titleLabel() const { return m_title; }
    const ReportStatement &statement() const { return m_statement; }
    RuntimeConditions &pendingConditions() { return m_pending; }
    TFM_ReportFind &conditionsWindow() const { return *m_find; }

protected:
    void showEvent(QShowEvent *event) override;

public slots:
    void done(int result) override;

private:
    struct Layout
    {
        QList<int> widths;       // by column
        QList<int> visualOrder;  // columns in their shown order
    };
    void buildToolbar();
    void buildRun(const ReportDefinition &definition);
    void showColumns(const ReportDefinition &definition);
    void openResult(const SqlFragment &sql);
    Layout currentLayout() const;
    void restoreLayout(const Layout &layout);
    bool layoutChanged() const;
    void saveLayout();
    std::unique_ptr<QTextDocument> printout() const;

    TFM_Data &m_data;
    DataSet *m_result;
    GridModel *m_model;
    DataGrid *m_grid;
    QLabel *m_title;
    TFM_ReportFind *m_find;
    ReportStatement m_statement;
    std::optional<ReportCatalogue> m_catalogue;
    ReportDefinition m_definition;
    RuntimeConditions m_pending;
    Layout m_shownLayout; // as the run laid the columns out
};
