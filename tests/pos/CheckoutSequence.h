#pragma once

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "pos/core/CheckoutBill.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/TillSettlement.h"
#include "common/ui/DataGrid.h"
#include "pos/ui/TFM_SK.h"
#include "pos/ui/TillLookUp.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/RecordingPrompt.h"

#include <QHash>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <optional>

// What the action sequences over the till's checkouts share.

// The card the bill names, as the settlement wants it: read on the store connection, or nothing
// when the bill names none.
inline std::optional<AttachedCard> cardOfBill(QSqlDatabase db, const QString &bill)
{
    const QString cardNo = Sql::scalar(db, "select FCardNo from XS_OutDepot_M where DH=?", {bill}).toString().trimmed();
    if (cardNo.isEmpty())
        return std::nullopt;
    QSqlQuery row = Sql::exec(db, "select id, CZ_JinE, JF_FenShu, isJF, isJC from ICCardMsg where CardNo=?", {cardNo});
    if (!row.next())
        return std::nullopt;
    AttachedCard card;
    card.id = row.value(0);
    card.cardNo = cardNo;
    card.storedValue = Decimal::fromVariant(row.value(1));
    card.points = Decimal::fromVariant(row.value(2));
    card.pointsFlag = row.value(3).toString().trimmed();
    card.countFlag = row.value(4).toString().trimmed();
    return card;
}

// The sum of the bill's count-card lines as stored: what its payment takes by count.
inline Decimal countLinesOf(QSqlDatabase db, const QString &bill)
{
    return Decimal::fromVariant(
        Sql::scalar(db, "select coalesce(sum(FJE),0) from XS_OutDepot_D where DH=? and XFType=?", {bill, CheckoutBill::CountItems}));
}

// The count-item list as a cashier answers it: an item picked (Enter on its row) most of the
// time, else closed; what was picked is added to `taken`.
inline void pickCountItem(TillLookUp &lookUp, const QString &cardNo, ActionSequence::Rng &rng, QStringList &taken)
{
    QTimer::singleShot(0, &lookUp, [&lookUp, &rng, &taken] {
        DataSet *items = lookUp.countItems();
        if (items->isOpen() && !items->isEmpty() && ActionSequence::chance(rng, 80)) {
            items->setCurrentRow(ActionSequence::pick(rng, items->rowCount()));
            taken << QStringLiteral("(count items: %1)").arg(items->text(QStringLiteral("Fincode")));
            QTest::keyClick(lookUp.itemGrid()->view(), Qt::Key_Return);
        }
        if (lookUp.isVisible())
            lookUp.reject();
    });
    lookUp.showCountItems(cardNo);
}

// How a cashier answers the question on leaving a bill with lines (挂单, 作废 or 取消), and the
// words for it.
struct LeaveAnswer
{
    std::optional<int> choice;
    QString said;
};
inline LeaveAnswer leaveAnswer(ActionSequence::Rng &rng)
{
    switch (ActionSequence::pick(rng, 4)) {
    case 2:
        return {1, QStringLiteral("作废")};
    case 3:
        return {std::nullopt, QStringLiteral("nothing to ask or 取消")};
    default:
        return {0, QStringLiteral("挂单")};
    }
}

// The payment dialog's boxes and the header columns they show.
inline const QList<std::pair<const char *, const char *>> PaymentBoxes = {
    {"DBEditEh4", "YS_JE"}, {"DBEditEh5", "YH_JE"}, {"DBEditEh3", "FJE"},  {"DBEditEh1", "SJXJ_JE"},
    {"DBEditEh6", "CZ_JE"}, {"DBEditEh8", "XY_JE"}, {"DBEditEh9", "PJ_JE"}, {"DBEditEh10", "QT_JE"},
    {"DBEditEh11", "JC_JE"}, {"DBEditEh7", "SK_JE"}, {"DBEditEh2", "ZhaoLing"},
};

