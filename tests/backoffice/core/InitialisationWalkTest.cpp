// The administrator empties the trial data through the main window's 账务数据初始化, on a store
// the setup tools made, and logs in again afterwards; an operator without the right never sees
// the window.

#include "backoffice/app/BackOffice.h"
#include "backoffice/core/DataInitialisation.h"
#include "backoffice/core/TFM_ChuShiHua.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "db/BaseSeeds.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Runs on a store made by the setup tools. Each test logs in through start and drives the main
// window's Sys_ChuShiHua action.
class InitialisationWalkTest : public SetupToolsVantoryTest
{
protected:
    void SetUp() override
    {
        SetupToolsVantoryTest::SetUp();
        // HasFatalFailure is checked as well, because an assertion in the base SetUp leaves the
        // store unusable.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Goods, stock and journal rows sit in depot 09, so the emptied and kept groups can each
        // be seen afterwards.
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName,ClsType) values('0101','饮料','库存')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FJQJ,isFlag) values('A','可乐','KL','0101',2.5,1)");
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('09','九仓')");
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE) values('A','09',10,25)");
        Sql::exec(db(), "insert into JXCMX(Fincode,FSL,FJE,FLB,FDepotNo) values('A',10,25,'采购入库','09')");
        // Operator 12 logs in with pw12, stored hashed. The second test uses it to check that the
        // action is refused.
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('12','张','Z','系统操作员',?,'''系统设置''','完全权限')",
                  {text::hashPassword(QStringLiteral("pw12"))});
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
    }
    // Runs the action with `inside` run in its window; true when the window came up.
    bool open(std::function<void(TFM_ChuShiHua &)> inside)
    {
        // Button2 is the window's close button, whose text is checked below.
        return walkModal<TFM_ChuShiHua>(backOffice->main(), QStringLiteral("Sys_ChuShiHua"), "Button2", inside);
    }

    int count(const char *table) const
    {
        return Sql::scalar(db(), QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt();
    }
    QStringList backups() const
    {
        // Backups are the .Dat files in DataBak under the store's program directory.
        return QDir(QDir(store().programDir()).filePath("DataBak")).entryList({"*.Dat"}, QDir::Files);
    }

};

TEST_P(InitialisationWalkTest, TheAdministratorKeepsTheGoodsEmptiesTheRestAndLogsInAgain)
{
    ASSERT_TRUE(start(BaseSeeds::AdminNo, SetupToolsStore::AdminPassword));
    bool ended = false;
    const bool opened = open([&](TFM_ChuShiHua &w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("账务数据初始化"));
        EXPECT_EQ(w.findChild<QStackedWidget *>("Book")->currentWidget()->objectName(), QStringLiteral("CSH"));
        auto *list = w.findChild<QTreeWidget *>("ListView1");
        QStringList items;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            items << list->topLevelItem(i)->text(0);
            EXPECT_EQ(list->topLevelItem(i)->checkState(0), Qt::Unchecked);
        }
        EXPECT_EQ(items, DataInitialisation::offeredGroups(db()));
        EXPECT_TRUE(w.findChild<QCheckBox *>("CheckBox1")->isChecked());
        EXPECT_EQ(w.findChild<QPushButton *>("Button1")->text(), QStringLiteral("开始初始化"));
        EXPECT_EQ(w.findChild<QPushButton *>("Button2")->text(), QStringLiteral("关  闭"));

        // Checking 商品资料 keeps it. The first answer declines the confirmation, so nothing may
        // change.
        list->findItems(QStringLiteral("商品资料"), Qt::MatchExactly).value(0)->setCheckState(0, Qt::Checked);
        prompt.answers = {false};
        w.findChild<QPushButton *>("Button1")->click();
        EXPECT_EQ(count("NowDepot"), 1) << "No changes nothing";
        EXPECT_TRUE(w.isVisible());

        // The second click is confirmed; a successful run hides the window.
        prompt.answers = {true};
        w.findChild<QPushButton *>("Button1")->click();
        ended = !w.isVisible();
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(ended);

    // Three messages: the declined confirmation, the accepted one, and Succeeded.
    ASSERT_EQ(prompt.messages.size(), 3);
    EXPECT_EQ(prompt.messages[0].kind, QStringLiteral("confirm"));
    // The confirmation lists the groups to be emptied, so the unchecked 员工资料 appears and the kept
    // 商品资料 does not.
    EXPECT_TRUE(prompt.messages[0].text.contains(QStringLiteral("员工资料")));
    EXPECT_FALSE(prompt.messages[0].text.contains(QStringLiteral("商品资料")));
    EXPECT_EQ(prompt.messages[2].text, DataInitialisation::Succeeded);
    EXPECT_FALSE(prompt.messages[2].insideTransaction);
    EXPECT_FALSE(backOffice->main().isVisible()) << "the program ends";

    EXPECT_EQ(count("Goods"), 1);
    EXPECT_EQ(count("NowDepot"), 0);
    EXPECT_EQ(count("JXCMX"), 0);
    EXPECT_EQ(count("DepotMsg"), 0) << "仓库资料 was not kept";
    // One row is left, although 员工资料 was emptied.
    EXPECT_EQ(count("PerMsg"), 1);
    // CheckBox1 stayed checked, so exactly one backup file is written.
    EXPECT_EQ(backups().size(), 1);

    // Stops the program before starting it again, to show the administrator can still log in after
    // the data is emptied.
    stop();
    EXPECT_TRUE(start(BaseSeeds::AdminNo, SetupToolsStore::AdminPassword)) << "the administrator logs in again";
}

TEST_P(InitialisationWalkTest, AnOperatorWithoutTheRightNeverSeesTheWindow)
{
    ASSERT_TRUE(start(QStringLiteral("12"), QStringLiteral("pw12")));
    // open returns false when the window never comes up; the callback records a failure if it does
    // run.
    EXPECT_FALSE(open([](TFM_ChuShiHua &) { ADD_FAILURE() << "the window opened"; }));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    // A refused operator changes no stock and writes no backup.
    EXPECT_EQ(count("NowDepot"), 1);
    EXPECT_TRUE(backups().isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(InitialisationWalkTest);

} // namespace
