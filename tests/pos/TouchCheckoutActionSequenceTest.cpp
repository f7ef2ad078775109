/*
 * Runs seeded random sequences of cashier moves on the touch checkout window, mixed with a second
 * connection that settles or voids the same shift's open bills, and checks the store, the count
 * balances and what the checkout shows after every step. SetUp seeds categories, goods with cost
 * and stock, cards with balances and count items, and checkout settings. open builds the window
 * and routes its action list, goods lookup, payment, count balances and scale to callbacks that
 * decide with the run's rng. Each move returns a log text; taken adds what those callbacks did
 * during the step. broken gathers faults found inside the payment and is emptied into the checkout
 * check after each step.
 */
#include "CheckoutFixture.h"
#include "CheckoutSequence.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/TillSettlement.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TFM_SK.h"
#include "pos/ui/TillLookUp.h"
#include "common/ui/DataGrid.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Rng = ActionSequence::Rng;

// Picks uniformly with the sequence's picker; every caller passes a non-empty list.
template <typename T>
const T &oneOf(Rng &rng, const QList<T> &items)
{
    return items.at(ActionSequence::pick(rng, int(items.size())));
}

// Wraps the text in single quotes, so an empty entry still shows in the log as ''.
QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

} // namespace

// The touch checkout offscreen, driven by seeded runs of its buttons and keypad (goods, quick
// entry, price, quantity, discount, cards, count items, void line, void bill, suspend and resume,
// closing and reopening, the bill-kind switch, payment in cash, on the card and by bank card),
// while another workstation settles or voids the same bills. The store's rules and what the
// checkout shows (the bill, its card, and at "收款成功！" the bill, card and amounts settled) are
// checked after every step.
class TouchCheckoutActionSequenceTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        // When the base SetUp skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values ('0101', '饮料'), ('0102', '零食'), ('0201', '服务')");
        // A1 and A2 get a cost and stock in the warehouse; S1, whose price cannot be edited, and
        // S9, which is disabled, get neither.
        addStockGoods({"A1", "10", "0101", "6901000000011", "KL", "启用", "90"}, "2", "40");
        addStockGoods({"A2", "25.5", "0102", "6901000000028", "KM"}, "20", "6");
        Goods service{"S1", "8", "0201", {}, "FW", "禁用"};
        service.priceEditable = QStringLiteral("禁用");
        addGoods(service);
        Goods disabled{"S9", "3", "0201", "6909000000099", "FX"};
        disabled.disabled = 1;
        addGoods(disabled);
        Sql::exec(db(), "update Goods set isJZ=1 where FIncode='A2'");
        // Card 8001 is a count card holding 500 units of S1; both 8001 and 8004 get a stored
        // balance of 300.
        Card counted{"8001", "启用", "启用", "85"};
        counted.countFlag = QStringLiteral("启用");
        addCard(counted);
        addCard({"8004"});
        Sql::exec(db(), "update ICCardMsg set CZ_JinE=300 where CardNo in ('8001', '8004')");
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo, Fincode, FSL, FDJ, FJJ, FJE, FCBJE) values "
                        "('8001', 'S1', 500, 8, 1, 4000, 500)");
        // Store settings the checkout reads, among them QT_SKMS for touch mode and QT_SSWR for
        // rounding to the cent.
        for (const auto &[name, value] : {std::pair{"ZK_ZKGuZe", "折扣低者优先"}, {"ZK_ZKL", "50"}, {"CG_FuKuCun", "开启"},
                                          {"XS_DChengBen", "启用"}, {"QT_SSWR", "四舍五入到分"}, {"QT_SKMS", "触屏模式"},
                                          {"SK_CZ", "启用"}, {"SK_YH", "启用"}})
            settings.setText(QString::fromUtf8(name), QString::fromUtf8(value));
        // A second, separately named connection, so the other workstation's queries and
        // transactions stay apart from db().
        other = database().openAnother(QStringLiteral("another-workstation"));
    }

    void TearDown() override
    {
        // lookUp is a child of the window and dies with it, so the pointer is cleared first. The
        // window then goes before the second connection and the base teardown, so it never holds a
        // closed connection.
        lookUp = nullptr;
        window.reset();
        other = QSqlDatabase();
        CheckoutTest::TearDown();
    }

    void addStockGoods(const Goods &goods, const QString &cost, const QString &stock)
    {
        addGoods(goods);
        Sql::exec(db(), "update Goods set FJQJ=? where FIncode=?", {cost, goods.code});
        Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values (?, ?, ?)", {goods.code, Warehouse, stock});
    }

    // The checkout as the main window opens it, the one before closed first.
    void open()
    {
        // The previous checkout and its lookup child are destroyed before the new one is built, so
        // only one window exists at a time.
        lookUp = nullptr;
        window.reset();
        window = std::make_unique<TFM_SF_CP>(*data, settings);
        window->runAction = [this](const QString &name) { return listPicked(name); };
        // The layout is recomputed whenever the window asks and is applied to each payment opened
        // later.
        window->layoutPaymentDialog = [this](bool countRow) { layout = LayoutPaymentDialog(settings, countRow); };
        window->openPayment = [this](CheckoutScreen &screen) { openPayment(screen); };
        // In 60% of lookups a goods code is taken, the disabled S9 among them; otherwise the
        // lookup closes with nothing.
        window->openGoodsLookup = [this](const QString &) {
            if (ActionSequence::chance(*rng, 60)) {
                const QString code = oneOf(*rng, QList<QString>{"A1", "A2", "S1", "S9"});
                window->takePickedGoods(code);
                taken << QStringLiteral("(goods list: %1)").arg(code);
            }
        };
        lookUp = new TillLookUp(*data, settings, window.get());
        window->openCountBalances = [this](const QString &cardNo) { pickCountItem(*lookUp, cardNo, *rng, taken); };
        // The scale gives no weight 20% of the time, otherwise one of three weights.
        window->bill().weigh = [this](const QString &, const QString &) -> std::optional<QString> {
            if (ActionSequence::chance(*rng, 20))
                return std::nullopt;
            return oneOf(*rng, QList<QString>{"0.5", "1.25", "2"});
        };
        // A failed prepare ends only open, not the test; the step's checks then report it.
        ASSERT_TRUE(window->prepare());
        window->show();
        // The window is made active and waited for, so QTest key clicks reach its focused box.
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Only the suspend/resume list is handled; every other action does nothing and still reports
    // true.
    bool listPicked(const QString &name)
    {
        if (name == QStringLiteral("A_GuaDanJieGua")) {
            QStringList open;
            // Open bills of this shift, ordered by id, so the last one is the one suspended most
            // recently.
            QSqlQuery bills = Sql::exec(db(), "select DH from XS_OutDepot_M where isFlag=0 and BCID=? order by id", {Shift});
            while (bills.next())
                open << bills.value(0).toString();
            if (!open.isEmpty() && ActionSequence::chance(*rng, 80)) {
                // Often the customer who stepped aside last comes back.
                const QString chosen = ActionSequence::chance(*rng, 50) ? open.constLast() : oneOf(*rng, open);
                window->resumeBill(chosen);
                taken << QStringLiteral("(suspended list: %1)").arg(chosen);
            }
        }
        return true;
    }

    // A tender box of the payment takes a text as the keypad types it, and is left with Enter.
    static void typeTender(TFM_SK &payment, Qt::Key key, const QString &text)
    {
        // The key moves focus to a tender box; if the focus is not a line edit inside this
        // payment, nothing is typed.
        QTest::keyClick(&payment, key);
        QLineEdit *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!box || !payment.isAncestorOf(box))
            return;
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The payment as a cashier takes it: the rest in cash, or part or more than all of it on the
    // card or by bank card and the rest in cash; then it settles, or is closed.
    void openPayment(CheckoutScreen &screen)
    {
        const QString bill = window->bill().billNo();
        const QString card = edit("DBEditEh6")->text();
        TFM_SK payment(*data, settings, session, screen, window.get());
        payment.applyLayout(layout);
        payment.show();
        QApplication::processEvents();
        // Before anything is typed, the payment must offer the bill the checkout holds.
        if (const QString wrong = paymentOffersTheBill(db(), bill, payment); !wrong.isEmpty())
            broken << wrong;
        // A quarter of payments are closed without paying.
        if (ActionSequence::chance(*rng, 75)) {
            const auto shown = [&payment](const char *box) {
                return Decimal::parse(payment.box(QString::fromLatin1(box))->text()).value_or(Decimal());
            };
            // What is left to pay after the count items; a card or bank card takes all of it or
            // more on a sale, and cash the rest.
            const Decimal due = shown("DBEditEh3") - shown("DBEditEh11");
            // way 0 or 3 skips card and bank card; a sale also draws 1 for bank card on F3 or 2
            // for stored value on F2. When nothing is due, way is always 0.
            const int way = due > Decimal() ? ActionSequence::pick(*rng, 4) : 0;
            // Half the time card or bank card is offered exactly what is due, otherwise 1 to 20
            // more: with 80 due, it might offer 93.
            const Decimal part = ActionSequence::chance(*rng, 50) ? due : due + Decimal(1 + ActionSequence::pick(*rng, 20));
            QString how = QStringLiteral("as proposed");
            if (way == 1 || way == 2) {
                typeTender(payment, way == 1 ? Qt::Key_F3 : Qt::Key_F2, part.toString());
                how = (way == 1 ? QStringLiteral("bank card ") : QStringLiteral("stored value ")) + part.toString();
            }
            // way 3 types no cash, leaving the payment as it proposed.
            if (way != 3) {
                const Decimal rest = due - shown("DBEditEh6") - shown("DBEditEh8");
                // On a sale, cash never goes below zero: with 80 due and 85 taken by card, rest is
                // -5 and cash 0. On a negative due, the negative rest is typed as it is.
                const Decimal cash = due.isNegative() ? rest : std::max(rest, Decimal());
                typeTender(payment, Qt::Key_F1, cash.toString());
                how += QStringLiteral(", cash ") + cash.toString();
            }
            const qsizetype saidBefore = prompt.messages.size();
            // F8 goes to the focused box if there is one, otherwise to the payment itself.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &payment, Qt::Key_F8);
            // Only messages raised after this key press count, so a success message from an
            // earlier payment is not mistaken for this one.
            const bool settled = prompt.texts().mid(saidBefore).contains(TillSettlement::SettledMessage);
            settledHere += settled ? 1 : 0;
            if (settled) {
                // The bill and card are read before the payment opens, since a settled bill may
                // leave the checkout showing a new one.
                if (const QString wrong = settledAsShown(db(), bill, card, payment); !wrong.isEmpty())
                    broken << wrong;
            }
            taken << QStringLiteral("(%1: %2)").arg(how, settled ? QStringLiteral("settled") : QStringLiteral("not settled"));
        } else {
            taken << QStringLiteral("(payment closed)");
        }
        QApplication::processEvents();
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(QString::fromLatin1(name)); }
    // A caption with no button is ignored, so a move whose button is absent just processes events.
    void press(const QString &caption)
    {
        if (QPushButton *button = window->commandButton(caption))
            button->click();
        QApplication::processEvents();
    }
    // Characters without a Key_ button are skipped; Enter is pressed only if the keypad is still
    // shown after typing.
    void keypad(const QString &keys)
    {
        for (const QChar key : keys) {
            if (auto *button = window->findChild<QPushButton *>(QStringLiteral("Key_") + key))
                button->click();
        }
        if (window->keypadShown())
            window->findChild<QPushButton *>(QStringLiteral("Key_Enter"))->click();
    }

    // Category 00 is drawn as well as the seeded categories. The category pages are rewound to
    // page 1, then paged forward up to five times looking for the category's button.
    QString goodsButton(Rng &r)
    {
        const QString category = oneOf(r, QList<QString>{"00", "0101", "0102", "0201"});
        window->ShowCategoryPage(1);
        for (int i = 0; i < 5 && !window->categoryButton(category); ++i)
            window->findChild<QPushButton *>(QStringLiteral("BtnNextClasses"))->click();
        if (QPushButton *button = window->categoryButton(category))
            button->click();
        QList<QPushButton *> shown;
        for (QPushButton *button : window->goodsButtons()) {
            if (!button->isHidden())
                shown << button;
        }
        if (shown.isEmpty())
            return QStringLiteral("category %1 (no goods)").arg(category);
        QPushButton *button = oneOf(r, shown);
        const QString code = button->property("code").toString();
        button->click();
        return QStringLiteral("category %1, goods %2").arg(category, code);
    }

    QString quickEntry(Rng &r)
    {
        // Includes a lowercase code, barcodes, the disabled S9 by code and by barcode, a partial
        // code, "%", an unknown code and an empty entry.
        static const QStringList texts = {"A1", "a1", "6901000000011", "A2", "S1", "S9", "6909000000099", "K", "%", "NOPE", QString()};
        const QString text = oneOf(r, texts);
        edit("Edit2")->setText(text);
        QTest::keyClick(edit("Edit2"), Qt::Key_Return);
        return QStringLiteral("quick entry ") + quoted(text);
    }

    QString keypadBox(Rng &r, const QString &command, const char *box)
    {
        press(command);
        if (!window->keypadShown())
            return command + QStringLiteral(" (no keypad)");
        // 70% of the time a number from the picker, plain or with .5 or .25; otherwise the
        // malformed 9.9.9.
        const QString text = ActionSequence::chance(r, 70) ? QString::number(ActionSequence::pick(r, 120)) + oneOf(r, QList<QString>{"", ".5", ".25"})
                                                           : QStringLiteral("9.9.9");
        edit(box)->clear();
        // One time in ten the keypad is hidden instead of typed into.
        if (ActionSequence::chance(r, 10)) {
            window->findChild<QPushButton *>(QStringLiteral("Key_Hide"))->click();
            return command + QStringLiteral(" hidden");
        }
        keypad(text);
        return command + u' ' + quoted(text);
    }

    QString discount(Rng &r)
    {
        press(QStringLiteral("折  扣"));
        if (!window->keypadShown())
            return QStringLiteral("discount (no keypad)");
        // The mode button is pressed 0 to 2 times; the log calls it a bill discount whenever it
        // was pressed at least once.
        const int switches = ActionSequence::pick(r, 3);
        for (int i = 0; i < switches; ++i)
            window->findChild<QPushButton *>(QStringLiteral("BtnDiscountMode"))->click();
        // Discounts from 30 to 109, so some fall outside a usual percentage.
        const QString text = QString::number(30 + ActionSequence::pick(r, 80));
        edit("Edit10")->clear();
        keypad(text);
        return QStringLiteral("%1 discount %2").arg(switches > 0 ? QStringLiteral("bill") : QStringLiteral("line"), quoted(text));
    }

    QString selectLine(Rng &r)
    {
        const int rows = window->bill().lines().rowCount();
        if (rows == 0)
            return QStringLiteral("select a line (none)");
        const int row = ActionSequence::pick(r, rows);
        auto *grid = window->control<QTableView>(QStringLiteral("DBGridEh1"));
        grid->setCurrentIndex(grid->model()->index(row, 0));
        return QStringLiteral("select line %1").arg(row + 1);
    }

    // A card swiped: one of the cards, or the one given.
    QString memberCard(Rng &r, const QString &given = {})
    {
        const QString bill = window->bill().billNo();
        // The guard runs on every return from this function and records the card only if the
        // checkout still shows the same bill.
        const auto swiped = qScopeGuard([this, bill] {
            if (window->bill().billNo() == bill)
                cards.swiped(db(), bill, edit("DBEditEh6")->text());
        });
        press(QStringLiteral("会员卡"));
        // Besides the two seeded cards, an unknown card and an empty entry are tried.
        const QString card = given.isEmpty() ? oneOf(r, QList<QString>{"8001", "8004", "9999", QString()}) : given;
        edit("MaskEdit1")->setText(card);
        QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
        if (window->keypadShown())
            window->findChild<QPushButton *>(QStringLiteral("Key_Hide"))->click();
        return QStringLiteral("card ") + quoted(card);
    }

    // 关    闭: a bill with lines asks to suspend or void it (or stay); the checkout closes, and the
    // cashier opens it again from the main window.
    QString closeAndReopen(Rng &r)
    {
        const LeaveAnswer answer = leaveAnswer(r);
        // The chosen answer is given to the question the checkout asks on closing and cleared
        // right after, so it cannot answer a later question.
        prompt.choices = {answer.choice};
        if (window->keypadShown())
            window->findChild<QPushButton *>(QStringLiteral("Key_Hide"))->click();
        press(QStringLiteral("关    闭"));
        prompt.choices.clear();
        // Still visible means the cashier chose to stay; otherwise the checkout is opened again as
        // the main window would.
        if (window->isVisible())
            return QStringLiteral("close the checkout: stays");
        open();
        return QStringLiteral("close the checkout (%1) and open it again").arg(answer.said);
    }

    QString cashier(Rng &r)
    {
        struct Move
        {
            int weight;
            std::function<QString(Rng &)> act;
        };
        // Weights sum to 108: a ticket of 42 passes goods (25) and quick entry (15) and lands 2
        // into quantity.
        const QList<Move> moves = {
            {25, [this](Rng &g) { return goodsButton(g); }},
            {15, [this](Rng &g) { return quickEntry(g); }},
            {8, [this](Rng &g) { return keypadBox(g, QStringLiteral("数  量"), "Edit9"); }},
            {5, [this](Rng &g) { return keypadBox(g, QStringLiteral("单  价"), "Edit8"); }},
            {7, [this](Rng &g) { return discount(g); }},
            {5, [this](Rng &g) { return selectLine(g); }},
            {7, [this](Rng &g) { return memberCard(g); }},
            {3, [this](Rng &) { press(QStringLiteral("计次品项")); return QStringLiteral("count items"); }},
            // A member with a count card: the card, its count items, and now and then the member
            // steps aside (挂单) to come back later.
            {6, [this](Rng &g) {
                 QString said = memberCard(g, QStringLiteral("8001"));
                 press(QStringLiteral("计次品项"));
                 said += QStringLiteral(", count items");
                 if (ActionSequence::chance(g, 50)) {
                     press(QStringLiteral("挂单/解挂"));
                     said += QStringLiteral(", suspend/resume");
                 }
                 return said;
             }},
            {3, [this](Rng &g) { return closeAndReopen(g); }},
            {5, [this](Rng &) { press(QStringLiteral("单品作废")); return QStringLiteral("void line"); }},
            {2, [this](Rng &g) {
                 // The void confirmation is answered OK 70% of the time.
                 const bool yes = ActionSequence::chance(g, 70);
                 prompt.answers = {yes};
                 press(QStringLiteral("整单作废"));
                 prompt.answers.clear();
                 return QStringLiteral("void the bill: ") + (yes ? QStringLiteral("OK") : QStringLiteral("Cancel"));
             }},
            {6, [this](Rng &) { press(QStringLiteral("挂单/解挂")); return QStringLiteral("suspend/resume"); }},
            {3, [this](Rng &) {
                 window->findChild<QPushButton *>(QStringLiteral("BtnSwitchKind"))->click();
                 // The log reads the new kind from Label2, the title checked after each step.
                 return QStringLiteral("switch to ") + window->control<QLabel>(QStringLiteral("Label2"))->text();
             }},
            {8, [this](Rng &) { press(QStringLiteral("收  款")); return QStringLiteral("pay"); }},
        };
        int total = 0;
        for (const Move &m : moves)
            total += m.weight;
        int ticket = ActionSequence::pick(r, total);
        for (const Move &m : moves) {
            if (ticket < m.weight)
                return m.act(r);
            ticket -= m.weight;
        }
        return moves.constLast().act(r);
    }

    QString elsewhere(Rng &r)
    {
        QStringList open;
        // Read on the other connection, so it sees only what this workstation has written to the
        // store.
        QSqlQuery bills = Sql::exec(other, "select DH from XS_OutDepot_M where isFlag=0 and BCID=?", {Shift});
        while (bills.next())
            open << bills.value(0).toString();
        // With no open bill, the other workstation gets an empty bill number; voiding is tried
        // only on a real bill, half the time.
        const QString bill = open.isEmpty() ? QString() : oneOf(r, open);
        const bool voidIt = !bill.isEmpty() && ActionSequence::chance(r, 50);
        return anotherWorkstationTakes(other, bill, voidIt, session.CurQiJian);
    }

    // Besides what every checkout keeps: the touch title is the bill's kind, and the keypad is
    // never left over an entry that has ended.
    QString touchShowsTheBill()
    {
        // Takes and empties what the payment found wrong during this step, so each fault is
        // reported once.
        QStringList wrong = std::exchange(broken, {});
        if (const QString card = cards.check(db(), window->bill().billNo(), edit("DBEditEh6")->text()); !card.isEmpty())
            wrong << card;
        if (window->control<QLabel>(QStringLiteral("Label2"))->text() != window->bill().title())
            wrong << QStringLiteral("the title reads %1 on a %2").arg(window->control<QLabel>(QStringLiteral("Label2"))->text(), window->bill().title());
        return ::checkoutShowsTheBill(window->bill(), edit("DBEditEh3")->text(), prompt, db(), false, wrong);
    }

    void runSequences(quint64 firstSeed, int seeds, int steps)
    {
        // Each seed gets its own window and its own invariant checkers; rng points into the
        // current sequence until that run ends.
        for (const quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            SCOPED_TRACE(seed);
            ActionSequence sequence(seed);
            rng = &sequence.rng();
            open();
            StoreInvariants invariants(db());
            CountsFollowTillBills counts(db());
            // The cashier moves 92 times in 100 steps against the other workstation's 8.
            sequence.addAction(QStringLiteral("cashier"), 92, [this](Rng &r) {
                taken.clear();
                const QString billBefore = window->bill().billNo();
                // The shift's open bills are noted before the move, and arrivedAt checks them
                // against the bill shown before and after it.
                openBefore.take(db(), Shift);
                const QString done = cashier(r);
                if (const QString wrong = openBefore.arrivedAt(db(), billBefore, window->bill().billNo()); !wrong.isEmpty())
                    broken << wrong;
                return taken.isEmpty() ? done : done + u' ' + taken.join(u' ');
            });
            sequence.addAction(QStringLiteral("another workstation"), 8, [this](Rng &r) { return elsewhere(r); });
            sequence.addCheck(QStringLiteral("store"), [&invariants] { return invariants.check(); });
            sequence.addCheck(QStringLiteral("counts"), [&counts] { return counts.check(); });
            sequence.addCheck(QStringLiteral("checkout"), [this] { return touchShowsTheBill(); });
            const bool clean = sequence.run(ActionSequence::steps(steps));
            lookUp = nullptr;
            window.reset();
            // The first seed that breaks a rule ends the test, so its trace stays the one
            // reported.
            if (!clean)
                return;
        }
        // Counted over all seeds, so the runs must have reached the settlement path at least once.
        EXPECT_GT(settledHere, 0) << "no run reached a settlement";
    }

    std::unique_ptr<TFM_SF_CP> window;
    TillLookUp *lookUp = nullptr; // a child of the checkout
    PaymentDialogLayout layout;
    QSqlDatabase other;
    // Points into the sequence running now; only valid inside runSequences.
    Rng *rng = nullptr;
    QStringList taken;
    QStringList broken; // what a step found wrong in what was shown
    CardsOfBills cards; // over all seeds: they share the store
    OpenBillsBefore openBefore;
    // Settlements over all seeds of this test.
    int settledHere = 0;
};

TEST_P(TouchCheckoutActionSequenceTest, TouchButtonsAndKeypadKeepTheStoresRules)
{
    // Three seeds from 3101, each run for 200 steps.
    runSequences(3101, 3, 200);
}

INSTANTIATE_DB_TEST_SUITE(TouchCheckoutActionSequenceTest);
