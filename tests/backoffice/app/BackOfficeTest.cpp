// Vantory assembled as main() assembles it: the real windows, the real action table, real rights.

#include "tests/backoffice/core/StartUpSteps.h"
#include "backoffice/app/BackOffice.h"
#include "backoffice/core/TFM_Login.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "common/ui/ErrorGuard.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Connection = QStringLiteral("back-office-store");

class BackOfficeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','店长甲','DZ','系统操作员',?,?,'完全权限')",
                  {text::hashPassword("clerk"), "'品牌设置','商品目录','库存报警'"});
    }
    void TearDown() override
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        DbTest::TearDown();
    }

    // As main() does: the window is on screen before the start-up sequence runs.
    bool start(const QString &number, const QString &password,
               const std::function<void(TFM_Login &)> &beforeLogin = {})
    {
        TFM_Main::Environment env;
        env.programDir = database().programDir();
        env.connectionName = Connection;
        env.startProgram = [](const QString &, const QStringList &) {};
        env.runLogin = StartUpSteps::logInAs(number, password, beforeLogin);
        backOffice = std::make_unique<BackOffice>(env);
        backOffice->main().show();
        return backOffice->main().startUp();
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

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};

// 仓库设置 and 品牌设置 have a button on 基本资料 (Panel5) and on 销售管理 (Panel6).
TEST_P(BackOfficeTest, AnActionOnTwoPagesShowsOnBothAndTheRightsHideBoth)
{
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    EXPECT_EQ(pagesShowing("BS_DepotMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_PinPaiMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_GoodsMsg"), QStringList({"Panel5"}));

    backOffice.reset();
    QSqlDatabase::removeDatabase(Connection);
    ASSERT_TRUE(start("05", "clerk"));
    EXPECT_EQ(pagesShowing("BS_DepotMsg"), QStringList());
    EXPECT_EQ(pagesShowing("BS_PinPaiMsg"), QStringList({"Panel5", "Panel6"}));
    EXPECT_EQ(pagesShowing("BS_ClsMsg"), QStringList());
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
        QSqlDatabase store = QSqlDatabase::database(Connection, false);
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
