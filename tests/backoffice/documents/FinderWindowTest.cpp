// The finder driven offscreen from the real document window: its lists, a chosen document shown
// on the entry page, and "上一张" / "下一张" through what it found.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/FinderGridLook.h"
#include "backoffice/documents/FinderPage.h"
#include "backoffice/documents/TFM_JXCFind.h"
#include "common/db/GridModel.h"
#include "common/db/ServerClock.h"
#include "common/ui/DataGrid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

class FinderWindowTest : public DocumentWindowTest
{
protected:
    QString shownNumber() const { return find<QLineEdit>("Field_DH")->text(); }

    // The finder is modal: what the test does there runs inside its own loop, then it closes.
    void whileFinderShows(const std::function<void(TFM_JXCFind &)> &act)
    {
        QTimer::singleShot(0, window.get(), [this, act] {
            TFM_JXCFind &finder = window->finder();
            EXPECT_TRUE(finder.isVisible());
            act(finder);
            if (finder.isVisible())
                finder.reject();
        });
    }
    static void doubleClickRow(FinderPage &page, int row)
    {
        QTableView *list = page.headerList()->view();
        const QRect cell = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // A purchase line keyed in as a clerk does: goods, Enter, quantity, Enter, price, Enter, memo, Enter.
    void keyInPurchaseLine(const char *goods, const char *quantity, const char *price)
    {
        for (const auto &[edit, text] : {std::pair{"Edit1", goods}, {"Edit5", quantity}, {"Edit4", price}, {"Edit6", ""}}) {
            QLineEdit *field = find<QLineEdit>(edit);
            field->selectAll(); // the picker has filled it: typing replaces
            QTest::keyClicks(field, text);
            QTest::keyClick(field, Qt::Key_Return);
        }
    }

    // A saved document of another opening, as the finder lists it.
    QString savedDocument(DocPage page)
    {
        auto entry = entryFor(page);
        fillHeader(*entry);
        EXPECT_TRUE(entry->appendLine(line("G1", "1", "2")));
        return entry->number();
    }
};

// Two purchases keyed in, F4, the second chosen by a double click, then back and forth.
TEST_P(FinderWindowTest, AClerkFindsAPurchaseAndStepsThroughTheFound)
{
    window->prepare(DocPage::Purchase, "进货管理-[采购入库]", "采 购 入 库");
    window->show();
    chooseFirst("DBComboBoxEh2");
    keyInPurchaseLine("G1", "10", "2");
    const QString first = shownNumber();
    QTest::keyClick(window.get(), Qt::Key_F2); // its totals are stored with its line: nothing to ask
    EXPECT_EQ(prompt.texts(), QStringList());
    chooseFirst("DBComboBoxEh2");
    keyInPurchaseLine("G2", "3", "4");
    const QString second = shownNumber();
    ASSERT_EQ(count("select count(*) from CG_GoDepot_M"), 2);
    ASSERT_NE(first, second);

    whileFinderShows([&](TFM_JXCFind &finder) {
        EXPECT_EQ(finder.windowTitle(), "采购管理-【采购入库查询】");
        FinderPage &page = finder.currentPage();
        ASSERT_EQ(page.header().rowCount(), 2);
        doubleClickRow(page, 1);
        EXPECT_FALSE(finder.isVisible());
    });
    QTest::keyClick(window.get(), Qt::Key_F4);
    EXPECT_EQ(window->found(DocPage::Purchase).numbers(), QStringList({first, second}));
    EXPECT_EQ(shownNumber(), second);

    // The second was entered in this opening and is not kept yet: the page asks, as closing would.
    prompt.answers = {true};
    click("PreviousButton");
    EXPECT_EQ(prompt.texts(), QStringList{"此单据尚未保存，确认保存吗？"});
    EXPECT_FALSE(prompt.messages.first().insideTransaction);
    EXPECT_EQ(shownNumber(), first);
    EXPECT_EQ(find<QLineEdit>("Field_FYFJE")->text(), "20");
    EXPECT_EQ(window->currentPage().entry().lines().rowCount(), 1);
    click("PreviousButton"); // the first of the list: nothing before it
    EXPECT_EQ(shownNumber(), first);

    prompt.messages.clear();
    click("NextButton");
    EXPECT_EQ(shownNumber(), second);
    EXPECT_TRUE(prompt.texts().isEmpty()); // kept: nothing to ask any more
    EXPECT_EQ(count("select count(*) from CG_GoDepot_D"), 2);
    prompt.answers = {true};
    window->reject();
}

// An empty new document gives way silently; one entered here and refused is deleted, as closing
// with Cancel deletes it.
TEST_P(FinderWindowTest, AChosenDocumentReplacesTheClerksAsClosingWould)
{
    const QString saved = savedDocument(DocPage::Transfer);
    window->prepare(DocPage::Transfer, "仓库管理-【仓库调拨】");
    window->show();
    click("NewButton");
    whileFinderShows([](TFM_JXCFind &finder) { doubleClickRow(finder.currentPage(), 0); });
    click("FindButton");
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(shownNumber(), saved);

    click("NewButton");
    chooseFirst("DBComboBoxEh9");
    chooseFirst("DBComboBoxEh8");
    QTest::keyClicks(find<QLineEdit>("Edit15"), "G2");
    QTest::keyClicks(find<QLineEdit>("Edit19"), "3");
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from TiaoDepot_M"), 2);
    prompt.answers = {false};
    whileFinderShows([](TFM_JXCFind &finder) { doubleClickRow(finder.currentPage(), 0); });
    click("FindButton");
    EXPECT_EQ(prompt.texts(), QStringList{"此单据尚未保存，确认保存吗？"});
    EXPECT_EQ(shownNumber(), saved);
    EXPECT_EQ(count("select count(*) from TiaoDepot_M"), 1);
    EXPECT_EQ(count("select count(*) from TiaoDepot_D"), 1);
    prompt.answers = {true};
    window->reject();
}

// A double click on an empty list does nothing, and the finder stays open.
TEST_P(FinderWindowTest, ADoubleClickOnAnEmptyListDoesNothing)
{
    window->prepare(DocPage::Stocktake, "仓库管理-【仓库盘点】");
    window->show();
    bool stayedOpen = false;
    whileFinderShows([&](TFM_JXCFind &finder) {
        QTableView *list = finder.currentPage().headerList()->view();
        ASSERT_EQ(list->model()->rowCount(), 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->viewport()->rect().center());
        emit list->doubleClicked(QModelIndex());
        stayedOpen = finder.isVisible();
    });
    click("FindButton");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(window->finder().result().chosen);
    EXPECT_TRUE(window->found(DocPage::Stocktake).isEmpty());
    prompt.answers = {false};
    window->reject();
}

// A purchase page voided before the search starts a new document when the finder closes.
TEST_P(FinderWindowTest, APageLeftEmptyIsSetUpAgain)
{
    window->prepare(DocPage::Purchase, "进货管理-[采购入库]", "采 购 入 库");
    window->show();
    prompt.answers = {true};
    click("VoidButton");
    ASSERT_FALSE(window->entry(DocPage::Purchase).hasDocument());
    whileFinderShows([](TFM_JXCFind &) {});
    click("FindButton");
    EXPECT_TRUE(window->entry(DocPage::Purchase).header().isEditing());
    EXPECT_TRUE(find<QWidget>("LineEntry")->isEnabled());
    window->reject();
}

// A document shown from a report stays read-only; the finder shows another one read-only too.
TEST_P(FinderWindowTest, TheDrillDownStaysReadOnly)
{
    const QString shown = savedDocument(DocPage::Sales);
    const QString other = savedDocument(DocPage::Sales);
    window->prepareDrillDown(DocPage::Sales, "调阅", shown);
    window->show();
    click("PreviousButton");
    click("NextButton");
    EXPECT_EQ(shownNumber(), shown);

    whileFinderShows([&](TFM_JXCFind &finder) {
        EXPECT_EQ(finder.windowTitle(), "销售管理-【销售出库查询】");
        doubleClickRow(finder.currentPage(), 1);
    });
    click("FindButton");
    EXPECT_EQ(shownNumber(), other);
    EXPECT_FALSE(find<QPushButton>("NewButton")->isEnabled());
    EXPECT_FALSE(find<QWidget>("LineEntry")->isEnabled());
    window->reject();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 2);
    EXPECT_TRUE(session.DrillDownMode.isEmpty());
}

