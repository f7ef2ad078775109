// A cashier's sale under a real X server, as Tillrex's main() assembles the till: the login, three
// goods scanned into the checkout, payment in cash and by bank card, and the next bill. The screen
// is saved as a picture to the file TILL_WALK_SCREENSHOT names (when set).

#include "TillFixture.h"
#include "TillLogin.h"

#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/PaymentWindow.h"
#include "pos/ui/TFM_Login.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_SK.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

class TillScreenWalkTest : public TillTest
{
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        if (IsSkipped())
            return;
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";
        text::setPasswordHashCostForTests(true);
        addStaff("07", QStringLiteral("收银员甲"), "pw7", "'前台:前台登陆','前台:前台收款'");
        Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K01', '零售客户', 'LS')");
        const char *goods[][4] = {{"A1", "6900000000011", "12.5", "可乐"}, {"A2", "6900000000028", "8", "面包"},
                                  {"A3", "6900000000035", "3.5", "矿泉水"}};
        for (const auto &g : goods) {
            addGoods(QString::fromLatin1(g[0]), "0101", "1", "100");
            Sql::exec(db(), "update Goods set FTM=?, FLSJ=?, FName=?, FisZK='禁用' where FIncode=?",
                      {QString::fromLatin1(g[1]), QString::fromLatin1(g[2]), QString::fromUtf8(g[3]), QString::fromLatin1(g[0])});
        }
    }

    static QWidget *modal(const char *name)
    {
        QWidget *w = QApplication::activeModalWidget();
        return w && w->objectName() == QString::fromLatin1(name) ? w : nullptr;
    }
    // The window takes the keyboard as a cashier's click would give it.
    static void activate(QWidget *window)
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        QApplication::processEvents();
    }
    static void typeInto(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    static void saveScreen()
    {
        const QString path = qEnvironmentVariable("TILL_WALK_SCREENSHOT");
        if (!path.isEmpty())
            QGuiApplication::primaryScreen()->grabWindow(0).save(path);
    }

    RecordingPrompt prompt;
};

TEST_P(TillScreenWalkTest, ACashierScansThreeGoodsPaysInTwoTendersAndSeesTheNextBill)
{
    TFM_Main main({database().programDir(), logInAs("07", "pw7")});
    main.resize(1024, 700);
    main.show();
    ASSERT_TRUE(main.startUp());
    main.settings().loadItemLists(db());
    main.settings().setText(SettingDefinitions::DefaultClient, QStringLiteral("零售客户"));
    main.settings().setText("SK_YH", QStringLiteral("启用"));

    QString soldBill, nextBill;
    int linesOnNextBill = -1;
    registerCheckoutWindow(main, {[&](TFM_SF &checkout) {
                                      plugInPayment(main, checkout);
                                      QTimer::singleShot(0, &checkout, [&] {
                                          activate(&checkout);
                                          auto *entry = checkout.control<QLineEdit>("Edit1");
                                          for (const char *code : {"6900000000011", "6900000000028", "6900000000035"})
                                              typeInto(entry, QString::fromLatin1(code));
                                          soldBill = checkout.bill().billNo();
                                          QTimer::singleShot(0, &checkout, [&] {
                                              QWidget *payment = modal("FM_SK");
                                              ASSERT_TRUE(payment);
                                              activate(payment);
                                              typeInto(payment->findChild<QLineEdit *>("DBEditEh1"), "20");
                                              typeInto(payment->findChild<QLineEdit *>("DBEditEh8"), "14");
                                              QTest::qWait(100); // drawn before it is taken
                                              saveScreen();
                                              QTest::keyClick(payment, Qt::Key_F8);
                                              if (modal("FM_SK")) { // not settled: say why and go on
                                                  ADD_FAILURE() << prompt.texts().join(u' ').toStdString();
                                                  payment->close();
                                              }
                                          });
                                          QTest::keyClick(entry, Qt::Key_F1);
                                          nextBill = checkout.bill().billNo();
                                          linesOnNextBill = checkout.bill().lines().rowCount();
                                          checkout.close();
                                      });
                                  },
                                  {}});
    ASSERT_TRUE(main.runAction("A_ShouKuan"));

    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    EXPECT_FALSE(soldBill.isEmpty());
    EXPECT_NE(nextBill, soldBill);
    EXPECT_EQ(linesOnNextBill, 0);
    EXPECT_EQ(count("select isFlag from XS_OutDepot_M where DH=?", {soldBill}), 1);
    QSqlQuery rows = Sql::exec(db(), "select FGroup, FJE from ShouKuan where FDH=? order by id", {soldBill});
    QStringList ledger;
    while (rows.next())
        ledger << rows.value(0).toString() + ' ' + Decimal::fromVariant(rows.value(1)).toString();
    EXPECT_EQ(ledger, (QStringList{"应收 24", "现金 -10", "银行卡 -14"}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='A1'")), Decimal(99));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(TillScreenWalkTest);
