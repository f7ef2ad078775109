// The card document finder through the real card operations window and main window: each card
// page's 查 询 shows the document chosen on the page, a count consumption picks its items from the
// card's count balances, and the main window's plain queries choose nothing.

#include "CardWalkFixture.h"

#include "backoffice/app/BackOffice.h"
#include "backoffice/cards/CardWindows.h"
#include "backoffice/cards/TFM_ICOperFind.h"
#include "common/db/GridModel.h"
#include "common/db/SqlDates.h"
#include "common/ui/DataGrid.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

// Fixture that seeds one document of each card kind and drives TFM_ICOperFind as a modal dialog
// opened from a page's button; the helpers read the finder's grids by object name and column
// title, so they depend on those names staying as they are.
class CardFinderWalkTest : public CardWalkTest
{
protected:
    // The rights string is a comma list of quoted right names handed to CardWalkTest; the default
    // grants every page and finder used here, and CardFinderWithoutRightTest passes a shorter list
    // through this same constructor.
    explicit CardFinderWalkTest(QString rights = QStringLiteral("'会员卡储值','积分增减单','会员卡充次','会员卡消费','会员卡储值查询',"
                                                                "'会员卡充次查询','会员卡消费查询','会员卡计次余额查询'"))
        : CardWalkTest(std::move(rights))
    {
    }

