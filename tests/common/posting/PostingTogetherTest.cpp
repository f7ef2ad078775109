#include "PostingFixture.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/PostingRefused.h"

#include <QRandomGenerator>
#include <QSqlRecord>
#include <gtest/gtest.h>

// Posting a document's lines together must leave exactly what posting them one by one leaves:
// the same stock rows, goods costs and journal, and the same refusal, for documents of every
// kind of move that name the same goods several times, in warehouses with and without stock.
class PostingTogetherTest : public PostingTest
{
protected:
    static inline const QStringList Warehouses = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")};
    static constexpr int GoodsCount = 8;

    void SetUp() override
    {
        PostingTest::SetUp();
        if (IsSkipped())
            return;
        for (int i = 0; i < GoodsCount; ++i)
            addGoods(goodsCode(i), QStringLiteral("商品%1").arg(i));
        // Some rows hold stock, some are missing and are made by their first line.
        for (int i = 0; i < GoodsCount; ++i) {
            for (const QString &warehouse : Warehouses) {
                if (m_random.bounded(3) == 0)
                    continue;
                const Decimal quantity = decimal(m_random.bounded(1, 500000), 2);
                const Decimal unitCost = decimal(m_random.bounded(1, 9999999), 4);
                Sql::exec(db(), QStringLiteral("insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,?,?,?)"),
                          {goodsCode(i), warehouse, QVariant::fromValue(quantity),
                           QVariant::fromValue(Decimal::amountOf(quantity, unitCost)), QVariant::fromValue(unitCost)});
            }
        }
    }

    static QString goodsCode(int i) { return QStringLiteral("G%1").arg(i); }
    static Decimal decimal(qint64 units, int places)
    {
        return *Decimal::parse(QString::number(units) + QStringLiteral("e-") + QString::number(places));
    }

    // A signed quantity of up to four decimals, a price of up to six.
    Decimal quantity() { return decimal(m_random.bounded(1, 3000), 0) + decimal(m_random.bounded(0, 4) == 0 ? m_random.bounded(1, 9999) : 0, 4); }
    Decimal price() { return decimal(m_random.bounded(1, 99999999), m_random.bounded(2, 7)); }

    StockLine randomLine()
    {
        static const StockMove moves[] = {StockMove::Purchase,      StockMove::Sale,          StockMove::TransferIn,
                                          StockMove::TransferOut,   StockMove::StocktakeGain, StockMove::StocktakeLoss,
                                          StockMove::OtherReceipt,  StockMove::OtherIssue};
        StockLine line;
        line.move = moves[m_random.bounded(8)];
        line.goodsCode = m_random.bounded(80) == 0 ? QStringLiteral("X9") : goodsCode(m_random.bounded(GoodsCount));
        line.goodsName = QStringLiteral("名") + line.goodsCode;
        line.warehouse = Warehouses[m_random.bounded(int(Warehouses.size()))];
        Decimal q = quantity();
        line.unitPrice = price();
        // The signs as each document's audit gives them.
        const bool isReturn = m_random.bounded(6) == 0;
        switch (line.move) {
        case StockMove::Purchase:
        case StockMove::Sale:
            q = isReturn ? -q : q;
            break;
        case StockMove::TransferOut:
        case StockMove::StocktakeLoss:
        case StockMove::OtherIssue:
            q = -q;
            break;
        default:
            break;
        }
        line.quantity = q;
        line.amount = Decimal::amountOf(q, line.unitPrice);
        if (line.move == StockMove::OtherIssue)
            line.amount = -line.amount; // an other issue's amount as stored
        return line;
    }

    QList<StockLine> randomDocument()
    {
        QList<StockLine> lines;
        const int count = m_random.bounded(1, 13);
        for (int i = 0; i < count; ++i)
            lines << randomLine();
        return lines;
    }

    // Values as stored, to the last binary digit on SQLite.
    QString exact(const QString &column) const
    {
        return SqlDialect::of(db()).isSqlite() ? QStringLiteral("printf('%.17g', %1)").arg(column)
                                               : QStringLiteral("cast(%1 as text)").arg(column);
    }

