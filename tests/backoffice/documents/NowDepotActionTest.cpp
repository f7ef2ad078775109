// The main window's action "当前库存" in Vantory assembled as main() assembles it: the real action
// table and real rights.

#include "backoffice/app/BackOffice.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class NowDepotActionTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓'),('02','分仓')");
        addOperator({"05", "店长甲", "DZ", "clerk", "'当前库存'", "'02'"});
    }

    // What the modal window showed when the action ran, after `inside` ran in it.
    struct Shown
    {
        QString objectName, title, warehouse;
        int warehouses = 0;
        bool stayedOpen = false;
    };
    // A refused action shows nothing: the timer then goes with the main window, and `shown`
    // with the fixture, never firing into a finished call.
    Shown runAction(std::function<void(QDialog &)> inside = {})
    {
        shown = {};
        QTimer::singleShot(0, &backOffice->main(), [this, inside] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window)
                return;
            shown.objectName = window->objectName();
            shown.title = window->windowTitle();
            auto *box = window->findChild<QComboBox *>("ComboBox1");
            shown.warehouse = box->currentText();
            shown.warehouses = box->count();
            if (inside)
                inside(*window);
            shown.stayedOpen = window->isVisible();
            window->reject();
        });
        ran = backOffice->main().runAction("A_Depot_NowDepot");
        return shown;
    }

    Shown shown;
    bool ran = false;
};

// With the right and an empty list the detail buttons do nothing; without the right they refuse.
TEST_P(NowDepotActionTest, TheActionShowsTheStockQueryModallyAndItsButtonsTestTheirRights)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    const Shown admin = runAction([](QDialog &window) {
        window.findChild<QPushButton *>("PurchaseDetailButton")->click();
        window.findChild<QPushButton *>("SalesDetailButton")->click();
        window.findChild<QPushButton *>("GroupButton")->click();
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(admin.objectName, "FM_NowDepot");
    EXPECT_EQ(admin.title, "当前库存查询");
    EXPECT_EQ(admin.warehouse, "全部仓库");
    EXPECT_EQ(admin.warehouses, 3);
    EXPECT_TRUE(admin.stayedOpen);
    EXPECT_EQ(prompt.texts(), QStringList{"组合主数据为空！"}); // the detail lists have no row to show

    restart("05", "clerk");
    const Shown clerk = runAction([](QDialog &window) { window.findChild<QPushButton *>("PurchaseDetailButton")->click(); });
    EXPECT_TRUE(ran);
    EXPECT_EQ(clerk.warehouses, 2); // 分仓 and 全部仓库
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});

    Sql::exec(db(), "update PerMsg set M_QuanXian=? where FNo='05'", {"'商品目录'"});
    restart("05", "clerk");
    const Shown refused = runAction();
    EXPECT_FALSE(ran);
    EXPECT_TRUE(refused.objectName.isEmpty());
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(NowDepotActionTest);
