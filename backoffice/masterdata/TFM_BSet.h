#pragma once

#include <QDialog>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class DataGrid;
class DataSet;
class GridModel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFM_BSet_Edit;
class TFM_Data;
namespace BSetRules {
struct TreeKind;
}

// "FM_BSet": the short code lists, one notebook page each: 0 goods categories (tree), 1 brands,
// 2 warehouses, 3 income or expense types, 4 unused, 5 workstations, 6 departments (tree).
// Also the goods editor's category picker and the vouchers' income/expense type picker.
class TFM_BSet : public QDialog
{
    Q_OBJECT
public:
    enum Page { LeiBie = 0, PinPai = 1, Depot = 2, FeiYongMsg = 3, zbCode = 4, PosMsg = 5, BMMsg = 6 };
    static constexpr int Width = 352;
    static constexpr int Height = 373;
    // Who uses the window as a picker.
    static inline const QString GoodsCaller = QStringLiteral("商品资料");
    static inline const QString ServiceCaller = QStringLiteral("服务项目");
    static inline const QString IncomeCaller = QStringLiteral("其它收入");
    static inline const QString ExpenseCaller = QStringLiteral("费用支出");

    explicit TFM_BSet(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_BSet() override;

    // The main window's actions: the page with its caption, shown modally.
    void showPage(int page, const QString &caption);
    // Prepares the page as showPage does, without showing the window.
    void openPage(int page, const QString &caption);

    // The goods editor's "+": the category tree of stock goods (GoodsCaller) or service items
    // (ServiceCaller) without its edit buttons; the code of the node double-clicked, if any.
    std::optional<QString> pickCategory(const QString &caller);
    // The picker as pickCategory shows it, without showing the window; closing restores the buttons.
    void openCategoryPicker(const QString &caller);
    // The vouchers' type picker: income or expense types; the name double-clicked, if any.
    std::optional<QString> pickType(bool income);
    // The income or expense list with its captions, as pickType shows it (without picking).
    void openTypes(bool income, const QString &caller = {});

    QString PickCaller() const { return m_pickCaller; }
    void setPickCaller(const QString &caller) { m_pickCaller = caller; }
    // What the last pick chose.
    std::optional<QString> picked() const { return m_picked; }

    // The list of the shown page (brands, warehouses, types or workstations).
    DataSet *ADO_BSet() const;
    TFM_BSet_Edit *editor() const { return m_editor; }
    // Shows the add/modify dialog; tests replace it to fill and confirm it in place.
    std::function<void(TFM_BSet_Edit &)> runEditor;

    void done(int result) override;

private:
    void buildPages();
    QWidget *treePage(const char *tree, const QList<const char *> &buttons,
                      void (TFM_BSet::*add)(), void (TFM_BSet::*modify)(), void (TFM_BSet::*remove)());
    QWidget *gridPage(int page, const char *grid, const QList<const char *> &buttons,
                      void (TFM_BSet::*add)(), void (TFM_BSet::*modify)(), void (TFM_BSet::*remove)());
    void placeButtons(QWidget *page, const QList<const char *> &names, const QList<void (TFM_BSet::*)()> &actions);

    void BookChange();
    void openList(int page, const QString &sql);
    void setPickerLayout(bool picker);

    void openEditor(int page, const QString &caption);
    void editorConfirmed(int page);
    void editorCancelled(int page);

    // Tree pages.
    void treeAdd(const BSetRules::TreeKind &kind, QTreeWidget *tree, int page, const QString &caption);
    void treeModify(const BSetRules::TreeKind &kind, QTreeWidget *tree, int page, const QString &caption);
    void treeDelete(const BSetRules::TreeKind &kind, QTreeWidget *tree, bool ask);
    void treeConfirm(const BSetRules::TreeKind &kind, QTreeWidget *tree);
    void addCategory();
    void modifyCategory();
    void deleteCategory();
    void addDepartment();
    void modifyDepartment();
    void deleteDepartment();
    void categoryDoubleClicked(QTreeWidgetItem *node);

    // List pages.
    bool listHasRow(int page) const;
    void addBrand();
    void modifyBrand();
    void deleteBrand();
    void addDepot();
    void modifyDepot();
    void deleteDepot();
    void addType();
    void modifyType();
    void deleteType();
    void typeDoubleClicked();
    void addWorkstation();
    void modifyWorkstation();
    void deleteWorkstation();
    void deleteListRow(int page, const QString &refusal, const QString &question);
    void confirmList(int page);
    void confirmDepot();
    void confirmWorkstation();
    void postAndClose(int page, const std::function<bool(DataSet &)> &post);
    void setCodeEditable(const char *edit, bool editable);
    bool isIncome() const;

    TFM_Data &m_data;
    QStackedWidget *m_book = nullptr;
    QTreeWidget *m_categories = nullptr;
    QTreeWidget *m_departments = nullptr;
    QTabWidget *m_typeTabs = nullptr;
    QHash<int, DataSet *> m_lists;
    QHash<int, DataGrid *> m_grids;
    TFM_BSet_Edit *m_editor = nullptr;
    QString m_pickCaller;
    std::optional<QString> m_picked;
    bool m_depotAdding = false;
    QString m_depotOldCode;
};
