/*
 * Gives settlement tests open till bills, a member card and helpers to settle bills and read back
 * what settlement wrote, on top of TillTest's store database. SetUp fills the SettlementContext
 * member that settle() and derived fixtures hand to TillSettlement. addBill writes an open header
 * (isFlag 0) with its lines and returns their total; request turns that total into a full cash
 * payment, and paidAsTyped replaces the payment with typed figures. The read helpers then query
 * db() for stock, card balances, journal counts and ledger rows.
 */
#pragma once

#include "TillFixture.h"
#include "pos/core/TillSettlement.h"

// Till bills written as the checkout leaves them (header and lines, open), a member card, and the
// settlement of a bill on the store connection.
class SettlementTest : public TillTest
{
protected:
    // Every header that addBillOn writes names this client.
    static inline const QString Client = QStringLiteral("散客");
    // addCard, addCounts and the card read helpers all use this one number, so these helpers
    // handle a single card per test.
    static inline const QString CardNo = QStringLiteral("M001");

    // One bill line as typed text; addBillOn parses quantity and price and writes their product as
    // the line amount, so quantity "2" at price "3" gives 6.
    struct BillLine
    {
        QString goods;
        QString category;
        QString quantity;
        QString price;
        QString kind = QString(); // XFType
    };

    void SetUp() override
    {
        TillTest::SetUp();
        if (IsSkipped())
            return;
        // The period and date match the QiJian and FDate that addBillOn writes on every header.
        context.period = QStringLiteral("202403");
        context.operatorName = QStringLiteral("张三");
        context.journalTime = QDateTime(QDate(2024, 3, 5), QTime(10, 30));
    }

    // The bill's total, as the checkout's amount box shows it.
    Decimal addBill(const QString &number, const QList<BillLine> &lines, bool isReturn = false)
    {
        return addBillOn(db(), number, lines, isReturn);
    }
    // Static and taking its connection, so a bill can be written on a connection other than db(),
    // such as a worker thread's own.
    static Decimal addBillOn(QSqlDatabase conn, const QString &number, const QList<BillLine> &lines, bool isReturn = false)
    {
        Sql::exec(conn,
                  "insert into XS_OutDepot_M(DH,FDate,QiJian,FCZY,FDepotNO,FClientNO,FType,isFlag) "
                  "values(?,'2024-03-05','202403','张三',?,?,?,0)",
                  {number, Warehouse, Client, isReturn ? QStringLiteral("POS退货") : QStringLiteral("POS销售")});
        Decimal total;
        // Sums the line amounts: one at 20 and two at 10 give 40.
        for (const BillLine &l : lines) {
            const Decimal amount = *Decimal::parse(l.quantity) * *Decimal::parse(l.price);
            total += amount;
            Sql::exec(conn,
                      "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE,FYSDJ,FZK,FJJ,FMemo,XFType) values(?,?,?,?,?,?,100,1,?,?)",
                      {number, l.goods, l.quantity, l.price, amount.toString(), l.price, l.category, l.kind});
        }
        return total;
    }

    // Writes the card row and returns it as a checkout would hold it after reading, so a request
    // can carry it; the id is read back from the row just written.
    AttachedCard addCard(const QString &storedValue, const QString &points = QStringLiteral("0"),
                         const QString &pointsFlag = QStringLiteral("启用"))
    {
        Sql::exec(db(),
                  "insert into ICCardMsg(CardNo,CardNNo,CardStat,HY_Name,isJF,isZK,isJC,isCZ,CZ_JinE,JF_FenShu) "
                  "values(?,'N001','启用','会员甲',?,'禁用','启用','启用',?,?)",
                  {CardNo, pointsFlag, storedValue, points});
        AttachedCard card;
        card.id = Sql::scalar(db(), "select id from ICCardMsg where CardNo=?", {CardNo});
        card.cardNo = CardNo;
        card.storedValue = *Decimal::parse(storedValue);
        card.points = *Decimal::parse(points);
        card.pointsFlag = pointsFlag;
        card.countFlag = QStringLiteral("启用");
        return card;
    }

