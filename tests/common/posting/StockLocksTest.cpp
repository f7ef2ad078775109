#include "PostingFixture.h"
#include "tests/support/Workstations.h"
#include "common/db/DbError.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/PostingRefused.h"

#include <QSqlError>
#include <gtest/gtest.h>

using M = StockMove;

// Postings that lock every row they will write before writing any (StockPosting::lockInOrder).
class StockLocksTest : public PostingTest
{
protected:
    // Posts the lines in one transaction, their rows locked first when `locked`.
    void post(const QList<StockLine> &lines, bool locked, const StockPostingOptions &o = options())
    {
        TransactionGuard tx(db());
        StockPosting posting(db(), o);
        if (locked)
            posting.lockInOrder(lines);
        for (const StockLine &l : lines)
            posting.post(l);
        tx.commit();
    }

    static QList<StockLine> as(const QString &code, QList<StockLine> lines)
    {
        for (StockLine &l : lines)
            l.goodsCode = code;
        return lines;
    }

    // Stock row, goods cost and journal of the goods, for comparing two goods posted alike.
    QString postedOf(const QString &code) const
    {
        const std::optional<Stock> stock = stockOf(code);
        QString text = stock ? stock->quantity + '/' + stock->value + '/' + stock->unitCost : QStringLiteral("none");
        text += " cost " + number(Sql::scalar(db(), "select FJQJ from Goods where FIncode=?", {code}));
        for (QSqlQuery q = Sql::exec(db(), "select FLB, FSL, FJE from JXCMX where Fincode=? order by id", {code}); q.next();)
            text += QStringLiteral("; %1 %2 %3").arg(q.value(0).toString(), number(q.value(1)), number(q.value(2)));
        return text;
    }
};

// A stock row missing when the rows are locked is created empty then; the line posted into it
// must come out as the line that creates its row.
TEST_P(StockLocksTest, ARowCreatedByTheLocksTakesItsFirstLineAsANewRow)
{
    struct Case
    {
        const char *why;
        QList<StockLine> lines;
        bool saleCreatesRowAtPrice = true;
    };
    const Case cases[] = {
        {"a receipt at its own price", {line(M::Purchase, "", "3", "2.5", "7.5")}},
        {"a receipt whose amount is not quantity x price", {line(M::Purchase, "", "3", "2.5", "7.6")}},
        {"a sale valued at the sales price", {line(M::Sale, "", "2", "9", "18")}},
        {"a till's sale at no cost", {line(M::Sale, "", "2", "9", "18")}, false},
        {"a transfer in at the line's cost", {line(M::TransferIn, "", "1.5091", "75.489", "113.9204")}},
        {"a stocktake gain then a loss", {line(M::StocktakeGain, "", "4", "3", "12"), line(M::StocktakeLoss, "", "-1", "3", "-3")}},
        {"two receipts of one goods", {line(M::OtherReceipt, "", "1", "1", "1"), line(M::OtherReceipt, "", "2", "0", "0")}},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const QString plain = QStringLiteral("P%1").arg(++n);
        const QString locked = QStringLiteral("L%1").arg(n);
        addGoods(plain);
        addGoods(locked);
        StockPostingOptions o = options(false);
        o.saleCreatesRowAtPrice = c.saleCreatesRowAtPrice;
        post(as(plain, c.lines), false, o);
        post(as(locked, c.lines), true, o);
        EXPECT_EQ(postedOf(locked), postedOf(plain));
    }
}

// The refusals of a line are the same whether or not the rows were locked first, and the rows
// the locks created go with the rollback.
TEST_P(StockLocksTest, RefusalsStayAsTheyWereAndLeaveNoRow)
{
    addGoods("A1");
    EXPECT_THROW(post({line(M::Sale, "A1", "1", "9", "9")}, true), PostingRefused);
    EXPECT_THROW(post({line(M::Purchase, "A1", "1", "2", "2"), line(M::Purchase, "X9", "1", "2", "2")}, true),
                 PostingRefused);
    try {
        post({line(M::Purchase, "X9", "1", "2", "2")}, true);
    } catch (const PostingRefused &refusal) {
        EXPECT_EQ(refusal.message(), QStringLiteral("商品“X9”不存在！"));
    }
    EXPECT_EQ(count("NowDepot"), 0);
    EXPECT_EQ(count("JXCMX"), 0);
}

