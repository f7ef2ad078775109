// A new shop's first purchase, as the README leads a newcomer to it: vantory-setup runs on an
// empty folder (the till is set up only at the next step), the accounts are opened (启用帐套), and
// Vantory, assembled as main() assembles it, takes a purchase from the first operator on the
// store's first warehouse and audits it without anybody typing 总货款. Every setting is the
// setup's: a provider and a goods item are the only rows written here.

#include "backoffice/app/BackOffice.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/core/AccountsOpening.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/Printers.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

class FirstPurchaseTest : public SetupToolsTest
{
protected:
    FirstPurchaseTest()
        : SetupToolsTest(SetupToolsStore::Tools::VantoryOnly)
    {
    }
    void SetUp() override
    {
        SetupToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openAccounts(db(), QDate::currentDate());
        Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName, dwType) values ('P1', '饮料批发', 'YLPF', '供应商')");
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FUnit, FLSJ) values ('G1', '可乐', 'KL', '01', '瓶', 3.5)");
    }
    void TearDown() override
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
        SetupToolsTest::TearDown();
    }

    // On the page the window shows: every page has its own boxes and buttons.
    template <typename T>
    static T *find(QDialog &window, const char *name)
    {
        auto *documents = qobject_cast<TFM_JXC *>(&window);
        EXPECT_TRUE(documents);
        T *child = documents ? documents->currentPage().findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(child) << name;
        return child;
    }
    static void type(QDialog &window, const char *edit, const QString &text)
    {
        QLineEdit *box = find<QLineEdit>(window, edit);
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
    }

    static inline const QString Connection = QStringLiteral("first-purchase");
    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};

TEST_P(FirstPurchaseTest, TheFirstPurchaseIsAuditedWithoutTypingItsTotal)
{
    backOffice = showVantory(store().programDir(), Connection, "00", SetupToolsStore::AdminPassword);
    ASSERT_TRUE(backOffice->main().startUp()) << prompt.texts().join(u' ').toStdString();
    prompt.messages.clear();

    QString number, totalTyped, warehouseShown;
    QTimer::singleShot(0, &backOffice->main(), [&] {
        auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(window);
        warehouseShown = find<QComboBox>(*window, "DBComboBoxEh2")->currentText();
        type(*window, "Edit1", "G1");
        type(*window, "Edit5", "10");
        type(*window, "Edit4", "2");
        find<QPushButton>(*window, "AppendButton")->click();
        totalTyped = find<QLineEdit>(*window, "Field_Fjd_JinE")->text();
        find<QPushButton>(*window, "AuditButton")->click();
        number = Sql::scalar(db(), "select DH from CG_GoDepot_M").toString();
        window->reject();
    });
    ASSERT_TRUE(backOffice->main().runAction("A_CGGoDepot"));

    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(warehouseShown, "总仓");
    EXPECT_TRUE(totalTyped.isEmpty()) << totalTyped.toStdString();
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from CG_GoDepot_M where DH=?", {number}).toInt(), 1);
    EXPECT_EQ(Sql::scalar(db(), "select FDepot from CG_GoDepot_M where DH=?", {number}).toString(), "01");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select Fjd_JinE from CG_GoDepot_M where DH=?", {number})), Decimal(20));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1' and DepotNo='01'")),
              Decimal(10));
    // No till is set up yet: the warehouse is vantory-setup's.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from PosMsg").toInt(), 0);
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from DepotMsg").toInt(), 1);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, FirstPurchaseTest,
                         testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres), engineTestName);
