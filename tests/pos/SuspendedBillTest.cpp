#include "CheckoutFixture.h"

#include "common/ui/DataGrid.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TFM_SK.h"
#include "pos/ui/TillLookUp.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// A bill suspended and resumed, or left with the checkout and taken up after it opens again, is
// paid as it was rung up: its count items by count, once, on the card swiped onto it, and no card
// swiped on another bill follows it. Each case runs at the keyboard and at the touch checkout,
// with the real count-item list and payment dialog.
class SuspendedBillTest : public CheckoutTest
{
protected:
    enum class Kind { Keyboard, Touch };

    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        addGoods({"C1", "3.5", "0101"});
        addGoods({"C2", "10", "0101"});
        addGoods({"J1", "30", "0301"});
        Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values ('C1', ?, 100), ('C2', ?, 100)", {Warehouse, Warehouse});
        Card counted{"8001"};
        counted.countFlag = QStringLiteral("启用");
        addCard(counted);
        addCard({"8002"});
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo, Fincode, FSL, FDJ, FJJ, FJE, FCBJE) values ('8001', 'J1', 3, 25, 12, 75, 36)");
        settings.setText(QStringLiteral("SK_CZ"), QStringLiteral("启用"));
    }

    void TearDown() override
    {
        lookUp = nullptr;
        window.reset();
        CheckoutTest::TearDown();
    }

    void open(Kind kind)
    {
        lookUp = nullptr;
        window.reset();
        touch = kind == Kind::Touch;
        settings.setText(QStringLiteral("QT_SKMS"), touch ? QStringLiteral("触屏模式") : QStringLiteral("普通模式"));
        if (touch)
            window = std::make_unique<TFM_SF_CP>(*data, settings);
        else
            window = std::make_unique<TFM_SF>(*data, settings);
        window->runAction = [this](const QString &name) {
            if (name == QStringLiteral("A_GuaDanJieGua") && !toResume.isEmpty())
                window->resumeBill(toResume);
            return true;
        };
        lookUp = new TillLookUp(*data, settings, window.get());
        window->openCountBalances = [this](const QString &cardNo) {
            QTimer::singleShot(0, lookUp, [this] { QTest::keyClick(lookUp->itemGrid()->view(), Qt::Key_Return); });
            lookUp->showCountItems(cardNo);
        };
        window->layoutPaymentDialog = [this](bool countRow) { layout = LayoutPaymentDialog(settings, countRow); };
        window->openPayment = [this](CheckoutScreen &screen) { payInCash(screen); };
        ASSERT_TRUE(window->prepare());
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The payment as it opens, then settled with what it proposes in cash and on the card.
    void payInCash(CheckoutScreen &screen)
    {
        TFM_SK payment(*data, settings, session, screen, window.get());
        payment.applyLayout(layout);
        payment.show();
        QApplication::processEvents();
        shown.clear();
        for (const char *box : {"DBEditEh11", "DBEditEh1", "DBEditEh6", "DBEditEh3"})
            shown << payment.box(QString::fromLatin1(box))->text();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        QApplication::processEvents();
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(QString::fromLatin1(name)); }
    QString billNo() const { return window->bill().billNo(); }
    void key(int k)
    {
        QTest::keyClick(edit("Edit1"), Qt::Key(k));
        QApplication::processEvents();
    }
    void button(const QString &caption)
    {
        static_cast<TFM_SF_CP *>(window.get())->commandButton(caption)->click();
        QApplication::processEvents();
    }

    void scan(const QString &code)
    {
        QLineEdit *entry = edit(touch ? "Edit2" : "Edit1");
        entry->setText(code);
        QTest::keyClick(entry, Qt::Key_Return);
    }
    void swipe(const QString &card)
    {
        touch ? button(QStringLiteral("会员卡")) : key(Qt::Key_F8);
        edit("MaskEdit1")->setText(card);
        QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
    }
    void countItem() { touch ? button(QStringLiteral("计次品项")) : key(Qt::Key_F4); }
    void suspendOrResume() { touch ? button(QStringLiteral("挂单/解挂")) : key(Qt::Key_PageUp); }
    void pay() { touch ? button(QStringLiteral("收  款")) : key(Qt::Key_F1); }
    // Closed, its bill suspended, and opened again.
    void closeAndReopen()
    {
        prompt.choices = {0};
        window->close();
        open(touch ? Kind::Touch : Kind::Keyboard);
    }
    void resume(const QString &bill)
    {
        toResume = bill;
        suspendOrResume();
        toResume.clear();
    }

    QString stored(const QString &column, const QString &bill)
    {
        return DataSet::displayText(Sql::scalar(db(), QStringLiteral("select %1 from XS_OutDepot_M where DH=?").arg(column), {bill}),
                                    column != QStringLiteral("FCardNo"));
    }
    QString counts() { return Decimal::fromVariant(Sql::scalar(db(), "select FSL from ICJiCi_N where FCardNo='8001'")).toString(); }

    std::unique_ptr<TillCheckout> window;
    TillLookUp *lookUp = nullptr; // a child of the checkout
    bool touch = false;
    PaymentDialogLayout layout;
    QString toResume;
    QStringList shown; // the payment's 计次, cash, stored value and amount due as it opened
};