TEST_P(StockLocksTest, LockingOutsideATransactionIsRefused)
{
    StockPosting posting(db(), options());
    EXPECT_THROW(posting.lockInOrder({line(M::Purchase, "A1", "1", "2", "2")}), std::logic_error);
}

// On a server the rows stay locked until the posting's transaction ends: the stock rows of its
// lines and the goods rows whose cost a receipt sets, and no others.
TEST_P(StockLocksTest, TheLocksHoldTheStockRowsAndTheCostedGoodsUntilTheEnd)
{
    if (GetParam() == SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "SQLite's write transaction holds the whole file";
    for (const char *code : {"A1", "A2", "A3"}) {
        addGoods(code);
        setStock(code, "10", "20", "2");
    }
    QSqlDatabase other = database().openAnother(QStringLiteral("other-workstation"));
    const auto lockedElsewhere = [&](const QString &sql) {
        TransactionGuard tx(other);
        try {
            Sql::exec(other, sql + QStringLiteral(" for update nowait"));
        } catch (const DbError &failure) {
            return failure.sqlError().nativeErrorCode() == QLatin1String("55P03");
        }
        return false;
    };
    TransactionGuard tx(db());
    StockPosting posting(db(), options());
    posting.lockInOrder({line(M::Sale, "A2", "1", "9", "9"), line(M::Purchase, "A1", "1", "2", "2")});
    EXPECT_TRUE(lockedElsewhere("select id from NowDepot where Fincode='A1'"));
    EXPECT_TRUE(lockedElsewhere("select id from NowDepot where Fincode='A2'"));
    EXPECT_FALSE(lockedElsewhere("select id from NowDepot where Fincode='A3'"));
    EXPECT_TRUE(lockedElsewhere("select id from Goods where FIncode='A1'")) << "a receipt sets its cost";
    EXPECT_FALSE(lockedElsewhere("select id from Goods where FIncode='A2'")) << "a sale leaves the goods alone";
    tx.rollback();
    EXPECT_FALSE(lockedElsewhere("select id from NowDepot where Fincode='A1'"));
}

// Four workstations post the same goods in opposite orders, new stock rows among them: every
// posting passes (none is ended as a deadlock) and the stock is what the journal says.
TEST_P(StockLocksTest, PostingsOfTheSameGoodsInOppositeOrdersNeverDeadlock)
{
    constexpr int Workstations = 4;
    constexpr int Rounds = 15;
    QStringList goods;
    for (int i = 1; i <= 6; ++i) {
        goods << QStringLiteral("G%1").arg(i);
        addGoods(goods.last());
        if (i % 2)
            setStock(goods.last(), "1000", "2000", "2");
    }
    const QStringList backwards(goods.crbegin(), goods.crend());
    const QStringList failures = runWorkstationsAtOnce(database(), Workstations, [&](int index, QSqlDatabase conn) {
        for (int round = 0; round < Rounds; ++round) {
            QList<StockLine> lines;
            for (const QString &code : (index + round) % 2 ? goods : backwards)
                lines << (index % 2 ? line(M::Purchase, code, "2", "2", "4") : line(M::Sale, code, "1", "5", "5"));
            TransactionGuard tx(conn);
            StockPosting posting(conn, options(false));
            posting.lockInOrder(lines);
            for (const StockLine &l : lines)
                posting.post(l);
            tx.commit();
        }
    });
    EXPECT_EQ(failures, QStringList());
    for (const QString &code : goods) {
        const Decimal opening = goods.indexOf(code) % 2 ? Decimal() : Decimal(1000);
        const Decimal moved = Decimal::fromVariant(Sql::scalar(db(), "select sum(FSL) from JXCMX where Fincode=?", {code}));
        EXPECT_EQ(stockOf(code)->quantity, (opening + moved).toString()) << code.toStdString();
        EXPECT_EQ(moved, Decimal(Rounds * (2 * 2 - 2 * 1))) << code.toStdString();
    }
}

INSTANTIATE_DB_TEST_SUITE(StockLocksTest);