// What a payment dialog offers as it opens over a bill: the count amount is the sum of the bill's
// count lines, whatever the checkout did before (suspended, resumed, closed and reopened), and the
// count row shows when there are any.
inline QString paymentOffersTheBill(QSqlDatabase db, const QString &bill, const TFM_SK &dialog)
{
    const Decimal counts = countLinesOf(db, bill);
    const QLineEdit *box = dialog.box(PaymentDialogLayout::CountBox);
    QStringList wrong;
    if (Decimal::parse(box->text()).value_or(Decimal()) != counts)
        wrong << QStringLiteral("the payment of %1 offers 计次 '%2'; its count lines sum to %3").arg(bill, box->text(), counts.toString());
    if (!counts.isZero() && box->isHidden())
        wrong << QStringLiteral("the payment of %1 hides the count row of count lines summing to %2").arg(bill, counts.toString());
    return wrong.join(u'\n');
}

// Once a payment said "收款成功！": the bill the checkout showed is the one settled, it names the
// card the checkout showed and so does every card movement of it, and it holds the amounts the
// dialog showed at that moment.
inline QString settledAsShown(QSqlDatabase db, const QString &bill, const QString &cardShown, const TFM_SK &dialog)
{
    QStringList wrong;
    QSqlQuery header = Sql::exec(db, "select isFlag, FCardNo from XS_OutDepot_M where DH=?", {bill});
    if (!header.next() || header.value(0).toInt() != 1)
        return QStringLiteral("%1 was said settled but is not").arg(bill);
    const QString cardStored = header.value(1).toString().trimmed();
    if (cardStored != cardShown)
        wrong << QStringLiteral("%1 settled showing card '%2'; it names '%3'").arg(bill, cardShown, cardStored);
    QSqlQuery moves = Sql::exec(db, "select 'ICChuZhi', FCardNo from ICChuZhi where DH=? union all "
                                    "select 'ICJiFen', FCardNo from ICJiFen where DH=?",
                                {bill, bill});
    while (moves.next()) {
        if (moves.value(1).toString().trimmed() != cardShown)
            wrong << QStringLiteral("%1 of %2 names card '%3', the checkout showed '%4'")
                         .arg(moves.value(0).toString(), bill, moves.value(1).toString(), cardShown);
    }
    for (const auto &[box, column] : PaymentBoxes) {
        const QString shown = dialog.box(QString::fromLatin1(box))->text();
        const Decimal stored = Decimal::fromVariant(
            Sql::scalar(db, QStringLiteral("select %1 from XS_OutDepot_M where DH=?").arg(QString::fromLatin1(column)), {bill}));
        if (stored != Decimal::parse(shown).value_or(Decimal()))
            wrong << QStringLiteral("%1 settled with %2 shown as '%3', stored as %4").arg(bill, QString::fromLatin1(column), shown, stored.toString());
    }
    return wrong.join(u'\n');
}

// The card a checkout swiped onto each bill: a bill shows that card whenever it is the checkout's
// bill again (suspended and resumed, browsed to, the checkout closed and reopened), and no card
// swiped on another bill. Bills are told apart by their row ids: the number of a bill voided is
// given to the next one.
class CardsOfBills
{
public:
    // After a swipe that left the checkout on the same bill: the bill now carries the card shown.
    void swiped(QSqlDatabase db, const QString &bill, const QString &cardShown)
    {
        if (const QVariant id = openBill(db, bill); id.isValid())
            m_cards.insert(id.toLongLong(), cardShown);
    }
    QString check(QSqlDatabase db, const QString &bill, const QString &cardShown) const
    {
        const QVariant id = openBill(db, bill);
        if (!id.isValid())
            return {};
        const QString expected = m_cards.value(id.toLongLong());
        if (cardShown == expected)
            return {};
        return QStringLiteral("%1 shows card '%2'; the card swiped on it is '%3'").arg(bill, cardShown, expected);
    }

private:
    static QVariant openBill(QSqlDatabase db, const QString &bill)
    {
        if (bill.isEmpty())
            return {};
        QSqlQuery row = Sql::exec(db, "select id from XS_OutDepot_M where DH=? and isFlag=0", {bill});
        return row.next() ? row.value(0) : QVariant();
    }

