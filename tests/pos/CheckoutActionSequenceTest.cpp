#include "CheckoutFixture.h"
#include "CheckoutSequence.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/TillSettlement.h"
#include "pos/ui/TFM_SF.h"
#include "pos/ui/TFM_SK.h"
#include "pos/ui/TillLookUp.h"
#include "common/ui/DataGrid.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Rng = ActionSequence::Rng;

template <typename T>
const T &oneOf(Rng &rng, const QList<T> &items)
{
    return items.at(ActionSequence::pick(rng, int(items.size())));
}

// One thing of a kind the cashier may do now, with how often.
struct Move
{
    int weight;
    std::function<QString(Rng &)> act;
};

QString choose(Rng &rng, const QList<Move> &moves)
{
    int total = 0;
    for (const Move &m : moves)
        total += m.weight;
    int ticket = ActionSequence::pick(rng, total);
    for (const Move &m : moves) {
        if (ticket < m.weight)
            return m.act(rng);
        ticket -= m.weight;
    }
    return moves.constLast().act(rng);
}

QString quoted(const QString &text)
{
    return u'\'' + text + u'\'';
}

// The tender boxes with the keys that reach them.
const QList<std::pair<const char *, Qt::Key>> TenderKeys = {
    {"DBEditEh1", Qt::Key_F1}, {"DBEditEh6", Qt::Key_F2}, {"DBEditEh8", Qt::Key_F3},
    {"DBEditEh9", Qt::Key_F4}, {"DBEditEh10", Qt::Key_F5},
};

} // namespace

