/*
 * Tests the ledger rows that each LedgerKind gives and where postLedger writes them. ledgerRows
 * and bookOf are checked as pure functions: rows are compared as "group,source,amount,memo"
 * strings built by the two texts overloads. documentWith fills only the amounts that a case names.
 * PostLedgerTest then posts through the database and reads every column back in insert order. It
 * checks that the sales kind goes to ShouKuan and the expense kind to FuKuan, and that quoted text
 * arrives as written.
 */
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/posting/Ledger.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

Decimal d(const char *text)
{
    // Only literals from the tables below are parsed here.
    return Decimal::parse(QString::fromLatin1(text)).value();
}

// Each pair names a Decimal member through a member pointer plus its text, and the fields that are
// left out keep their defaults. goodsName and memo are fixed, so each expected memo shows whether
// a kind builds it from the goods name or takes the document's own memo.
LedgerDocument documentWith(std::initializer_list<std::pair<Decimal LedgerDocument::*, const char *>> amounts)
{
    LedgerDocument doc;
    doc.goodsName = QStringLiteral("可乐");
    doc.memo = QStringLiteral("房租");
    for (const auto &[field, text] : amounts)
        doc.*field = d(text);
    return doc;
}

struct Row
{
    // group, source and memo can hold non-ASCII text and are read as UTF-8; amount is only digits
    // and a sign, so Latin-1 is enough.
    const char *group, *source, *amount, *memo;
};

// Rows are flattened to strings so that a mismatch prints readably; amounts go through
// Decimal::toString, so expected texts must match its form, such as "-100" and "0".
QStringList texts(const QList<LedgerRow> &rows)
{
    QStringList out;
    for (const LedgerRow &r : rows)
        out << r.group + u',' + r.source + u',' + r.amount.toString() + u',' + r.memo;
    return out;
}

QStringList texts(const QList<Row> &rows)
{
    QStringList out;
    for (const Row &r : rows)
        out << QString::fromUtf8(r.group) + u',' + QString::fromUtf8(r.source) + u',' + QString::fromLatin1(r.amount)
                   + u',' + QString::fromUtf8(r.memo);
    return out;
}

using D = LedgerDocument;
using K = LedgerKind;

} // namespace