    // Today: an open and an audited recharge, a points document, a top-up of two 洗车 and a count
    // consumption, all of card 8001; its balances of 洗车 and 按摩; card 8003 (counts on) with a
    // balance used up.
    void seed() override
    {
        // Every seeded document is dated today at noon; the tests expect the finders to list them
        // without any date being set.
        const QString now = SqlDates::dateText(QDate::currentDate()) + QStringLiteral(" 12:00:00");
        // Card 8001 gets stored value and points switched on, so its recharge and points documents
        // can be opened on their pages.
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用' where CardNo='8001'");
        // FJQJ 30 here differs from the balance row's FJJ 28 for G2 below; the consumption test
        // expects 30 on the saved line, which shows the line's cost comes from the goods and not
        // from the balance.
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FJQJ) values('G2','按摩','AM','02','次',60,30)");
        // Card 8003 has counts on and no stored value; its inner code A3 is what the count
        // balances test types into the finder's card field.
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,isJC,CZ_JinE) "
                        "values('8003','A3','VIP','孙七','启用','启用',0)");
        // CZ001 is open (isFlag 0) and CZ002 is audited (isFlag 1), so the finder's total of 本次储值
        // is 100 + 30 = 130, and only one audited recharge remains when nothing is chosen.
        Sql::exec(db(), "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) values"
                        "('201008','CZ001',?,'8001',100,100,'后台储值','收银员甲',0),"
                        "('201008','CZ002',?,'8001',30,30,'后台储值','收银员甲',1)",
                  {now, now});
        // The 50 in FXF_JinE is the amount the points page must show once JF001 is picked.
        Sql::exec(db(), "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                        "values('201008','JF001',?,'8001',50,5,'消费积分','收银员甲',0)",
                  {now});
        // Top-up header JC001; its single line below is 2 counts of G1 at 25, giving the 50 shown
        // as FYS_JinE.
        Sql::exec(db(), "insert into ICJiCi_M(DH,FDate,FCardNo,FYS_JinE,FSS_JinE,FCZY,isFlag) "
                        "values('JC001',?,'8001',50,0,'收银员甲',0)",
                  {now});
        Sql::exec(db(), "insert into ICJiCi_D(DH,Fincode,FSL,FDJ,FJJ,FJE) values('JC001','G1',2,25,10,50)");
        // A count consumption with every amount at zero; only its card and type are checked once
        // it is chosen.
        Sql::exec(db(), "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                        "values('XF001',?,'8001','计次消费',0,0,0,0,0,0,'收银员甲',0)",
                  {now});
        // Balances: 8001 holds 4 of G1 (90 / 4 = 22.5) and 2 of G2 (90 / 2 = 45); 8003 holds G1
        // with 0 left. That keeps 8003 on the enabled count cards list even though its balance is
        // used up.
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values"
                        "('8001','G1',4,22.5,10,90,40),('8001','G2',2,45,28,90,56),('8003','G1',0,0,0,0,0)");
    }

    // Clicks the button, which opens the finder, and acts inside it; false when the finder did not
    // show. `stillOpen` tells whether the finder was open after the act (it is then closed).
    static bool inFinder(QPushButton *button, const std::function<void(TFM_ICOperFind &)> &act, bool *stillOpen = nullptr)
    {
        // Set from inside the timer only after the finder is found; if it stays false,
        // button->click() opened no modal TFM_ICOperFind.
        bool shown = false;
        // The 5 ms poll keeps running inside the modal event loop that click() enters, which is
        // the only way to reach the finder while click() is blocked.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *finder = qobject_cast<TFM_ICOperFind *>(QApplication::activeModalWidget());
            if (!finder)
                return;
            // Stopped before acting, so act runs once even if it spins the event loop.
            poll.stop();
            shown = true;
            act(*finder);
            // Lets a double click finish its work (filling the page, closing the finder) before
            // visibility is read.
            QCoreApplication::processEvents();
            if (stillOpen)
                *stillOpen = finder->isVisible();
            // A finder still open is rejected so the modal loop ends and click() returns;
            // otherwise the test would hang.
            if (finder->isVisible())
                finder->reject();
        });
        poll.start(5);
        button->click();
        // Also stops the poll when no finder ever appeared and click() returned on its own.
        poll.stop();
        // Gives activation back to the page's window, so whatever the test does next is not
        // directed at the closed finder.
        QApplication::setActiveWindow(button->window());
        return shown;
    }

    static DataGrid *grid(QDialog &finder, const char *name)
    {
        auto *view = find<QTableView>(finder, QString::fromLatin1(name));
        return view ? qobject_cast<DataGrid *>(view->parentWidget()) : nullptr;
    }
    // The texts of a column of a grid of the finder's page, in list order.
    static QStringList column(QDialog &finder, const char *gridName, const QString &title)
    {
        // The view is dereferenced straight away, so the grid name must exist on the finder.
        QAbstractItemModel *model = find<QTableView>(finder, QString::fromLatin1(gridName))->model();
        QStringList texts;
        // Every column whose header equals the title is read, so two such columns would have their
        // texts joined one after the other; no match gives an empty list.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->headerData(c, Qt::Horizontal).toString() != title)
                continue;
            for (int row = 0; row < model->rowCount(); ++row)
                texts << model->index(row, c).data().toString();
        }
        return texts;
    }
    static QString footer(QDialog &finder, const char *gridName, int column)
    {
        // The view's model is taken to be a GridModel; footerText(0, column) reads the first
        // footer row, e.g. column 0 holds the label 记录条数： and column 1 the count 2.
        auto *model = static_cast<GridModel *>(find<QTableView>(finder, QString::fromLatin1(gridName))->model());
        return model->footerText(0, column);
    }
    // A double click on the row of the grid whose first column shows the text.
    static void doubleClick(QDialog &finder, const char *gridName, const QString &first)
    {
        auto *view = find<QTableView>(finder, QString::fromLatin1(gridName));
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            const QModelIndex index = view->model()->index(row, 0);
            if (index.data().toString() != first)
                continue;
            // Clicks at the cell's centre: the single click makes the row current, then the double
            // click acts on it.
            const QPoint at = view->visualRect(index).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            // Only the first row whose first column matches is clicked.
            return;
        }
        // A non-fatal failure, so the test goes on and its later checks show what the missing row
        // led to.
        ADD_FAILURE() << "no row " << first.toStdString();
    }
    static QString shown(QDialog &window, const char *name) { return find<QLineEdit>(window, QString::fromLatin1(name))->text(); }
};

