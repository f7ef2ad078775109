#pragma once

#include "SummaryDates.h"
#include "common/print/GridPrint.h"

#include <QDialog>
#include <array>

class DataGrid;
class DataSet;
class GridModel;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class TFM_Data;

// The finance statements on the two pages of the notebook Book: the business summary (经营状况表),
// whose columns are those of its stored statement, and the receivable/payable statement
// (应收应付表) per trading unit. Both lists are read-only.
class TFM_CaiWuFenXi : public QDialog
{
    Q_OBJECT
public:
    enum Page { SummaryPage = 0, StatementPage = 1 };

    static inline const QString SummaryTitle = QStringLiteral("经营状况表");
    static inline const QString StatementTitle = QStringLiteral("应收应付表");

    explicit TFM_CaiWuFenXi(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_CaiWuFenXi() override;

    // What a main-window action does before the window shows.
    void prepare(Page page, const QString &caption);
    // What the window does as it shows: the summary for today, or the statement.
    void PreparePage();

    // "统  计"; false when nothing was listed (no statement, refused, or failed).
    bool runSummary();
    // A date preset: both pickers, then "统  计".
    bool applyPreset(SummaryPreset preset);
    // "查询"; false when the query failed.
    bool runStatement();
    void printPage();
    void exportPage();

    QStackedWidget *Book() const { return m_book; }
    DataSet *ADO_JYZK() const { return m_rows[SummaryPage]; }
    DataSet *ADO_YSYF() const { return m_rows[StatementPage]; }
    DataGrid *grid(Page page) const { return m_grids[page]; }
    const GridModel &model(Page page) const { return *m_models[page]; }

    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSummaryPage();
    QWidget *buildStatementPage();
    QWidget *toolbar(QWidget *page, Page kind);

    TFM_Data &m_data;
    QStackedWidget *m_book;
    std::array<DataSet *, 2> m_rows{};
    std::array<GridModel *, 2> m_models{};
    std::array<DataGrid *, 2> m_grids{};
    GridPrint::PreviewRunner m_preview;

    QDateEdit *m_from = nullptr;  // DateTimePicker1
    QDateEdit *m_to = nullptr;    // DateTimePicker2
    std::array<QRadioButton *, 4> m_presets{}; // 今天, 本周, 本月, 本年
    QLineEdit *m_keyword = nullptr;  // Edit1
    QCheckBox *m_withBalance = nullptr; // CheckBox1
};