// Showing the finder: today by the server's clock, every combo at "全部" and closed to typing,
// warehouses within the rights and the other lists whole, names for codes, footers, tender columns.
TEST_P(FinderWindowTest, ShowingFillsTheListsAndListsToday)
{
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT) values('C2','客户丙','C2','客户',0)");
    const QString number = savedDocument(DocPage::Sales);
    Sql::exec(db(), "update XS_OutDepot_M set FFZR='01', FClientNO='C1'");
    session.CurDepotRights = "'01'";
    settings.setText("SK_XJ", "禁用");
    settings.setText("SK_CZ", "启用");
    settings.setText("SK_CZXS", "会员卡");
    TFM_JXCFind &finder = window->finder();
    QTimer::singleShot(0, &finder, [&] {
        EXPECT_EQ(session.OpenFormName, "FM_JXCFind");
        FinderPage &page = finder.currentPage();
        const QDate today = serverNow(db()).date();
        EXPECT_EQ(page.findChild<QDateEdit *>("DateFrom")->date(), today);
        EXPECT_EQ(page.findChild<QDateEdit *>("DateTo")->date(), today);
        EXPECT_EQ(page.findChild<QComboBox *>("Combo_AuditState")->currentText(), "全部");
        QComboBox *warehouses = page.combo(FinderCondition::Warehouse);
        EXPECT_FALSE(warehouses->isEditable());
        EXPECT_EQ(warehouses->currentText(), "全部");
        EXPECT_EQ(warehouses->count(), 2); // "01|总仓" and "全部"
        EXPECT_EQ(warehouses->itemText(0), "01|总仓");
        EXPECT_EQ(page.combo(FinderCondition::Client)->count(), 3); // both clients and "全部"
        EXPECT_EQ(page.combo(FinderCondition::Operator)->itemText(0), "李四");

        ASSERT_EQ(page.header().rowCount(), 1);
        GridModel *model = page.headerList()->model();
        const auto shown = [&](const char *field) {
            return page.headerLook()->shownText(model->index(0, model->columnOf(field)));
        };
        EXPECT_EQ(shown("DH"), number);
        EXPECT_EQ(shown("FDepotNO"), "总仓");
        EXPECT_EQ(shown("FClientNO"), "客户乙");
        EXPECT_EQ(shown("FFZR"), "李四");
        EXPECT_EQ(model->columnOf("XJ_JE"), -1);
        ASSERT_GE(model->columnOf("CZ_JE"), 0);
        EXPECT_EQ(model->headerData(model->columnOf("CZ_JE"), Qt::Horizontal).toString(), "会员卡");
        EXPECT_EQ(model->footerText(0, 0), "单据数量：");
        EXPECT_EQ(model->footerText(0, 1), "1");
        EXPECT_EQ(page.lines().rowCount(), 1); // the lines of the current header
        EXPECT_EQ(FinderLineLook::background(0), QColor(191, 255, 223));

        Sql::exec(db(), "update XS_OutDepot_M set FDate=?", {today.addDays(-1)});
        page.findChild<QPushButton *>("FindButton")->click();
        EXPECT_EQ(page.header().rowCount(), 0); // yesterday's is not today's
        page.findChild<QPushButton *>("CloseButton")->click();
    });
    finder.find(DocPage::Sales, "销售管理-【销售出库查询】");
    EXPECT_FALSE(finder.isVisible());
    EXPECT_TRUE(session.OpenFormName.isEmpty());
}

// Opened from the document window the finder leaves the window's name as it found it.
TEST_P(FinderWindowTest, TheDocumentWindowKeepsItsName)
{
    window->prepare(DocPage::PriceAdjustment, "仓库管理-【存货调价】");
    window->show();
    QString during;
    whileFinderShows([&](TFM_JXCFind &) { during = session.OpenFormName; });
    click("FindButton");
    EXPECT_EQ(during, "FM_JXC");
    EXPECT_EQ(session.OpenFormName, "FM_JXC");
    prompt.answers = {false};
    window->reject();
}

INSTANTIATE_DB_TEST_SUITE(FinderWindowTest);

} // namespace