// The keyboard checkout and its payment dialog offscreen, driven through seeded runs of what a
// cashier does (scans, boxes, lines, bills, cards, count items, tenders, suspending and resuming,
// closing and reopening the checkout), while another workstation settles or voids the same bills
// and the back office switches promotions on and off. The store's rules are checked after every
// step, and so is what the checkout shows against what is stored: the bill, its card, and at
// "收款成功！" the bill, card and amounts settled.
class CheckoutActionSequenceTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        addStockGoods({"A1", "10", "0101", "6901000000011", "KL", "启用", "90"}, "2", "40");
        addStockGoods({"A2", "25.5", "0101", "6901000000028", "MB"}, "20", "6");
        Goods service{"S1", "8", "0201", {}, "FW", "禁用"};
        service.priceEditable = QStringLiteral("禁用");
        addGoods(service);
        addGoods({"S2", "3.3", "0201", {}, "PG"});

        Card counted{"8001", "启用", "启用", "85"};
        counted.countFlag = QStringLiteral("启用");
        addCard(counted);
        // Count items of 8001: plenty of one, few of the other.
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo, Fincode, FSL, FDJ, FJJ, FJE, FCBJE) values "
                        "('8001', 'S1', 500, 8, 1, 4000, 500), ('8001', 'S2', 2, 3.3, 1, 6.6, 2)");
        Card withPassword{"8002"};
        withPassword.password = QStringLiteral("123");
        addCard(withPassword);
        addCard({"8003", "禁用"});
        Sql::exec(db(), "update ICCardMsg set CZ_JinE=200, JF_FenShu=30, isJF='启用' where CardNo in ('8001', '8002')");

        // A store-wide discount, a rate an older back office let through, and a special price.
        addScheme("CX901", "全场折扣", "85", 5, true);
        addScheme("CX902", "全场折扣", "-50", 1, false);
        addScheme("CX903", "特价促销", {}, 3, false);
        Sql::exec(db(), "insert into CuXiao_D(CXBH, Fincode, FTeJia, FXLFangShi, FXL_GSL) values ('CX903', 'A1', 6, '每单限量', 2)");

        for (const auto &[name, value] :
             {std::pair{"ZK_ZKGuZe", "折扣低者优先"}, {"ZK_ZKL", "50"}, {"CG_FuKuCun", "开启"}, {"XS_DChengBen", "启用"},
              {"QT_SSWR", "四舍五入到分"}, {"SK_CZ", "启用"}, {"SK_YH", "启用"}, {"SK_PJ", "启用"}, {"SK_QT", "启用"},
              {"JF_GuiZe", "自动计算"}, {"JF_GongShi", "0.1"}})
            settings.setText(QString::fromUtf8(name), QString::fromUtf8(value));
        other = database().openAnother(QStringLiteral("another-workstation"));
    }

    void TearDown() override
    {
        dialog.reset();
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

    void addScheme(const QString &number, const QString &type, const QVariant &rate, int priority, bool enabled)
    {
        const QDate today = serverNow(db()).date();
        Sql::exec(db(),
                  "insert into CuXiao(CXBH, CXType, CXName, ZKL, YXJiBie, sDate, eDate, sTime, eTime, sWeek1, sWeek2, "
                  "sWeek3, sWeek4, sWeek5, sWeek6, sWeek7, isQY, FDuiXiang) "
                  "values (?, ?, '促销', ?, ?, ?, ?, '00:00:00', '23:59:59', 1, 1, 1, 1, 1, 1, 1, ?, '全部客户')",
                  {number, type, rate, priority, SqlDates::dateText(today.addDays(-1)), SqlDates::dateText(today.addDays(1)),
                   int(enabled)});
    }

    // The checkout as the main window shows it (the one before closed first), with the payment
    // dialog, the goods list, the count-item list and the suspended-bill list answering as the
    // cashier picks in them.
    void open()
    {
        lookUp = nullptr;
        window.reset();
        window = std::make_unique<TFM_SF>(*data, settings);
        window->runAction = [this](const QString &name) { return listPicked(name); };
        window->layoutPaymentDialog = [this](bool countRow) { layout = LayoutPaymentDialog(settings, countRow); };
        window->openPayment = [this](CheckoutScreen &screen) { openPayment(screen); };
        // The real count-item list: the cashier picks an item or closes it.
        lookUp = new TillLookUp(*data, settings, window.get());
        window->openCountBalances = [this](const QString &cardNo) { pickCountItem(*lookUp, cardNo, *rng, taken); };
        ASSERT_TRUE(window->prepare());
        window->show();
        activate(window.get());
    }

    static void activate(QWidget *w)
    {
        QApplication::setActiveWindow(w);
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }

    bool listPicked(const QString &name)
    {
        if (name == QStringLiteral("A_Goods") && ActionSequence::chance(*rng, 70)) {
            const QString code = oneOf(*rng, QList<QString>{"A1", "A2", "S1", "S2"});
            window->bill().addGoods(code);
            taken << QStringLiteral("(goods list: %1)").arg(code);
        } else if (name == QStringLiteral("A_GuaDanJieGua")) {
            QStringList open;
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

    void openPayment(CheckoutScreen &screen)
    {
        payingBill = window->bill().billNo();
        cardShown = edit("DBEditEh6")->text();
        if (!payingBill.isEmpty() && edit("DBEditEh1")->text() != payingBill)
            broken << QStringLiteral("the payment opens over %1 while the checkout shows %2").arg(payingBill, edit("DBEditEh1")->text());
        dialog = std::make_unique<TFM_SK>(*data, settings, session, screen, window.get());
        dialog->applyLayout(layout);
        dialog->show();
        activate(dialog.get());
        QApplication::processEvents();
        if (const QString wrong = paymentOffersTheBill(db(), payingBill, *dialog); !wrong.isEmpty())
            broken << wrong;
    }

    QLineEdit *edit(const char *name) const { return window->control<QLineEdit>(QString::fromLatin1(name)); }
    bool panelShown() const { return window->control(QStringLiteral("Panel11"))->isVisible(); }
    void key(QWidget *target, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(k), modifiers);
        QApplication::processEvents();
    }
    void checkoutKey(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { key(edit("Edit1"), k, modifiers); }
    // Typed as keys: a box's validator drops what it does not take, as it would from a keyboard.
    void typeInto(QLineEdit *box, const QString &text, int finish = Qt::Key_Return)
    {
        if (!box->hasFocus())
            box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        for (const QChar c : text) {
            // Characters beyond ASCII (full-width digits, 元) come as text of an unknown key.
            if (c.unicode() < 0x80)
                QTest::keyClick(box, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        key(box, finish);
    }

    // ---- the cashier at the checkout ----

    QString scan(Rng &r)
    {
        static const QStringList texts = {"A1", "a1", "6901000000011", "A2", "6901000000028", "S1", "S2", "KL", "pg",
                                          "FW", " A1 ", "NOPE", "6909999999999", QString()};
        const QString text = oneOf(r, texts);
        typeInto(edit("Edit1"), text);
        return QStringLiteral("scan ") + quoted(text);
    }

    QString boxText(Rng &r)
    {
        return ActionSequence::chance(r, 15) ? QStringLiteral("6901000000028") : numberLikeText(r);
    }

    QString lineBox(Rng &r, int functionKey, const char *box, const char *what)
    {
        checkoutKey(functionKey);
        if (!panelShown())
            return QStringLiteral("%1 (no panel)").arg(QString::fromLatin1(what));
        const QString text = boxText(r);
        const bool escape = ActionSequence::chance(r, 10);
        typeInto(edit(box), text, escape ? Qt::Key_Escape : Qt::Key_Return);
        return QStringLiteral("%1 %2%3").arg(QString::fromLatin1(what), quoted(text), escape ? QStringLiteral(" Esc") : QString());
    }

    QString discount(Rng &r)
    {
        checkoutKey(Qt::Key_F7);
        const bool whole = panelShown() && ActionSequence::chance(r, 40);
        if (whole)
            key(edit("Edit7"), Qt::Key_F7);
        if (!panelShown())
            return QStringLiteral("discount (no panel)");
        const QString text = ActionSequence::chance(r, 60) ? QString::number(40 + ActionSequence::pick(r, 70)) : boxText(r);
        typeInto(edit("Edit7"), text);
        return QStringLiteral("%1 discount %2").arg(whole ? QStringLiteral("bill") : QStringLiteral("line"), quoted(text));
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
        const auto swiped = qScopeGuard([this, bill] {
            if (window->bill().billNo() == bill)
                cards.swiped(db(), bill, edit("DBEditEh6")->text());
        });
        checkoutKey(Qt::Key_F8);
        const QString card = given.isEmpty() ? oneOf(r, QList<QString>{"8001", "8002", "8003", "9999", QString(), "80011"}) : given;
        typeInto(edit("MaskEdit1"), card);
        QString said = QStringLiteral("card ") + quoted(card);
        if (panelShown() && edit("MaskEdit2")->hasFocus()) {
            const QString password = ActionSequence::chance(r, 70) ? QStringLiteral("123") : QStringLiteral("000");
            typeInto(edit("MaskEdit2"), password);
            said += QStringLiteral(" password ") + quoted(password);
        }
        if (panelShown())
            checkoutKey(Qt::Key_Escape);
        return said;
    }

    // Esc: a bill with lines asks to suspend or void it (or stay); the checkout closes, and the
    // cashier opens it again from the main window.
    QString closeAndReopen(Rng &r)
    {
        const LeaveAnswer answer = leaveAnswer(r);
        prompt.choices = {answer.choice};
        if (panelShown())
            checkoutKey(Qt::Key_Escape);
        checkoutKey(Qt::Key_Escape);
        prompt.choices.clear();
        if (window->isVisible())
            return QStringLiteral("close the checkout: stays");
        open();
        return QStringLiteral("close the checkout (%1) and open it again").arg(answer.said);
    }

    QString cashier(Rng &r)
    {
        static const QList<std::tuple<int, int, Qt::KeyboardModifiers, const char *>> keys = {
            {2, Qt::Key_X, Qt::ControlModifier, "new sale"},     {2, Qt::Key_T, Qt::ControlModifier, "new return"},
            {3, Qt::Key_Delete, Qt::NoModifier, "delete line"},  {6, Qt::Key_PageUp, Qt::NoModifier, "suspend/resume"},
            {2, Qt::Key_Left, Qt::ControlModifier, "prior bill"}, {2, Qt::Key_Right, Qt::ControlModifier, "next bill"},
            {9, Qt::Key_F1, Qt::NoModifier, "pay"},          {3, Qt::Key_F4, Qt::NoModifier, "count items"},
        };
        QList<Move> moves = {
            {30, [this](Rng &g) { return scan(g); }},
            {10, [this](Rng &g) { return lineBox(g, Qt::Key_F6, "Edit6", "quantity"); }},
            {6, [this](Rng &g) { return lineBox(g, Qt::Key_F5, "Edit5", "price"); }},
            {7, [this](Rng &g) { return discount(g); }},
            {5, [this](Rng &g) { return selectLine(g); }},
            {8, [this](Rng &g) { return memberCard(g); }},
            {3, [this](Rng &g) { return closeAndReopen(g); }},
            // A member with a count card: the card, its count items, and now and then the member
            // steps aside (挂单) to come back later.
            {6, [this](Rng &g) {
                 QString said = memberCard(g, QStringLiteral("8001"));
                 checkoutKey(Qt::Key_F4);
                 said += QStringLiteral(", count items");
                 if (ActionSequence::chance(g, 50)) {
                     checkoutKey(Qt::Key_PageUp);
                     said += QStringLiteral(", suspend/resume");
                 }
                 return said;
             }},
            {2, [this](Rng &g) {
                 const bool yes = ActionSequence::chance(g, 70);
                 prompt.answers = {yes};
                 checkoutKey(Qt::Key_F9);
                 prompt.answers.clear();
                 return QStringLiteral("void the bill: ") + (yes ? QStringLiteral("OK") : QStringLiteral("Cancel"));
             }},
        };
        for (const auto &[weight, k, modifiers, name] : keys) {
            moves.append({weight, [this, k = k, modifiers = modifiers, name = name](Rng &) {
                              checkoutKey(k, modifiers);
                              return QString::fromUtf8(name);
                          }});
        }
        return choose(r, moves);
    }

    // ---- the cashier in the payment dialog ----

    QLineEdit *paymentBox(const char *name) const { return dialog->box(QString::fromLatin1(name)); }
    // Keys go where the cursor is, as on a keyboard.
    QWidget *paymentFocus() const
    {
        QWidget *focused = QApplication::focusWidget();
        return focused && dialog->isAncestorOf(focused) ? focused : dialog.get();
    }
    void paymentKey(int k) { key(paymentFocus(), k); }
    Decimal shownAmount(const char *name) const { return Decimal::parse(paymentBox(name)->text()).value_or(Decimal()); }

    // What a cashier types into a tender: the rest of the amount due, nothing, some other amount
    // (also one against the bill's sign) or no number at all.
    QString tenderText(Rng &r, const char *box)
    {
        Decimal others;
        for (const auto &[name, k] : TenderKeys) {
            if (qstrcmp(name, box) != 0)
                others += shownAmount(name);
        }
        const Decimal rest = shownAmount("DBEditEh3") - others;
        switch (ActionSequence::pick(r, 10)) {
        case 0: case 1: case 2: case 3: return rest.toString();
        case 4: return (rest + Decimal(ActionSequence::pick(r, 100))).toString();
        case 5: return QStringLiteral("0");
        case 6: case 7: return (-rest).toString();
        default: return numberLikeText(r);
        }
    }

    // The key of one of the tenders shown (from the `from`th on): the box the cursor went to, or
    // nothing when it went elsewhere (a box whose amount was refused keeps it until corrected).
    QLineEdit *pressTender(Rng &r, qsizetype from, QString &which)
    {
        QList<std::pair<const char *, Qt::Key>> shown;
        for (const auto &tender : TenderKeys.mid(from)) {
            if (!paymentBox(tender.first)->isHidden())
                shown << tender;
        }
        const auto &[box, k] = oneOf(r, shown);
        which = QString::fromLatin1(box);
        paymentKey(k);
        auto *at = qobject_cast<QLineEdit *>(paymentFocus());
        return at && !at->isReadOnly() ? at : nullptr;
    }

    // The tender's key, then typing where the cursor went.
    QString tender(Rng &r)
    {
        QString which;
        QLineEdit *at = pressTender(r, 0, which);
        if (!at)
            return QStringLiteral("tender key of %1 (the cursor is elsewhere)").arg(which);
        const QString text = tenderText(r, at->objectName().toLatin1().constData());
        typeInto(at, text);
        return QStringLiteral("tender %1 %2").arg(at->objectName(), quoted(text));
    }

    // The amount due by one tender other than cash, the cash box emptied first; now and then more
    // than is due, as a card slip is mistyped.
    QString wholeBy(Rng &r)
    {
        paymentKey(Qt::Key_F1);
        if (auto *cash = qobject_cast<QLineEdit *>(paymentFocus()); cash && cash == paymentBox("DBEditEh1"))
            typeInto(cash, QStringLiteral("0"));
        QString which;
        QLineEdit *at = pressTender(r, 1, which);
        if (!at)
            return QStringLiteral("all by %1 (the cursor is elsewhere)").arg(which);
        const Decimal due = shownAmount("DBEditEh3") - shownAmount("DBEditEh11");
        const Decimal amount = ActionSequence::chance(r, 50) ? due : due + Decimal(1 + ActionSequence::pick(r, 20));
        typeInto(at, amount.toString());
        return QStringLiteral("all by %1 %2").arg(at->objectName(), amount.toString());
    }

    QString payment(Rng &r)
    {
        const QList<Move> moves = {
            {12, [this](Rng &g) { return tender(g); }},
            {10, [this](Rng &g) { return wholeBy(g); }},
            {2, [this](Rng &g) {
                 paymentKey(Qt::Key_F6);
                 auto *at = qobject_cast<QLineEdit *>(paymentFocus());
                 if (!at)
                     return QStringLiteral("discount key (the cursor is elsewhere)");
                 // A discount, one against the bill's sign, or what is no amount.
                 const int kind = ActionSequence::pick(g, 3);
                 const QString text = kind == 0 ? plainNumberText(g, 20)
                     : kind == 1                ? QStringLiteral("-") + plainNumberText(g, 20)
                                                : numberLikeText(g);
                 typeInto(at, text);
                 return QStringLiteral("payment discount into %1 %2").arg(at->objectName(), quoted(text));
             }},
            {8, [this](Rng &) {
                 paymentKey(Qt::Key_F8);
                 return QStringLiteral("settle (F8)");
             }},
            {2, [this](Rng &) {
                 paymentKey(Qt::Key_Escape);
                 return QStringLiteral("close the payment (Esc)");
             }},
        };
        const qsizetype saidBefore = prompt.messages.size();
        const QString done = choose(r, moves);
        QApplication::processEvents();
        if (!dialog->isVisible())
            paymentClosed(saidBefore);
        return done;
    }

    // The dialog is gone, as its exec() would return: when it said "收款成功！", the bill, the card
    // and the amounts it showed are what was stored.
    void paymentClosed(qsizetype saidBefore)
    {
        const bool settled = prompt.texts().mid(saidBefore).contains(TillSettlement::SettledMessage);
        if (settled) {
            if (const QString wrong = settledAsShown(db(), payingBill, cardShown, *dialog); !wrong.isEmpty())
                broken << wrong;
        }
        dialog.reset();
        activate(window.get());
    }

    // ---- another workstation and the back office ----

    QString currentOrOpenBill(Rng &r)
    {
        QStringList open;
        QSqlQuery bills = Sql::exec(other, "select DH from XS_OutDepot_M where isFlag=0 and BCID=?", {Shift});
        while (bills.next())
            open << bills.value(0).toString();
        const QString current = window->bill().billNo();
        if (!current.isEmpty() && (open.isEmpty() || ActionSequence::chance(r, 40)))
            return current;
        return open.isEmpty() ? QString() : oneOf(r, open);
    }

    QString elsewhere(Rng &r)
    {
        const QString bill = currentOrOpenBill(r);
        const bool voidIt = !bill.isEmpty() && ActionSequence::chance(r, 50);
        return anotherWorkstationTakes(other, bill, voidIt, session.CurQiJian);
    }

    QString backOffice(Rng &r)
    {
        const QString scheme = oneOf(r, QList<QString>{"CX901", "CX902", "CX903"});
        Sql::exec(other, "update CuXiao set isQY=1-isQY where CXBH=?", {scheme});
        return QStringLiteral("the back office switches ") + scheme;
    }

    // ---- what the checkout shows ----

    // The checkout shows the bill as stored: no line edit left half done, the amount box the sum
    // of the lines (0 for none), and, while the bill is still open, the lines the store holds.
    QString checkoutShowsTheBill()
    {
        QStringList wrong = std::exchange(broken, {});
        if (!dialog) {
            if (const QString card = cards.check(db(), window->bill().billNo(), edit("DBEditEh6")->text()); !card.isEmpty())
                wrong << card;
        }
        return ::checkoutShowsTheBill(window->bill(), edit("DBEditEh3")->text(), prompt, db(), dialog != nullptr, wrong);
    }

    void runSequences(quint64 firstSeed, int seeds, int steps)
    {
        for (const quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            SCOPED_TRACE(seed);
            ActionSequence sequence(seed);
            rng = &sequence.rng();
            open();
            StoreInvariants invariants(db());
            CountsFollowTillBills counts(db());
            sequence.addAction(QStringLiteral("cashier"), 90, [this](Rng &r) {
                taken.clear();
                const QString billBefore = window->bill().billNo();
                openBefore.take(db(), Shift);
                const QString done = dialog ? payment(r) : cashier(r);
                // The payment is modal: once it shows, the keyboard is its own.
                if (dialog && QApplication::activeWindow() != dialog.get())
                    activate(dialog.get());
                if (const QString wrong = openBefore.arrivedAt(db(), billBefore, window->bill().billNo()); !wrong.isEmpty())
                    broken << wrong;
                return taken.isEmpty() ? done : done + u' ' + taken.join(u' ');
            });
            sequence.addAction(QStringLiteral("another workstation"), 4, [this](Rng &r) { return elsewhere(r); });
            sequence.addAction(QStringLiteral("back office"), 4, [this](Rng &r) { return backOffice(r); });
            sequence.addCheck(QStringLiteral("store"), [&invariants] { return invariants.check(); });
            sequence.addCheck(QStringLiteral("counts"), [&counts] { return counts.check(); });
            sequence.addCheck(QStringLiteral("checkout"), [this] { return checkoutShowsTheBill(); });
            const bool clean = sequence.run(ActionSequence::steps(steps));
            dialog.reset();
            lookUp = nullptr;
            window.reset();
            if (!clean)
                return;
        }
    }

    std::unique_ptr<TFM_SF> window;
    std::unique_ptr<TFM_SK> dialog;
    TillLookUp *lookUp = nullptr; // a child of the checkout
    PaymentDialogLayout layout;
    QString payingBill;
    QString cardShown; // the checkout's card box as the payment opened
    CardsOfBills cards; // over all seeds: they share the store
    OpenBillsBefore openBefore;
    QSqlDatabase other;
    Rng *rng = nullptr;
    QStringList taken;  // what the lists picked during a step
    QStringList broken; // what a step found wrong in what was shown
};

TEST_P(CheckoutActionSequenceTest, CheckoutAndPaymentKeepTheStoresRules)
{
    runSequences(2701, 3, 200);
}

INSTANTIATE_DB_TEST_SUITE(CheckoutActionSequenceTest);