    QHash<qlonglong, QString> m_cards;
};

// Arriving at a bill (resuming it, browsing to it, reopening the checkout) never changes it: the
// bills open before a step, as stored, to compare the bill the step arrived at with.
class OpenBillsBefore
{
public:
    void take(QSqlDatabase db, const QString &shift)
    {
        m_rows.clear();
        QSqlQuery bills = Sql::exec(db, "select DH from XS_OutDepot_M where isFlag=0 and BCID=?", {shift});
        while (bills.next())
            m_rows.insert(bills.value(0).toString(), rowsOf(db, bills.value(0).toString()));
    }
    // Empty when the step stayed on its bill, made a new one, or left the one it reached as it was.
    QString arrivedAt(QSqlDatabase db, const QString &before, const QString &after) const
    {
        if (after.isEmpty() || after == before || !m_rows.contains(after))
            return {};
        const QString now = rowsOf(db, after);
        if (now == m_rows.value(after))
            return {};
        return QStringLiteral("arriving at %1 changed it from\n%2\nto\n%3").arg(after, m_rows.value(after), now);
    }

private:
    static QString rowsOf(QSqlDatabase db, const QString &bill)
    {
        QStringList rows;
        const auto add = [&rows](QSqlQuery &q) {
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
                rows << values.join(u'|');
            }
        };
        QSqlQuery header = Sql::exec(db, "select * from XS_OutDepot_M where DH=?", {bill});
        add(header);
        QSqlQuery lines = Sql::exec(db, "select * from XS_OutDepot_D where DH=? order by id", {bill});
        add(lines);
        return rows.join(u'\n');
    }

    QHash<QString, QString> m_rows;
};

// Count balances per card and item move only with the count lines of the till bills settled
// meanwhile that name the card: nothing else moves counts in a checkout's sequence.
class CountsFollowTillBills
{
public:
    explicit CountsFollowTillBills(QSqlDatabase db)
        : m_db(db)
        , m_gaps(gaps())
    {
    }
    QString check() const
    {
        const QHash<QString, Decimal> now = gaps();
        QStringList keys = now.keys() + m_gaps.keys();
        keys.removeDuplicates();
        keys.sort();
        QStringList wrong;
        for (const QString &key : keys) {
            if (now.value(key) != m_gaps.value(key))
                wrong << QStringLiteral("counts of %1 moved by %2 beyond the settled bills' count lines")
                             .arg(key, (now.value(key) - m_gaps.value(key)).toString());
        }
        return wrong.join(u'\n');
    }

private:
    // Per card and item: its balance plus the count lines settled on it.
    QHash<QString, Decimal> gaps() const
    {
        QHash<QString, Decimal> result;
        QSqlQuery balances = Sql::exec(m_db, "select FCardNo, Fincode, FSL from ICJiCi_N");
        while (balances.next())
            result[balances.value(0).toString().trimmed() + u'/' + balances.value(1).toString()] += Decimal::fromVariant(balances.value(2));
        QSqlQuery used = Sql::exec(m_db, "select h.FCardNo, d.Fincode, sum(d.FSL) from XS_OutDepot_D d "
                                         "join XS_OutDepot_M h on h.DH=d.DH where h.isFlag=1 and d.XFType=? "
                                         "group by h.FCardNo, d.Fincode",
                                   {CheckoutBill::CountItems});
        while (used.next())
            result[used.value(0).toString().trimmed() + u'/' + used.value(1).toString()] += Decimal::fromVariant(used.value(2));
        for (auto it = result.begin(); it != result.end();)
            it = it.value().isZero() ? result.erase(it) : std::next(it);
        return result;
    }