    QStringList rows(const QString &sql) const
    {
        QStringList read;
        for (QSqlQuery q = Sql::exec(db(), sql); q.next();) {
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i).toString();
            read << values.join(u'|');
        }
        return read;
    }

    struct Store
    {
        QStringList stock, goods, journal;
        friend bool operator==(const Store &, const Store &) = default;
    };

    Store store() const
    {
        return {rows(QStringLiteral("select Fincode, DepotNo, %1, %2, %3 from NowDepot order by Fincode, DepotNo")
                         .arg(exact(QStringLiteral("FSL")), exact(QStringLiteral("FJE")), exact(QStringLiteral("FDJ")))),
                rows(QStringLiteral("select FIncode, isFlag, %1 from Goods order by FIncode").arg(exact(QStringLiteral("FJQJ")))),
                rows(QStringLiteral("select FDate, Fincode, %1, %2, FLB, FDepotNo, UserName from JXCMX order by id")
                         .arg(exact(QStringLiteral("FSL")), exact(QStringLiteral("FJE"))))};
    }

    struct Outcome
    {
        QString refusal;
        Store store;
    };

    // Posts the document as the till or an audit does, line by line or together; keeps it only when
    // `keep` and it was not refused.
    Outcome postDocument(const QList<StockLine> &lines, const StockPostingOptions &o, bool journalFirst, bool together,
                         bool keep)
    {
        TransactionGuard tx(db());
        Outcome outcome;
        try {
            StockPosting posting(db(), o);
            if (journalFirst)
                posting.writeJournalFirst(lines);
            if (together) {
                posting.postAll(lines);
            } else {
                posting.lockInOrder(lines);
                for (const StockLine &line : lines)
                    posting.post(line);
            }
            outcome.store = store();
        } catch (const PostingRefused &refusal) {
            outcome.refusal = refusal.message();
        }
        if (keep && outcome.refusal.isEmpty())
            tx.commit();
        return outcome;
    }

    QRandomGenerator m_random{20261216};
};

TEST_P(PostingTogetherTest, TheLinesTogetherLeaveWhatTheyLeaveOneByOne)
{
    int refused = 0, repeated = 0;
    for (int document = 0; document < 300; ++document) {
        const QList<StockLine> lines = randomDocument();
        StockPostingOptions o = options(m_random.bounded(4) != 0);
        o.saleCreatesRowAtPrice = m_random.bounded(2) == 0;
        const bool journalFirst = m_random.bounded(3) == 0;

        const Outcome oneByOne = postDocument(lines, o, journalFirst, false, false);
        const Outcome together = postDocument(lines, o, journalFirst, true, true);
        ASSERT_EQ(together.refusal, oneByOne.refusal) << "document " << document;
        ASSERT_EQ(together.store.stock, oneByOne.store.stock) << "document " << document;
        ASSERT_EQ(together.store.goods, oneByOne.store.goods) << "document " << document;
        ASSERT_EQ(together.store.journal, oneByOne.store.journal) << "document " << document;

        refused += oneByOne.refusal.isEmpty() ? 0 : 1;
        QSet<StockKey> keys;
        for (const StockLine &line : lines)
            keys.insert({line.goodsCode, line.warehouse});
        repeated += keys.size() < lines.size() ? 1 : 0;
    }
    // The documents did exercise what they are made for.
    EXPECT_GT(refused, 20);
    EXPECT_LT(refused, 200);
    EXPECT_GT(repeated, 60);
    EXPECT_GT(count(QStringLiteral("JXCMX")), 500);
}

// A refused line, wherever it stands, changes nothing the lines before it would have changed;
// what the locks made (empty rows on a server) goes with the caller's rollback.
TEST_P(PostingTogetherTest, ARefusedLineChangesNoStockCostOrJournal)
{
    const Store before = store();
    TransactionGuard tx(db());
    StockPosting posting(db(), options());
    const QList<StockLine> lines = {line(StockMove::Purchase, "G1", "5", "2", "10"), line(StockMove::Purchase, "X9", "1", "2", "2")};
    EXPECT_THROW(posting.postAll(lines), PostingRefused);
    const Store after = store();
    EXPECT_EQ(after.goods, before.goods);
    EXPECT_EQ(after.journal, before.journal);
    for (const QString &row : before.stock)
        EXPECT_TRUE(after.stock.contains(row)) << row.toStdString();
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from NowDepot where FSL<>0 or FJE<>0 or FDJ<>0")).toInt(),
              Sql::scalar(db(), QStringLiteral("select count(*) from NowDepot")).toInt() - (after.stock.size() - before.stock.size()));
}

INSTANTIATE_DB_TEST_SUITE(PostingTogetherTest);