// C1 (3.5) and the count item J1 (25) on card 8001, suspended; another bill served, or the
// checkout closed and opened again; resumed, the card swiped again, paid: 计次 25 and 3.5 in cash,
// J1's counts 3 → 2, once.
TEST_P(SuspendedBillTest, AResumedCountCardBillPaysItsCountsOnce)
{
    for (const Kind kind : {Kind::Keyboard, Kind::Touch}) {
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, %2").arg(kind == Kind::Touch ? "touch" : "keyboard",
                                                       reopen ? "closed and reopened" : "another bill served")
                             .toStdString());
            Sql::exec(db(), "update ICJiCi_N set FSL=3, FDJ=25, FJE=75, FCBJE=36");
            Sql::exec(db(), "update ICCardMsg set CZ_JinE=0"); // paid in cash
            open(kind);
            scan("C1");
            swipe("8001");
            countItem();
            const QString counted = billNo();
            ASSERT_EQ(window->bill().lines().rowCount(), 2);
            EXPECT_TRUE(window->holdsCountItems());
            suspendOrResume();
            ASSERT_NE(billNo(), counted);
            EXPECT_FALSE(window->holdsCountItems());
            if (reopen) {
                closeAndReopen();
            } else {
                scan("C2");
                pay();
            }
            resume(counted);
            ASSERT_EQ(billNo(), counted);
            EXPECT_TRUE(window->holdsCountItems());
            swipe("8001");
            pay();
            EXPECT_EQ(shown, (QStringList{"25", "3.5", "0", "28.5"}));
            EXPECT_EQ(stored("isFlag", counted), "1");
            EXPECT_EQ(stored("JC_JE", counted), "25");
            EXPECT_EQ(stored("SJXJ_JE", counted), "3.5");
            EXPECT_EQ(stored("FCardNo", counted), "8001");
            EXPECT_EQ(counts(), "2");
            prompt.messages.clear();
        }
    }
}

// A: Y's card swiped on the empty new bill, X's suspended bill resumed and paid: X settles on no
// card, and nothing moves on Y. B: X with its card 8001 suspended by closing the checkout; opened
// again and resumed, X shows 8001 with its balance and is paid from it.
TEST_P(SuspendedBillTest, ABillKeepsTheCardItWasSuspendedWith)
{
    Sql::exec(db(), "update ICCardMsg set CZ_JinE=100");
    for (const Kind kind : {Kind::Keyboard, Kind::Touch}) {
        SCOPED_TRACE(kind == Kind::Touch ? "touch" : "keyboard");
        open(kind);
        scan("C2");
        const QString withoutCard = billNo();
        suspendOrResume();
        swipe("8002");
        EXPECT_EQ(edit("DBEditEh6")->text(), "8002");
        resume(withoutCard);
        ASSERT_EQ(billNo(), withoutCard);
        EXPECT_EQ(edit("DBEditEh6")->text(), "");
        EXPECT_FALSE(window->attachedCard());
        pay();
        EXPECT_EQ(shown, (QStringList{"0", "10", "0", "10"}));
        EXPECT_EQ(stored("isFlag", withoutCard), "1");
        EXPECT_EQ(stored("FCardNo", withoutCard), "");
        EXPECT_EQ(count("select count(*) from ICChuZhi where FCardNo='8002'"), 0);

        scan("C1");
        scan("C2");
        swipe("8001");
        const QString carded = billNo();
        closeAndReopen();
        EXPECT_EQ(edit("DBEditEh6")->text(), "");
        resume(carded);
        ASSERT_EQ(billNo(), carded);
        EXPECT_EQ(edit("DBEditEh6")->text(), "8001");
        EXPECT_EQ(edit("DBEditEh5")->text(), "100");
        ASSERT_TRUE(window->attachedCard());
        pay();
        EXPECT_EQ(shown, (QStringList{"0", "0", "13.5", "13.5"}));
        EXPECT_EQ(stored("FCardNo", carded), "8001");
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FCZ_JinE from ICChuZhi where DH=?", {carded})).toString(), "-13.5");
        Sql::exec(db(), "update ICCardMsg set CZ_JinE=100");
    }
}

INSTANTIATE_DB_TEST_SUITE(SuspendedBillTest);