TEST_P(CardFinderWalkTest, ARechargeChosenInTheFinderIsShownOnItsPageToBeWorkedOn)
{
    // runAction reports whether the page window showed; the lambda runs while it is open.
    const bool ran = runAction("A_ICChuZhi", [&](QDialog &window) {
        auto *findButton = find<QPushButton>(window, "FindButton");
        EXPECT_TRUE(inFinder(findButton, [](TFM_ICOperFind &finder) {
            EXPECT_EQ(finder.windowTitle(), "会员管理-【会员卡储值查询】");
            EXPECT_EQ(find<QComboBox>(finder, "Combo_Operator")->currentText(), "全部");
            EXPECT_EQ(column(finder, "DBGridEh1", "单号"), QStringList({"CZ001", "CZ002"}));
            EXPECT_EQ(footer(finder, "DBGridEh1", 0), "记录条数：");
            EXPECT_EQ(footer(finder, "DBGridEh1", 1), "2");
            // Footer column 5 sums 本次储值 over both recharges: 100 + 30.
            EXPECT_EQ(Decimal::parse(footer(finder, "DBGridEh1", 5)), Decimal(130)); // 本次储值
            doubleClick(finder, "DBGridEh1", "CZ001");
        }));
        EXPECT_EQ(shown(window, "FCardNo"), "8001");
        EXPECT_EQ(shown(window, "HY_Name"), "王五"); // the card check found the card
        EXPECT_EQ(Decimal::parse(shown(window, "FSS_JinE")), Decimal(100));
        // CZ001 is open (isFlag 0), so its amount stays editable and it can be audited.
        EXPECT_TRUE(find<QLineEdit>(window, "FSS_JinE")->isEnabled()); // open: to be worked on
        EXPECT_TRUE(find<QPushButton>(window, "AuditButton")->isEnabled());
        // Auditing here is what produces the single prompt 审核成功！ checked after the page closes.
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_TRUE(find<QLabel>(window, "AuditedMark")->isVisibleTo(&window));

        // A second opening of the same finder picks CZ002, which was seeded audited, so the page
        // turns read-only.
        EXPECT_TRUE(inFinder(findButton, [](TFM_ICOperFind &finder) { doubleClick(finder, "DBGridEh1", "CZ002"); }));
        EXPECT_EQ(Decimal::parse(shown(window, "FSS_JinE")), Decimal(30));
        EXPECT_FALSE(find<QLineEdit>(window, "FSS_JinE")->isEnabled()); // audited: only read
        EXPECT_TRUE(find<QPushButton>(window, "NewButton")->isEnabled()); // no report's drill-down
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "100");

    runAction("A_ICJiFen", [&](QDialog &window) {
        EXPECT_TRUE(inFinder(find<QPushButton>(window, "FindButton"), [](TFM_ICOperFind &finder) {
            EXPECT_EQ(finder.windowTitle(), "会员管理-【积分增减单查询】");
            doubleClick(finder, "DBGridEh1", "JF001");
        }));
        EXPECT_EQ(Decimal::parse(shown(window, "FXF_JinE")), Decimal(50));
        EXPECT_EQ(shown(window, "HY_Name"), "王五");
    });
}

TEST_P(CardFinderWalkTest, TopUpsAndConsumptionsChosenAreShownOnTheirPages)
{
    runAction("A_ICJiCi", [&](QDialog &window) {
        EXPECT_TRUE(inFinder(find<QPushButton>(window, "FindButton"), [](TFM_ICOperFind &finder) {
            EXPECT_EQ(finder.windowTitle(), "会员管理-【会员卡计次查询】");
            EXPECT_EQ(column(finder, "DBGridEh1", "单号"), QStringList{"JC001"});
            // The lower grid lists the lines of the current upper row; JC001 has one line of G1,
            // named 洗车.
            EXPECT_EQ(column(finder, "DBGridEh2", "名称"), QStringList{"洗车"}); // the lines of the current one
            EXPECT_EQ(footer(finder, "DBGridEh2", 0), "合  计");
            doubleClick(finder, "DBGridEh1", "JC001");
        }));
        EXPECT_EQ(shown(window, "FCardNo"), "8001");
        EXPECT_EQ(Decimal::parse(shown(window, "FYS_JinE")), Decimal(50));
        EXPECT_EQ(cell(window, "名称"), "洗车");
        // The page stays open for work on the top-up, so adding items is allowed.
        EXPECT_TRUE(find<QPushButton>(window, "AddItemsButton")->isEnabled());
    });
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        EXPECT_TRUE(inFinder(find<QPushButton>(window, "FindButton"), [](TFM_ICOperFind &finder) {
            EXPECT_EQ(finder.windowTitle(), "会员管理-【会员卡消费查询】");
            doubleClick(finder, "DBGridEh1", "XF001");
        }));
        EXPECT_EQ(shown(window, "FCardNo"), "8001");
        EXPECT_EQ(find<QComboBox>(window, "FXF_Type")->currentText(), "计次消费");
    });
    // Choosing documents must raise no prompt; any text there is printed on failure.
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(u' ').toStdString();
}