// The rows of each kind in their order: the document row, then minus each tender, written when
// not zero or always as the kind says.
TEST(LedgerRowsTest, EachKindWritesItsDocumentRowAndTenders)
{
    struct Case
    {
        const char *why;
        LedgerKind kind;
        LedgerDocument document;
        QList<Row> rows;
    };
    // A tender is negated and written only when it is not zero, in the order cash, bank card,
    // voucher, other, discount, or for card consumption cash, stored value, count card.
    // Direct-ship sales and purchases and other income write their cash row even at 0. A
    // direct-ship document row is amount plus onAccount (50 + 30 = 80), and its cash row is minus
    // amount. A recharge puts credited (120) only into the memo, and purchases drop the discount.
    const Case cases[] = {
        {"a cash sale nets to zero", K::SalesIssue, documentWith({{&D::amount, "100"}, {&D::cash, "100"}}),
         {{"应收", "销", "100", "销：可乐等"}, {"现金", "销", "-100", "销：可乐等"}}},
        {"a sale paid 60 in cash: the 40 on account is no row of its own", K::SalesIssue,
         documentWith({{&D::amount, "100"}, {&D::cash, "60"}}),
         {{"应收", "销", "100", "销：可乐等"}, {"现金", "销", "-60", "销：可乐等"}}},
        {"a sales discount is a tender", K::SalesIssue,
         documentWith({{&D::amount, "100"}, {&D::cash, "95"}, {&D::discount, "5"}}),
         {{"应收", "销", "100", "销：可乐等"}, {"现金", "销", "-95", "销：可乐等"}, {"优惠", "销", "-5", "销：可乐等"}}},
        {"every sales tender in its order", K::SalesIssue,
         documentWith({{&D::amount, "100"}, {&D::cash, "10"}, {&D::bankCard, "20"}, {&D::voucher, "30"},
                       {&D::other, "35"}, {&D::discount, "5"}}),
         {{"应收", "销", "100", "销：可乐等"},
          {"现金", "销", "-10", "销：可乐等"},
          {"银行卡", "销", "-20", "销：可乐等"},
          {"票券", "销", "-30", "销：可乐等"},
          {"其它", "销", "-35", "销：可乐等"},
          {"优惠", "销", "-5", "销：可乐等"}}},
        {"a sales return paid back in cash", K::SalesReturn, documentWith({{&D::amount, "-30"}, {&D::cash, "-30"}}),
         {{"应退", "销", "-30", "退销：可乐等"}, {"现金", "销", "30", "退销：可乐等"}}},
        {"a sale on account writes no tender", K::SalesIssue, documentWith({{&D::amount, "100"}}),
         {{"应收", "销", "100", "销：可乐等"}}},
        {"a direct-ship sale with nothing received still writes its cash row", K::DirectShipSale,
         documentWith({{&D::onAccount, "80"}}), {{"应收", "销", "80", "销：可乐等"}, {"现金", "销", "0", "销：可乐等"}}},
        {"a direct-ship sale: received plus on account", K::DirectShipSale,
         documentWith({{&D::amount, "50"}, {&D::onAccount, "30"}}),
         {{"应收", "销", "80", "销：可乐等"}, {"现金", "销", "-50", "销：可乐等"}}},
        {"a direct-ship sales return", K::DirectShipSaleReturn,
         documentWith({{&D::amount, "-50"}, {&D::onAccount, "-30"}}),
         {{"应退", "销", "-80", "退销：可乐等"}, {"现金", "销", "50", "退销：可乐等"}}},
        {"other income with its memo", K::OtherIncome, documentWith({{&D::amount, "70"}, {&D::cash, "0"}}),
         {{"应收", "收", "70", "房租"}, {"现金", "收", "0", "房租"}}},
        {"a card recharge", K::CardRecharge, documentWith({{&D::amount, "100"}, {&D::credited, "120"}}),
         {{"应收", "收", "100", "会员充值,充值金额：120"}, {"现金", "收", "-100", "会员充值,充值金额：120"}}},
        {"a count top-up", K::CardCountTopUp, documentWith({{&D::amount, "60"}}),
         {{"应收", "收", "60", "会员充次"}, {"现金", "收", "-60", "会员充次"}}},
        {"a card consumption paid three ways", K::CardConsumption,
         documentWith({{&D::amount, "90"}, {&D::cash, "10"}, {&D::storedValue, "50"}, {&D::countCard, "30"}}),
         {{"应收", "收", "90", "会员消费,消费项目：可乐等"},
          {"现金", "收", "-10", "会员消费,消费项目：可乐等"},
          {"储值卡", "收", "-50", "会员消费,消费项目：可乐等"},
          {"计次卡", "收", "-30", "会员消费,消费项目：可乐等"}}},
        {"a card consumption from stored value alone", K::CardConsumption,
         documentWith({{&D::amount, "50"}, {&D::storedValue, "50"}}),
         {{"应收", "收", "50", "会员消费,消费项目：可乐等"}, {"储值卡", "收", "-50", "会员消费,消费项目：可乐等"}}},
        {"a purchase paid by card and voucher", K::PurchaseReceipt,
         documentWith({{&D::amount, "100"}, {&D::bankCard, "70"}, {&D::voucher, "20"}, {&D::other, "10"}}),
         {{"应付", "进", "100", "进：可乐等"},
          {"银行卡", "进", "-70", "进：可乐等"},
          {"票券", "进", "-20", "进：可乐等"},
          {"其它", "进", "-10", "进：可乐等"}}},
        {"a purchase writes no discount row", K::PurchaseReceipt,
         documentWith({{&D::amount, "95"}, {&D::cash, "95"}, {&D::discount, "5"}}),
         {{"应付", "进", "95", "进：可乐等"}, {"现金", "进", "-95", "进：可乐等"}}},
        {"a purchase return paid back in cash", K::PurchaseReturn, documentWith({{&D::amount, "-50"}, {&D::cash, "-50"}}),
         {{"应退", "退", "-50", "退进：可乐等"}, {"现金", "退", "50", "退进：可乐等"}}},
        {"an expense", K::Expense, documentWith({{&D::amount, "40"}, {&D::cash, "40"}}),
         {{"应付", "支", "40", "房租"}, {"现金", "支", "-40", "房租"}}},
        {"a direct-ship purchase with nothing paid", K::DirectShipPurchase, documentWith({{&D::onAccount, "25"}}),
         {{"应付", "进", "25", "调：可乐等"}, {"现金", "进", "0", "调：可乐等"}}},
        {"a direct-ship purchase return", K::DirectShipPurchaseReturn,
         documentWith({{&D::amount, "-10"}, {&D::onAccount, "-15"}}),
         {{"应退", "退", "-25", "退调：可乐等"}, {"现金", "退", "10", "退调：可乐等"}}},
    };
    for (const Case &c : cases) {
        // Labels each failure with the case's reason, since every case shares one assertion.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(texts(ledgerRows(c.kind, c.document)), texts(c.rows));
    }
}