    QSqlDatabase m_db;
    QHash<QString, Decimal> m_gaps;
};

// Another workstation of the same shift voids the open bill, or settles it for the sum of its
// lines, on the card it names, its count lines by count and the rest in cash, while a checkout may
// still hold it; what it did.
inline QString anotherWorkstationTakes(QSqlDatabase other, const QString &bill, bool voidIt, const QString &period)
{
    if (bill.isEmpty())
        return QStringLiteral("another workstation finds no bill");
    if (voidIt) {
        TransactionGuard tx(other);
        if (Sql::execAffected(other, "delete from XS_OutDepot_M where DH=? and isFlag=0", {bill}) == 1)
            Sql::exec(other, "delete from XS_OutDepot_D where DH=?", {bill});
        tx.commit();
        return QStringLiteral("another workstation voids ") + bill;
    }
    const Decimal total = Decimal::fromVariant(Sql::scalar(other, "select sum(FJE) from XS_OutDepot_D where DH=?", {bill}));
    SettlementRequest request;
    request.number = bill;
    request.isReturn = Sql::scalar(other, "select FType from XS_OutDepot_M where DH=?", {bill}).toString() == QStringLiteral("POS退货");
    request.amounts.receivable = request.amounts.due = request.amounts.tendered = total;
    request.amounts.countCard = countLinesOf(other, bill);
    request.amounts.cash = total - request.amounts.countCard;
    request.card = cardOfBill(other, bill);
    SettlementContext context;
    context.period = period;
    context.operatorName = QStringLiteral("李四");
    const TillSettlement::Outcome outcome = TillSettlement(other, other, context).run(request);
    return QStringLiteral("another workstation settles %1 for %2: %3").arg(bill, total.toString(), outcome.messages.join(u' '));
}

// What an action sequence checks a checkout shows after every step: nothing said inside a
// transaction, no line edit left half done, and, while its bill is still open and no payment
// dialog stands over it, the amount box the sum of the lines (0 for none) and the lines the store
// holds. The prompt's messages are taken. Empty when all holds.
inline QString checkoutShowsTheBill(CheckoutBill &bill, const QString &amountShown, RecordingPrompt &prompt, QSqlDatabase db,
                                    bool paying, QStringList wrong = {})
{
    const auto quoted = [](const QString &text) { return u'\'' + text + u'\''; };
    for (const RecordingPrompt::Message &m : std::as_const(prompt.messages)) {
        if (m.insideTransaction)
            wrong << QStringLiteral("said inside a transaction: ") + m.text;
    }
    prompt.messages.clear();
    if (bill.lines().isEditing())
        wrong << QStringLiteral("a line edit is left pending: ") + bill.lines().text(QStringLiteral("FSL"));
    if (paying || bill.billNo().isEmpty())
        return wrong.join(u'\n');
    const bool open = Sql::scalar(db, "select count(*) from XS_OutDepot_M where DH=? and isFlag=0", {bill.billNo()}).toInt() == 1;
    if (open) {
        const Decimal lines = bill.lines().sum(QStringLiteral("FJE"));
        const Decimal stored = Decimal::fromVariant(Sql::scalar(db, "select sum(FJE) from XS_OutDepot_D where DH=?", {bill.billNo()}));
        const int storedLines = Sql::scalar(db, "select count(*) from XS_OutDepot_D where DH=?", {bill.billNo()}).toInt();
        if (amountShown != lines.toString() || lines != stored || storedLines != bill.lines().rowCount())
            wrong << QStringLiteral("%1 shows %2 for %3 lines summing to %4; the store holds %5 lines summing to %6")
                         .arg(bill.billNo(), quoted(amountShown))
                         .arg(bill.lines().rowCount())
                         .arg(lines.toString())
                         .arg(storedLines)
                         .arg(stored.toString());
    }
    return wrong.join(u'\n');
}