// The balance picked gives one count at the price the counts were bought at; the line rules and
// the header's totals follow.
TEST_P(CardFinderWalkTest, ACountBalancePickedAddsAConsumptionLine)
{
    // Kept beyond the page's lifetime so the finder's state can be checked after the page closes.
    TFM_ICOperFind *seen = nullptr;
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        // A1 is the inner code of card 8001; entering it fills the card and, for a count card,
        // sets the type to 计次消费.
        enterCard(window, "A1");
        EXPECT_EQ(find<QComboBox>(window, "FXF_Type")->currentText(), "计次消费");
        EXPECT_TRUE(inFinder(find<QPushButton>(window, "AddItemsButton"), [&](TFM_ICOperFind &finder) {
            seen = &finder;
            EXPECT_EQ(finder.windowTitle(), "会员卡计次余额调阅");
            // Opened from the page, the finder's conditions are locked to the page's card 8001.
            EXPECT_FALSE(find<QGroupBox>(finder, "ConditionsGroup")->isEnabled());
            EXPECT_EQ(find<QLineEdit>(finder, "CardNo")->text(), "8001");
            EXPECT_EQ(column(finder, "DBGridEh1", "会员卡号"), QStringList{"8001"});
            // Only 8001's balances are listed: G1 and G2, not 8003's.
            EXPECT_EQ(column(finder, "DBGridEh2", "编号"), QStringList({"G1", "G2"}));
            doubleClick(finder, "DBGridEh2", "G2");
        }));
        // Picking G2 adds one count at its balance price 45 (FDJ 45 = 90 / 2); at a 100 discount
        // the amount is 1 × 45 = 45, and both header totals follow.
        EXPECT_EQ(cell(window, "编号"), "G2");
        EXPECT_EQ(cell(window, "数量"), "1");
        EXPECT_EQ(cell(window, "原始单价"), "45");
        EXPECT_EQ(cell(window, "折扣%"), "100");
        EXPECT_EQ(cell(window, "单价"), "45");
        EXPECT_EQ(cell(window, "金额"), "45");
        EXPECT_EQ(Decimal::parse(shown(window, "FYS_JinE")), Decimal(45));
        EXPECT_EQ(Decimal::parse(shown(window, "FJC_JE")), Decimal(45));
        auto *grid = find<QTableView>(window, "DBGridEh1");
        // After the pick, the current cell is in the 数量 column of the new line.
        EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(), "数量");
    });
    ASSERT_TRUE(seen);
    // Once the page is closed, the finder's conditions are free again and its card field is empty.
    EXPECT_TRUE(find<QGroupBox>(*seen, "ConditionsGroup")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>(*seen, "CardNo")->text().isEmpty());
    EXPECT_EQ(number("select FJJ from ICXiaoFei_D"), "30"); // the goods' cost
    // FJCYE holds G2's balance count of 2 at the moment of picking.
    EXPECT_EQ(number("select FJCYE from ICXiaoFei_D"), "2");
    EXPECT_EQ(number("select FZK from ICXiaoFei_D"), "100");
    // DH<>'XF001' selects the newly saved consumption, whose total equals the one line of 45.
    EXPECT_EQ(number("select FYS_JinE from ICXiaoFei_M where FCardNo='8001' and DH<>'XF001'"), "45");
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(u' ').toStdString();
}

// Opened by the main window, the finder only lists: double clicks choose nothing.
TEST_P(CardFinderWalkTest, DoubleClicksWithoutTheirContextDoNothing)
{
    struct Case
    {
        const char *action;
        const char *title;
        const char *grid;
        QString row;
    };
    // The count balances finder appears twice, so a double click is tried on both its card grid
    // and its item grid.
    const Case cases[] = {
        {"A_ICChuZhi_Find", "会员管理-【会员卡储值查询】", "DBGridEh1", "CZ001"},
        {"A_ICJiCi_Find", "会员管理-【会员卡充次查询】", "DBGridEh1", "JC001"},
        {"A_ICXiaoFei_Find", "会员管理-【会员卡消费查询】", "DBGridEh1", "XF001"},
        {"A_ICJiCi_NFind", "会员管理-【会员卡计次余额查询】", "DBGridEh1", "8001"},
        {"A_ICJiCi_NFind", "会员管理-【会员卡计次余额查询】", "DBGridEh2", "G1"},
    };
    for (const Case &c : cases) {
        bool stillOpen = false;
        // Run from the main window, the action's dialog is the finder itself.
        EXPECT_TRUE(runAction(c.action, [&](QDialog &finder) {
            doubleClick(finder, c.grid, c.row);
            QCoreApplication::processEvents();
            stillOpen = finder.isVisible();
        }));
        EXPECT_EQ(shownTitle, QString::fromUtf8(c.title));
        // Still open after the double click means nothing was chosen.
        EXPECT_TRUE(stillOpen) << c.action << ' ' << c.grid;
    }
    // No consumption line was added and no recharge was audited: CZ002 stays the only audited one.
    EXPECT_EQ(number("select count(*) from ICXiaoFei_D"), "0");
    EXPECT_EQ(number("select count(*) from ICChuZhi where isFlag=1"), "1");
}