TEST(LedgerRowsTest, EachKindBelongsToItsBook)
{
    // Every sales, income and card kind belongs to Receivables, and the purchase, expense and
    // direct-ship purchase kinds belong to Payables; the kind's number is printed to identify a
    // failing one.
    for (LedgerKind kind : {K::SalesIssue, K::SalesReturn, K::DirectShipSale, K::DirectShipSaleReturn, K::OtherIncome,
                            K::CardRecharge, K::CardCountTopUp, K::CardConsumption})
        EXPECT_EQ(bookOf(kind), LedgerBook::Receivables) << int(kind);
    for (LedgerKind kind : {K::PurchaseReceipt, K::PurchaseReturn, K::Expense, K::DirectShipPurchase,
                            K::DirectShipPurchaseReturn})
        EXPECT_EQ(bookOf(kind), LedgerBook::Payables) << int(kind);
}

class PostLedgerTest : public DbTest
{
protected:
    // The two books name their partner column differently, so it is passed in; order by id gives
    // rows in the order they were posted. A NULL partner reads as "NULL", so it can't be mistaken
    // for an empty one.
    QList<QStringList> rowsOf(const QString &table, const QString &partnerColumn)
    {
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select QiJian, FDate, FGroup, FDanZi, FDH, %1, FJE, FCZY, FMemo, "
                                                     "isFlag from %2 order by id")
                                          .arg(partnerColumn, table));
        QList<QStringList> rows;
        while (q.next()) {
            rows.append({q.value(0).toString(), SqlDates::dateText(SqlDates::toDate(q.value(1))), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(),
                         q.value(5).isNull() ? QStringLiteral("NULL") : q.value(5).toString(),
                         Decimal::fromVariant(q.value(6)).toString(), q.value(7).toString(), q.value(8).toString(),
                         q.value(9).toString()});
        }
        return rows;
    }
};

// Names and memos with quotes are values like any other.
TEST_P(PostLedgerTest, RowsGoToTheKindsBookWithEveryValueBound)
{
    LedgerDocument sale;
    sale.period = QStringLiteral("202403");
    sale.number = QStringLiteral("XS-1-20240300001");
    sale.date = QDate(2024, 3, 5);
    sale.partner = QStringLiteral("KH'01");
    sale.operatorName = QStringLiteral("O'Brien");
    sale.goodsName = QStringLiteral("可乐\"大'瓶");
    sale.amount = d("100.5");
    sale.cash = d("60.25");
    // Partner, operator and goods name all hold quotes, and they come back exactly as written, so
    // none of them were pasted into the SQL.
    postLedger(db(), K::SalesIssue, sale);

    const QString memo = QStringLiteral("销：可乐\"大'瓶等");
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO"),
              (QList<QStringList>{{"202403", "2024-03-05", "应收", "销", "XS-1-20240300001", "KH'01", "100.5", "O'Brien", memo, "1"},
                                  {"202403", "2024-03-05", "现金", "销", "XS-1-20240300001", "KH'01", "-60.25", "O'Brien", memo, "1"}}));
    // A receivables kind writes nothing into the payables table.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from FuKuan").toInt(), 0);

    LedgerDocument expense;
    expense.period = QStringLiteral("202403");
    expense.number = QStringLiteral("QZ-1-20240300001");
    expense.date = QDate(2024, 3, 6);
    expense.partner = QStringLiteral("GYS01");
    expense.operatorName = QStringLiteral("张三");
    // Text that would end a pasted statement is stored as it stands, and FuKuan is still there for
    // the read below.
    expense.memo = QStringLiteral("it's rent');drop table FuKuan;--");
    expense.amount = d("40");
    expense.cash = d("40");
    postLedger(db(), K::Expense, expense);
    // The partner was set to GYS01, but the expense rows carry an empty provider.
    EXPECT_EQ(rowsOf("FuKuan", "FProviderNO"),
              (QList<QStringList>{{"202403", "2024-03-06", "应付", "支", "QZ-1-20240300001", "", "40", "张三", expense.memo, "1"},
                                  {"202403", "2024-03-06", "现金", "支", "QZ-1-20240300001", "", "-40", "张三", expense.memo, "1"}}))
        << "an expense has an empty provider";
}

INSTANTIATE_DB_TEST_SUITE(PostLedgerTest);
