// Vantory assembled as main() assembles it: the real windows, the real action table, real rights.

#include "tests/backoffice/app/VantoryStart.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/TFM_Login.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "common/ui/ErrorGuard.h"
#include "pos/core/FrontDeskRights.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

class BackOfficeTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        if (IsSkipped())
            return;
        addOperator({"05", "店长甲", "DZ", "clerk", "'品牌设置','商品目录','库存报警'"});
    }

    // The action's buttons that show on the section pages, by page.
    QStringList pagesShowing(const QString &action)
    {
        QStringList pages;
        for (QToolButton *button : backOffice->main().pageButtons(action)) {
            if (button->isVisibleTo(button->parentWidget()))
                pages << button->parentWidget()->objectName();
        }
        return pages;
    }
};

// 仓库设置 and 品牌设置 have a button on 基本资料 (Panel5) and on 销售管理 (Panel6).
TEST_P(BackOfficeTest, AnActionOnTwoPagesShowsOnBothAndTheRightsHideBoth)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    EXPECT_EQ(pagesShowing("BS_DepotMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_PinPaiMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_GoodsMsg"), QStringList({"Panel5"}));

    restart("05", "clerk");
    EXPECT_EQ(pagesShowing("BS_DepotMsg"), QStringList());
    EXPECT_EQ(pagesShowing("BS_PinPaiMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_ClsMsg"), QStringList());
}

// The document actions open the document window on their page, with their captions; a return
// shows its title in red. The rights refuse an action the operator lacks.
TEST_P(BackOfficeTest, DocumentActionsOpenTheirPageWithTheirCaptions)
{
    struct Case
    {
        const char *action;
        const char *page;
        const char *title;
        const char *label;    // the kind's title label
        const char *caption;  // its text; nullptr: the page's own
        bool red;
    };
    const Case cases[] = {
        {"A_CGGoDepot", "CG_GoDepot", "进货管理-[采购入库]", "Label56", "采 购 入 库", false},
        {"A_CGTuiDepot", "CG_GoDepot", "进货管理-[采购退货]", "Label56", "采 购 退 货", true},
        {"A_XS_XSOutDepot", "SS_OutDepot", "销售管理-[销售出库]", "Label8", "销 售 出 库", false},
        {"A_XS_XTOutDepot", "SS_OutDepot", "销售管理-[销售退货]", "Label8", "销 售 退 货", true},
        {"A_Depot_TiaoDepot", "TiaoDepot", "仓库管理-【仓库调拨】", nullptr, nullptr, false},
        {"A_Depot_PanDepot", "PanDepot", "仓库管理-【仓库盘点】", nullptr, nullptr, false},
        {"A_Depot_TiaoJia", "TiaoJia", "仓库管理-【存货调价】", nullptr, nullptr, false},
        {"A_XS_TiaoXiao", "TiaoXiao", "销售管理-【调货销售单】", "Label50", "调货销售单", false},
        {"A_XS_TiaoXiaoT", "TiaoXiao", "销售管理-【调货销售退单】", "Label50", "调货销售退单", true},
        {"A_Depot_QTGoDepot", "QT_GoDepot", "仓库管理-【其它入库】", nullptr, nullptr, false},
        {"A_Depot_QTOutDepot", "QT_OutDepot", "仓库管理-【其它出库】", nullptr, nullptr, false},
    };
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        QString title, page, caption, style;
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window)
                return;
            title = window->windowTitle();
            auto *book = window->findChild<QStackedWidget *>("Book");
            page = book->currentWidget()->objectName();
            if (c.label) {
                auto *label = book->currentWidget()->findChild<QLabel *>(c.label);
                caption = label->text();
                style = label->styleSheet();
            }
            prompt.answers = {false}; // the unsaved document is not kept
            window->reject();
        });
        ASSERT_TRUE(backOffice->main().runAction(c.action));
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(page, c.page);
        if (c.label) {
            EXPECT_EQ(caption, c.caption);
            EXPECT_EQ(style.contains("red"), c.red);
        }
    }

    stop();
    Sql::exec(db(), "update PerMsg set M_QuanXian=? where FNo='05'", {"'采购入库'"});
    ASSERT_TRUE(start("05", "clerk"));
    prompt.messages.clear();
    EXPECT_FALSE(backOffice->main().runAction("A_CGTuiDepot"));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

// "系统设置" on a document page opens the settings window through its action: the sales page on
// its tab 1, the others on the first.
TEST_P(BackOfficeTest, ADocumentPageOpensTheSettingsOnItsTab)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    for (const auto &[action, tab] : {std::pair{"A_XS_XSOutDepot", 1}, std::pair{"A_Depot_TiaoDepot", 0}}) {
        SCOPED_TRACE(action);
        QString title;
        int shown = -1;
        QTimer::singleShot(0, [&] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(window);
            QTimer::singleShot(0, [&] {
                auto *settings = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                ASSERT_TRUE(settings);
                title = settings->windowTitle();
                shown = settings->findChild<QTabWidget *>()->currentIndex();
                settings->reject();
            });
            window->findChild<QStackedWidget *>("Book")->currentWidget()->findChild<QPushButton *>("SettingsButton")->click();
            prompt.answers = {false};
            window->reject();
        });
        ASSERT_TRUE(backOffice->main().runAction(action));
        EXPECT_EQ(title, "系统设置");
        EXPECT_EQ(shown, tab);
    }
}

