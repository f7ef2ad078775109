#pragma once

#include "OpeningBalances.h"
#include "TFM_ZhangWu_InitInsert.h"

#include "common/db/ListQuery.h"

#include <QDialog>
#include <array>

class BrowserGridModel;
class DataGrid;
class DataSet;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class TFM_Data;

// "期初数据录入": the opening stock of a warehouse, the opening receivables and the opening payables,
// each a read-only list on a page of the notebook Book, entered row by row in the record dialog.
class TFM_ZhangWu_Init : public QDialog
{
    Q_OBJECT
public:
    enum Page { StockPage = 0, ReceivablePage = 1, PayablePage = 2 };

    static inline const QString AllClients = QStringLiteral("全部客户");
    static inline const QString AllProviders = QStringLiteral("全部供应商");
    static inline const QString NoWarehouseMessage = QStringLiteral("请选择初始仓库！");
    static const std::array<QString, 3> Captions;

    explicit TFM_ZhangWu_Init(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_ZhangWu_Init() override;

    // What the main window's action does before the window shows: caption and page.
    void prepare(Page page);

    // The page's set-up as the window shows: its combo filled, then its list.
    void PreparePage();
    // "查  询" of the page; false when nothing was listed.
    bool query(Page page);
    // "生成初始库存表" / "生成初始应收" / "生成初始应付".
    void generate(Page page);
    // "录入库存" / "录入应收" / "录入应付" and a double click on the list.
    void enter(Page page);

    QStackedWidget *Book() const { return m_book; }
    DataSet *rows(Page page) const { return m_rows[page]; }
    DataGrid *grid(Page page) const { return m_grids[page]; }
    TFM_ZhangWu_InitInsert *recordDialog() const { return m_dialog; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPage(Page page);
    bool runList(Page page, const ListQuery &query);
    bool save(TFM_ZhangWu_InitInsert::Page page);
    void relist(Page page, qint64 id);
    void fillUnits(Page page);
    QString chosenKey(Page page) const;
    static OpeningBalances::Ledger ledgerOf(Page page);
    static QString ledgerInfoColumn(Page page);

    TFM_Data &m_data;
    QStackedWidget *m_book;
    std::array<DataSet *, 3> m_rows{};
    std::array<BrowserGridModel *, 3> m_models{};
    std::array<DataGrid *, 3> m_grids{};
    std::array<ListQuery, 3> m_queries{};
    std::array<QComboBox *, 3> m_combos{};
    std::array<QPushButton *, 3> m_generateButtons{};
    QLineEdit *m_keyword = nullptr;
    TFM_ZhangWu_InitInsert *m_dialog;
};
