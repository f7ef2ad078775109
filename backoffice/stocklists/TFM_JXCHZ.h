#pragma once

#include "MovementQueries.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "backoffice/masterdata/GridPrint.h"

#include <QDialog>
#include <array>

class DataGrid;
class DataSet;
class QComboBox;
class ListGridModel;
class QDateEdit;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TFM_Data;

// "商品进销存变动表", "采购明细表", "销售明细表" and "质保期查询": three read-only lists on the pages of
// the notebook Book. The movement summary per goods item is computed on "查 询" only; the detail
// lists query as their page shows. Every list keeps to the operator's warehouses.
class TFM_JXCHZ : public QDialog
{
    Q_OBJECT
public:
    enum Page { SummaryPage = 0, PurchasePage = 1, SalesPage = 2 };

    static inline const QString AllWarehouses = QStringLiteral("全部仓库");
    static inline const QString NoWarehouseMessage = QStringLiteral("请选仓库！");
    static inline const QString KeywordCaption = QStringLiteral("关键字");
    static inline const QString ProviderCaption = QStringLiteral("供应商");
    static inline const QString ClientCaption = QStringLiteral("客户");
    static inline const QString CodeCaption = QStringLiteral("编    号");
    static inline const QString WarrantyNote = QStringLiteral("注：红色记录为超出质保期的记录！");

    explicit TFM_JXCHZ(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_JXCHZ() override;

    // What a main-window action does before the window shows: caption, page, warranty note.
    void prepare(Page page, const QString &caption, bool warrantyNote = false);
    // What the stock window and the document window hand to a detail list before its action runs.
    void applyPreset(const MovementDetailPreset &preset);
    // FormClose: the keyword labels, the detail dates and the code and keyword edits as at start.
    void resetPresets();

    // The page set-up as the window shows: the summary's warehouses and dates, or the detail query.
    void BookChange();
    // "查 询" of each page; false when nothing was listed (refused, or the query failed).
    bool runSummary();
    bool runPurchaseDetail();
    bool runSalesDetail();
    void printPage();
    void exportPage();

    QStackedWidget *Book() const { return m_book; }
    DataSet *ADO_JXCHZ() const { return m_rows[SummaryPage]; }
    DataSet *ADO_CGGoDepotMX() const { return m_rows[PurchasePage]; }
    DataSet *ADO_OutDepotMX() const { return m_rows[SalesPage]; }
    DataGrid *grid(Page page) const { return m_grids[page]; }
    const ListGridModel &model(Page page) const { return *m_models[page]; }

    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildSummaryPage();
    QWidget *buildDetailPage(Page page);
    QWidget *buttonRow(QWidget *page, Page kind, const QString &queryName, const std::function<void()> &query);
    QDateEdit *datePicker(const QString &name);
    QLineEdit *lineEdit(const QString &name);
    QLabel *label(const QString &text, const QString &name = {});
    void setUpGrid(Page page, const QString &name);
    bool runList(Page page, const ListQuery &query);
    bool runDetail(Page page);
    void fillWarehouses();
    QDate serverDate() const;
    WarehouseRights rights() const;
    std::pair<QDate, QDate> pageDates(Page page) const;

    TFM_Data &m_data;
    QStackedWidget *m_book;
    std::array<DataSet *, 3> m_rows{};
    std::array<ListGridModel *, 3> m_models{};
    std::array<DataGrid *, 3> m_grids{};
    std::array<ListQuery, 3> m_queries{};
    GridPrint::PreviewRunner m_preview;

    // Page 0.
    QComboBox *m_warehouses = nullptr; // ComboBox1
    QDateEdit *m_from = nullptr;           // DateTimePicker1
    QDateEdit *m_to = nullptr;             // DateTimePicker2
    QLineEdit *m_keyword = nullptr;        // Edit1
    // Pages 1 and 2, by page: DateTimePicker3/4 and 5/6, Edit2 and Edit5 (code), Edit3 and Edit8
    // (model), Edit4 and Edit9 (keyword), Label6 and Label11 (code), Label10 and Label13 (keyword).
    struct DetailControls
    {
        QDateEdit *from = nullptr;
        QDateEdit *to = nullptr;
        QLineEdit *code = nullptr;
        QLineEdit *spec = nullptr;
        QLineEdit *keyword = nullptr;
        QLabel *codeLabel = nullptr;
        QLabel *keywordLabel = nullptr;
    };
    std::array<DetailControls, 3> m_detail{};
    QLabel *m_warrantyNote = nullptr; // Label7
};