// The start-up reminder opens the stock alarm a second after the login when the setting asks.
TEST_P(BackOfficeTest, TheStockAlarmOpensAfterTheLoginWhenTheSettingAsks)
{
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','CG_KuCunTiXing','0')"); // 开启
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    QString opened;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            opened = dialog->windowTitle();
            dialog->reject();
        }
    });
    closer.start(50);
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return !opened.isEmpty(); }, 5000));
    EXPECT_EQ(opened, "库存报警");
}

TEST_P(BackOfficeTest, NoReminderOpensWhenTheSettingIsOff)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    QTest::qWait(1500);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// With the member birthday reminder turned on, its window opens by itself a moment after the
// login, on its page, for an operator of any rights.
TEST_P(BackOfficeTest, TheBirthdayReminderOpensAfterTheLoginWhenTurnedOn)
{
    Sql::exec(db(), "delete from DataDictionary where 名称='系统设置' and 编号='HYK_SRTX'");
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','HYK_SRTX','0')"); // 启用
    QString shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (window && window->objectName() == QStringLiteral("FM_ICFind")) {
            shown = window->windowTitle();
            window->reject();
        }
    });
    watch.start(20);
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    for (int waited = 0; shown.isEmpty() && waited < 10000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(shown, "会员管理-【生日提醒】");
    EXPECT_EQ(prompt.texts(), QStringList());
}

// Every action the program's own windows run by name is one a subsystem registered; a name none
// registered is said plainly instead of doing nothing.
TEST_P(BackOfficeTest, ActionsRunByNameAreRegisteredAndAnUnknownOneIsSaid)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    for (const char *name : {"BS_GoodsEdit", "A_SysSet", "A_PrintSet", "EditPass", "OpenAccounts", "About",
                             "ShowReport", "BS_BaoJing", "BS_BrowGroup"})
        EXPECT_TRUE(backOffice->main().hasAction(name)) << name;

    EXPECT_FALSE(backOffice->main().runAction("BS_NoSuchWindow"));
    EXPECT_EQ(prompt.texts(), QStringList{"BS_NoSuchWindow尚未提供。"});
}

// The rights editor offers what ModuleMsg lists: every right an action of the back office tests,
// and every right of the till, is there on a new store in a group the editor offers, so an
// administrator can grant it.
TEST_P(BackOfficeTest, EveryRightAnActionTestsCanBeGranted)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    QStringList rights = backOffice->main().rightsTested();
    namespace F = FrontDeskRights;
    for (const QString &till : {F::Login, F::Checkout, F::HandOver, F::SalesList, F::PaymentList, F::SalesSummary,
                                F::SuspendedBills, F::Reprint, F::Goods, F::Stock, F::Members, F::Staff, F::CountBalances,
                                F::Settings, F::ChangePrice, F::ChangeDiscount})
        rights << F::Prefix + till;
    QStringList missing;
    for (const QString &right : std::as_const(rights)) {
        const QVariant group = Sql::scalar(db(), "select coalesce(系统名称,'') from ModuleMsg where 模块名称=?", {right});
        if (group.isNull() || !QStringList{"进销存", "会员", "前台", ""}.contains(group.toString()))
            missing << right;
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u'|').toStdString();
}

TEST_P(BackOfficeTest, ADatabaseWithoutTheSchemaEndsTheStartUpWithAMessage)
{
    Sql::run(db(), "drop table CorvaneSoft"); // the first table the start-up reads
    EXPECT_FALSE(start("00", TestDatabase::AdminPassword));
    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::SchemaMissingMessage});
}

// The server goes away while the login window is up: the login says so, and once the connection
// is back the operator logs in.
TEST_P(BackOfficeTest, ALostConnectionAtTheLoginIsToldAndTheLoginGoesOn)
{
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "an embedded database has no server to lose";
    bool told = false;
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword, [this, &told](TFM_Login &login) {
        QSqlDatabase store = QSqlDatabase::database(connection(), false);
        const QVariant pid = Sql::scalar(store, "select pg_backend_pid()");
        Sql::exec(db(), "select pg_terminate_backend(?)", {pid});
        login.findChild<QLineEdit *>("Edit2")->setText("00");
        login.numberEntered();
        told = prompt.texts() == QStringList{ErrorGuard::ConnectionLostMessage};
    }));
    EXPECT_TRUE(told);
}

INSTANTIATE_DB_TEST_SUITE(BackOfficeTest);

} // namespace
