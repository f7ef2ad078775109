#include "CheckoutFixture.h"
#include "CheckoutSequence.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/TillSettlement.h"
#include "pos/ui/TFM_SF_CP.h"
#include "pos/ui/TFM_SK.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Rng = ActionSequence::Rng;

template <typename T>
const T &oneOf(Rng &rng, const QList<T> &items)
{
    return items.at(ActionSequence::pick(rng, int(items.size())));
}

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

} // namespace

// The touch checkout offscreen, driven by seeded runs of its buttons and keypad (goods, quick
// entry, price, quantity, discount, void line, void bill, suspend and resume, the bill-kind
// switch, payment), while another workstation settles or voids the same bills. The store's rules
// and what the checkout shows are checked after every step.
class TouchCheckoutActionSequenceTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values ('0101', '饮料'), ('0102', '零食'), ('0201', '服务')");
        addStockGoods({"A1", "10", "0101", "6901000000011", "KL", "启用", "90"}, "2", "40");
        addStockGoods({"A2", "25.5", "0102", "6901000000028", "KM"}, "20", "6");
        Goods service{"S1", "8", "0201", {}, "FW", "禁用"};
        service.priceEditable = QStringLiteral("禁用");
        addGoods(service);
        Goods disabled{"S9", "3", "0201", "6909000000099", "FX"};
        disabled.disabled = 1;
        addGoods(disabled);
        Sql::exec(db(), "update Goods set isJZ=1 where FIncode='A2'");
        addCard({"8001", "启用", "启用", "85"});
        for (const auto &[name, value] : {std::pair{"ZK_ZKGuZe", "折扣低者优先"}, {"ZK_ZKL", "50"}, {"CG_FuKuCun", "开启"},
                                          {"XS_DChengBen", "启用"}, {"QT_SSWR", "四舍五入到分"}, {"QT_SKMS", "触屏模式"}})
            settings.setText(QString::fromUtf8(name), QString::fromUtf8(value));
        other = database().openAnother(QStringLiteral("another-workstation"));
    }

    void TearDown() override
    {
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

    void open()
    {
        window = std::make_unique<TFM_SF_CP>(*data, settings);
        window->runAction = [this](const QString &name) { return listPicked(name); };
        window->layoutPaymentDialog = [this](bool countRow) { layout = LayoutPaymentDialog(settings, countRow); };
        window->openPayment = [this](CheckoutScreen &screen) { openPayment(screen); };
        window->openGoodsLookup = [this](const QString &) {
            if (ActionSequence::chance(*rng, 60)) {
                const QString code = oneOf(*rng, QList<QString>{"A1", "A2", "S1", "S9"});
                window->takePickedGoods(code);
                taken << QStringLiteral("(goods list: %1)").arg(code);
            }
        };
        window->bill().weigh = [this](const QString &, const QString &) -> std::optional<QString> {
            if (ActionSequence::chance(*rng, 20))
                return std::nullopt;
            return oneOf(*rng, QList<QString>{"0.5", "1.25", "2"});
        };
        ASSERT_TRUE(window->prepare());
        window->show();
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    bool listPicked(const QString &name)
    {
        if (name == QStringLiteral("A_GuaDanJieGua")) {
            QStringList open;
            QSqlQuery bills = Sql::exec(db(), "select DH from XS_OutDepot_M where isFlag=0 and BCID=? order by id", {Shift});
            while (bills.next())
                open << bills.value(0).toString();
            if (!open.isEmpty() && ActionSequence::chance(*rng, 80)) {
                const QString chosen = oneOf(*rng, open);
                window->resumeBill(chosen);
                taken << QStringLiteral("(suspended list: %1)").arg(chosen);
            }
        }
        return true;
    }

    // The payment dialog pays the rest in cash and settles, or is closed.
    void openPayment(CheckoutScreen &screen)
    {
        TFM_SK payment(*data, settings, session, screen, window.get());
        payment.applyLayout(layout);
        payment.show();
        QApplication::processEvents();
        if (ActionSequence::chance(*rng, 75)) {
            QLineEdit *cash = payment.box(QStringLiteral("DBEditEh1"));
            QTest::keyClick(&payment, Qt::Key_F1);
            cash->setText(payment.box(QStringLiteral("DBEditEh3"))->text());
            QTest::keyClick(cash, Qt::Key_Return);
            const qsizetype saidBefore = prompt.messages.size();
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &payment, Qt::Key_F8);
            const bool settled = prompt.texts().mid(saidBefore).contains(TillSettlement::SettledMessage);
            settledHere += settled ? 1 : 0;
            taken << (settled ? QStringLiteral("(settled)") : QStringLiteral("(not settled)"));
        } else {
            taken << QStringLiteral("(payment closed)");
        }
        QApplication::processEvents();
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(QString::fromLatin1(name)); }
    void press(const QString &caption)
    {
        if (QPushButton *button = window->commandButton(caption))
            button->click();
        QApplication::processEvents();
    }
    void keypad(const QString &keys)
    {
        for (const QChar key : keys) {
            if (auto *button = window->findChild<QPushButton *>(QStringLiteral("Key_") + key))
                button->click();
        }
        if (window->keypadShown())
            window->findChild<QPushButton *>(QStringLiteral("Key_Enter"))->click();
    }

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
        const QString text = ActionSequence::chance(r, 70) ? QString::number(ActionSequence::pick(r, 120)) + oneOf(r, QList<QString>{"", ".5", ".25"})
                                                           : QStringLiteral("9.9.9");
        edit(box)->clear();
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
        const int switches = ActionSequence::pick(r, 3);
        for (int i = 0; i < switches; ++i)
            window->findChild<QPushButton *>(QStringLiteral("BtnDiscountMode"))->click();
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

    QString memberCard(Rng &r)
    {
        press(QStringLiteral("会员卡"));
        const QString card = oneOf(r, QList<QString>{"8001", "9999", QString()});
        edit("MaskEdit1")->setText(card);
        QTest::keyClick(edit("MaskEdit1"), Qt::Key_Return);
        if (window->keypadShown())
            window->findChild<QPushButton *>(QStringLiteral("Key_Hide"))->click();
        return QStringLiteral("card ") + quoted(card);
    }

    QString cashier(Rng &r)
    {
        struct Move
        {
            int weight;
            std::function<QString(Rng &)> act;
        };
        const QList<Move> moves = {
            {25, [this](Rng &g) { return goodsButton(g); }},
            {15, [this](Rng &g) { return quickEntry(g); }},
            {8, [this](Rng &g) { return keypadBox(g, QStringLiteral("数  量"), "Edit9"); }},
            {5, [this](Rng &g) { return keypadBox(g, QStringLiteral("单  价"), "Edit8"); }},
            {7, [this](Rng &g) { return discount(g); }},
            {5, [this](Rng &g) { return selectLine(g); }},
            {4, [this](Rng &g) { return memberCard(g); }},
            {5, [this](Rng &) { press(QStringLiteral("单品作废")); return QStringLiteral("void line"); }},
            {2, [this](Rng &g) {
                 const bool yes = ActionSequence::chance(g, 70);
                 prompt.answers = {yes};
                 press(QStringLiteral("整单作废"));
                 prompt.answers.clear();
                 return QStringLiteral("void the bill: ") + (yes ? QStringLiteral("OK") : QStringLiteral("Cancel"));
             }},
            {4, [this](Rng &) { press(QStringLiteral("挂单/解挂")); return QStringLiteral("suspend/resume"); }},
            {3, [this](Rng &) {
                 window->findChild<QPushButton *>(QStringLiteral("BtnSwitchKind"))->click();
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
        QSqlQuery bills = Sql::exec(other, "select DH from XS_OutDepot_M where isFlag=0 and BCID=?", {Shift});
        while (bills.next())
            open << bills.value(0).toString();
        const QString bill = open.isEmpty() ? QString() : oneOf(r, open);
        const bool voidIt = !bill.isEmpty() && ActionSequence::chance(r, 50);
        return anotherWorkstationTakes(other, bill, voidIt, session.CurQiJian);
    }

    // Besides what every checkout keeps: the touch title is the bill's kind, and the keypad is
    // never left over an entry that has ended.
    QString touchShowsTheBill()
    {
        QStringList wrong;
        if (window->control<QLabel>(QStringLiteral("Label2"))->text() != window->bill().title())
            wrong << QStringLiteral("the title reads %1 on a %2").arg(window->control<QLabel>(QStringLiteral("Label2"))->text(), window->bill().title());
        return ::checkoutShowsTheBill(window->bill(), edit("DBEditEh3")->text(), prompt, db(), false, wrong);
    }

    void runSequences(quint64 firstSeed, int seeds, int steps)
    {
        for (const quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            SCOPED_TRACE(seed);
            ActionSequence sequence(seed);
            rng = &sequence.rng();
            open();
            StoreInvariants invariants(db());
            sequence.addAction(QStringLiteral("cashier"), 92, [this](Rng &r) {
                taken.clear();
                const QString done = cashier(r);
                return taken.isEmpty() ? done : done + u' ' + taken.join(u' ');
            });
            sequence.addAction(QStringLiteral("another workstation"), 8, [this](Rng &r) { return elsewhere(r); });
            sequence.addCheck(QStringLiteral("store"), [&invariants] { return invariants.check(); });
            sequence.addCheck(QStringLiteral("checkout"), [this] { return touchShowsTheBill(); });
            const bool clean = sequence.run(ActionSequence::steps(steps));
            window.reset();
            if (!clean)
                return;
        }
        EXPECT_GT(settledHere, 0) << "no run reached a settlement";
    }

    std::unique_ptr<TFM_SF_CP> window;
    PaymentDialogLayout layout;
    QSqlDatabase other;
    Rng *rng = nullptr;
    QStringList taken;
    int settledHere = 0;
};

TEST_P(TouchCheckoutActionSequenceTest, TouchButtonsAndKeypadKeepTheStoresRules)
{
    runSequences(3101, 2, 120);
}

INSTANTIATE_DB_TEST_SUITE(TouchCheckoutActionSequenceTest);
