#pragma once

#include "PromotionValues.h"
#include "backoffice/masterdata/GridPrint.h"
#include "backoffice/masterdata/PickCaller.h"

#include <QDialog>
#include <array>

class DataGrid;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTabWidget;
class TFM_BasicSet;
class TFM_CXData;
class TFM_CuXiao_Edit;

// The promotions window: page 0 the whole-shop discounts, page 1 the special prices with the
// goods lines of the scheme shown. Lines come from the shared goods picker.
class TFM_CuXiao : public QDialog, public PickTarget
{
    Q_OBJECT
public:
    TFM_CuXiao(TFM_CXData &data, TFM_BasicSet &goodsPicker, QWidget *parent = nullptr);
    ~TFM_CuXiao() override;

    // The main window's actions: the page with its caption, the page's schemes listed.
    void preparePage(PromotionPage page, const QString &caption);
    // The same, shown maximized until it is closed.
    void showPage(PromotionPage page, const QString &caption);

    // Runs the query of the page shown.
    void RefreshPromotions();
    PromotionPage page() const;

    TFM_CuXiao_Edit &editor() const { return *m_editor; }
    QMenu &linesMenu() const { return *m_linesMenu; }
    void setPreviewRunner(GridPrint::PreviewRunner runner) { m_preview = std::move(runner); }

    PickOutcome pickGoods(const PickedGoods *goods) override;

private:
    struct PageParts
    {
        QLineEdit *keyword = nullptr;
        QCheckBox *showAll = nullptr;
        DataGrid *grid = nullptr;
    };

    QWidget *buildPage(PromotionPage page);
    QWidget *buildToolbar(PromotionPage page, QWidget *parent);
    QWidget *buildSearchRow(PromotionPage page, QWidget *parent);
    void buildLines(QWidget *page);
    void watchLinesFocus();

    void search(PromotionPage page);
    void addScheme(PromotionPage page);
    void modifyScheme(PromotionPage page);
    void deleteScheme(PromotionPage page);
    void save(PromotionPage page);
    void printList();
    void exportList();
    void runEditor(PromotionPage page, const QString &caption);
    void addLines();
    void deleteLine();

    TFM_CXData &m_data;
    TFM_BasicSet &m_picker;
    TFM_CuXiao_Edit *m_editor = nullptr;
    QTabWidget *m_book = nullptr;
    std::array<PageParts, 2> m_pages{};
    DataGrid *m_lines = nullptr;
    QMenu *m_linesMenu = nullptr;
    GridPrint::PreviewRunner m_preview;
};