    void addCounts(const QString &goods, const QString &counts)
    {
        // Each count is priced at 10, so "3" counts write FJE 30.
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values(?,?,?,10,1,?,?)",
                  {CardNo, goods, counts, (*Decimal::parse(counts) * 10).toString(), counts});
    }

    // Paid in cash in full unless the amounts say otherwise.
    static SettlementRequest request(const QString &number, Decimal total, bool isReturn = false)
    {
        SettlementRequest r;
        r.number = number;
        r.isReturn = isReturn;
        // Receivable, due, cash and tendered all equal the total, with no discount or change;
        // tests set cash and storedValue themselves to pay by other tenders.
        r.amounts.receivable = total;
        r.amounts.due = total;
        r.amounts.cash = total;
        r.amounts.tendered = total;
        return r;
    }

    // What the cashier typed into the payment; the totals follow from it.
    struct Typed
    {
        // Each figure is text that paidAsTyped parses with Decimal::parse.
        const char *discount, *cash, *storedValue, *bankCard, *change;
    };
    // A bill of one line of goods A1 for `amount` (below zero on a return), paid as typed.
    SettlementRequest paidAsTyped(const QString &number, const Decimal &amount, bool isReturn, const Typed &typed)
    {
        // On a return the quantity is -1 and the price is the amount's absolute value, so the line
        // comes to the signed amount: -15 gives -1 at 15.
        addBill(number, {{"A1", "0101", isReturn ? "-1" : "1", amount.abs().toString()}}, isReturn);
        SettlementRequest r = request(number, amount, isReturn);
        const auto read = [](const char *text) { return *Decimal::parse(QString::fromUtf8(text)); };
        PaymentAmounts &a = r.amounts;
        a.discount = read(typed.discount);
        // Due is receivable less discount, and tendered is the sum of the three tenders, with
        // change kept apart: receivable 50, discount 5, cash 30 and stored value 20 give due 45
        // and tendered 50, with change typed as 5.
        a.due = a.receivable - a.discount;
        a.cash = read(typed.cash);
        a.storedValue = read(typed.storedValue);
        a.bankCard = read(typed.bankCard);
        a.change = read(typed.change);
        a.tendered = a.cash + a.storedValue + a.bankCard;
        return r;
    }

    // Both connections are db(), so the card is settled on the store database itself.
    TillSettlement::Outcome settle(const SettlementRequest &r) { return TillSettlement(db(), db(), context).run(r); }
    // The ledger, stored-value and stock journal rows written so far.
    int moneyAndStockRows()
    {
        // A sum of zero means settlement wrote none of the three journals.
        return count("select count(*) from ShouKuan") + count("select count(*) from ICChuZhi") + count("select count(*) from JXCMX");
    }

    QString text(const QString &sql, const QVariantList &params = {})
    {
        // Reads the single value as a Decimal string, so amounts compare as text such as "60".
        return Decimal::fromVariant(Sql::scalar(db(), sql, params)).toString();
    }
    QString stockOf(const QString &goods) { return text("select FSL from NowDepot where Fincode=?", {goods}); }
    QString storedValue() { return text("select CZ_JinE from ICCardMsg where CardNo=?", {CardNo}); }
    QString points() { return text("select JF_FenShu from ICCardMsg where CardNo=?", {CardNo}); }
    QString countsOf(const QString &goods) { return text("select FSL from ICJiCi_N where Fincode=?", {goods}); }
    bool settled(const QString &number) { return count("select isFlag from XS_OutDepot_M where DH=?", {number}) == 1; }

    // FGroup and FJE of the bill's ledger rows, in the order written.
    QStringList ledgerOf(const QString &number)
    {
        // Only FGroup and FJE go into each entry, e.g. "应收 40"; ordering by id gives the order in
        // which the rows were written.
        QSqlQuery q = Sql::exec(db(), "select FGroup, FJE, FDanZi, FClientNO, FMemo from ShouKuan where FDH=? order by id", {number});
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u' ' + Decimal::fromVariant(q.value(1)).toString();
        return rows;
    }

    // Every TillSettlement that the fixture and its tests build gets this context; tests may
    // change fields such as points before settling.
    SettlementContext context;
};
