#pragma once

#include "BasicSetEditPages.h"
#include "BasicSetEditRules.h"
#include "MasterDataRules.h"
#include "common/db/DataSet.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QStackedWidget;
class Settings;
class TFM_Data;

// The record editor of goods, service items, staff, clients and providers. The opener appends
// or chooses the row in its own dataset (whose rules it attached with rulesContext()), calls
// editRow() and shows the editor modally; the editor edits that row in place and saves it
// through the rules. It owns no dataset: the opener reloads its list afterwards.
class TFM_BasicSet_Edit : public QDialog
{
    Q_OBJECT
public:
    enum Page {
        GoodsPage = BasicSetEdit::GoodsPage,
        ServicePage = BasicSetEdit::ServicePage,
        StaffPage = BasicSetEdit::StaffPage,
        ClientPage = BasicSetEdit::ClientPage,
        ProviderPage = BasicSetEdit::ProviderPage,
    };
    // Lets the user choose a goods category; gets "商品资料" (goods page) or "服务项目"
    // (service page) and returns the chosen category code, nothing when none was chosen.
    using CategoryPicker = std::function<std::optional<QString>(const QString &pickCaller)>;

    // programDir: the program's folder, where the bar-code library lies.
    TFM_BasicSet_Edit(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent = nullptr);

    // Shows `page` on the current row of `dataSet`: goods and service items on the goods
    // dataset, the others on the staff, client and provider datasets. Show the editor next.
    void editRow(DataSet &dataSet, int page);
    // editRow() with the opener's caption, shown modally.
    void editModally(DataSet &dataSet, int page, const QString &caption);
    // The page shown, which the goods rule reads to choose its automatic code.
    int editorPage() const;
    // What the rules of the editor's datasets need, with this editor's page.
    MasterDataRules::Context rulesContext();
    void setCategoryPicker(CategoryPicker picker) { m_pickCategory = std::move(picker); }

    QStackedWidget *Book() const { return m_book; }
    DataSet *dataSet() const { return m_dataSet.data(); }
    // Prepares the shown page: lists of the combos, save caption, locks, the row.
    void BookChange();

public slots:
    // Closing with unsaved changes offers to save them; a refused save keeps the editor open.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BasicSetEditPage &page() { return m_pages[editorPage()]; }
    void buildPages();
    void connectPage(BasicSetEditPage &p);
    void watchFields(BasicSetEditPage &p);
    bool isNameEdit(QObject *object) const;

    void fillGoodsLists();
    void fillCategories(int page);
    void fillDepartments();
    void applyLocks();
    void lockCode(int page, bool inUse);
    void updatePassword();

    bool post(bool refresh);
    bool confirmClose();
    void saveClicked();
    void cancelClicked();
    void addClicked();
    void copyClicked();
    void move(bool forward);
    void pickCategory();
    void findBarcode();
    void leaveName();

    TFM_Data &m_data;
    Settings &m_settings;
    QString m_programDir;
    QStackedWidget *m_book = nullptr;
    std::array<BasicSetEditPage, BasicSetEdit::PageCount> m_pages;
    QPointer<DataSet> m_dataSet;
    CategoryPicker m_pickCategory;
};