// Enabled count cards only, one whose balance is used up among them; the member look-up's way in
// shows one card with the conditions locked and leaves them empty and free.
TEST_P(CardFinderWalkTest, TheCountBalancesListEnabledCountCardsAndOneCardOnRequest)
{
    runAction("A_ICJiCi_NFind", [&](QDialog &finder) {
        EXPECT_EQ(find<QComboBox>(finder, "Combo_CardType")->currentText(), "全部");
        EXPECT_EQ(column(finder, "DBGridEh1", "会员卡号"), QStringList({"8001", "8003"})); // 8002 counts nothing
        EXPECT_EQ(footer(finder, "DBGridEh1", 0), "记录数：");
        // The card field accepts the inner code A3 and finds card 8003.
        find<QLineEdit>(finder, "CardNo")->setText("A3");
        find<QPushButton>(finder, "FindButton")->click();
        EXPECT_EQ(column(finder, "DBGridEh1", "会员卡号"), QStringList{"8003"});
        // 8003's one balance shows a quantity of 0.
        EXPECT_EQ(column(finder, "DBGridEh2", "数量"), QStringList{"0"});
    });
    QDialog *finder = nullptr;
    EXPECT_TRUE(walk(
        [&] {
            // The member look-up's way in opens the count balances finder preset to card 8003 with
            // its conditions locked.
            backOffice->cards().openCountBalances("8003");
            return true;
        },
        [&](QDialog &window) {
            finder = &window;
            EXPECT_FALSE(find<QGroupBox>(window, "ConditionsGroup")->isEnabled());
            EXPECT_EQ(column(window, "DBGridEh1", "会员卡号"), QStringList{"8003"});
            EXPECT_EQ(column(window, "DBGridEh2", "编号"), QStringList{"G1"});
        }));
    EXPECT_EQ(shownTitle, "会员管理-【会员卡计次余额查询】");
    ASSERT_TRUE(finder);
    // After closing, the conditions are enabled and the card field empty again, as when opened
    // from the main window.
    EXPECT_TRUE(find<QGroupBox>(*finder, "ConditionsGroup")->isEnabled());
    EXPECT_TRUE(find<QLineEdit>(*finder, "CardNo")->text().isEmpty());
}

// The only right granted is 会员卡消费, so 会员卡计次余额查询 is missing.
class CardFinderWithoutRightTest : public CardFinderWalkTest
{
protected:
    CardFinderWithoutRightTest()
        : CardFinderWalkTest(QStringLiteral("'会员卡消费'"))
    {
    }
};

// The member look-up's way in goes through the action's right; refused, nothing is left preset.
TEST_P(CardFinderWithoutRightTest, TheCountBalancesOfACardNeedTheirRight)
{
    bool shown = false;
    walk(
        [&] {
            backOffice->cards().openCountBalances("8001");
            return true;
        },
        [&](QDialog &) { shown = true; });
    // The refusal comes before the finder is shown, so the walk's second lambda never runs.
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    // The same finder object the cards module keeps; it must not be left locked or preset after a
    // refusal.
    TFM_ICOperFind &finder = backOffice->cards().finder();
    EXPECT_TRUE(finder.findChild<QGroupBox *>("ConditionsGroup")->isEnabled());
    EXPECT_TRUE(finder.Book()->widget(int(TFM_ICOperFind::Page::CountBalances))->findChild<QLineEdit *>("CardNo")->text().isEmpty());
}

// Instantiates the parameterised TEST_P suites through the project's database test macro.
INSTANTIATE_DB_TEST_SUITE(CardFinderWalkTest);
INSTANTIATE_DB_TEST_SUITE(CardFinderWithoutRightTest);

} // namespace
