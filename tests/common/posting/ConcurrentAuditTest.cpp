#include "PostingFixture.h"
#include "tests/support/Workstations.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/CountBalance.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/InUseMarks.h"
#include "common/posting/Ledger.h"
#include "common/posting/PostingRefused.h"

#include <QScopeGuard>
#include <QThread>
#include <latch>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>

using M = StockMove;

// Audits as the document windows run them, on two workstations at once (each a thread with a
// connection of its own to the same database).
class ConcurrentAuditTest : public PostingTest
{
protected:
    static inline const QString Provider = QStringLiteral("GYS01");

    struct Document
    {
        QString table;
        QString number;
        LedgerKind kind;
        QList<StockLine> lines;
    };

    static Document purchase(const QString &number, const QStringList &goods)
    {
        Document doc{QStringLiteral("CG_GoDepot_M"), number, LedgerKind::PurchaseReceipt, {}};
        for (const QString &code : goods)
            doc.lines << line(M::Purchase, code, "2", "2", "4");
        return doc;
    }
    static Document sale(const QString &number, const QStringList &goods)
    {
        Document doc{QStringLiteral("XS_OutDepot_M"), number, LedgerKind::SalesIssue, {}};
        for (const QString &code : goods)
            doc.lines << line(M::Sale, code, "1", "5", "5");
        return doc;
    }

    void add(const Document &doc)
    {
        Sql::exec(db(), QStringLiteral("insert into %1(DH) values(?)").arg(doc.table), {doc.number});
    }

    void SetUp() override
    {
        PostingTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), QStringLiteral("insert into DepotMsg(FNo,FName) values(?,'总仓')"), {Warehouse});
        Sql::exec(db(), QStringLiteral("insert into ClientMsg(FNo,FName,JName) values(?,'供应商','gys')"), {Provider});
    }

    // Claims the document, writes its ledger rows and marks, posts every line; all or nothing.
    // False when the document was claimed already.
    static bool audit(QSqlDatabase conn, const Document &doc)
    {
        TransactionGuard tx(conn);
        if (!claimDocument(conn, doc.table, doc.number))
            return false;
        LedgerDocument ledger;
        ledger.number = doc.number;
        ledger.partner = Provider;
        ledger.date = JournalTime.date();
        for (const StockLine &l : doc.lines)
            ledger.amount += l.amount;
        ledger.cash = ledger.amount;
        postLedger(conn, doc.kind, ledger);
        markInUse(conn, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), Warehouse);
        markInUse(conn, QStringLiteral("ClientMsg"), QStringLiteral("FNo"), Provider);
        StockPosting posting(conn, options());
        for (const StockLine &l : doc.lines)
            posting.post(l);
        tx.commit();
        return true;
    }

    QStringList atOnce(const std::function<void(int, QSqlDatabase)> &work)
    {
        return runWorkstationsAtOnce(database(), 2, work);
    }
};

TEST_P(ConcurrentAuditTest, TwoWorkstationsAuditingOneDocumentPostItOnce)
{
    addGoods("A1");
    addGoods("A2");
    const Document doc = purchase("CG-1-20240300001", {"A1", "A2", "A1"});
    add(doc);
    bool audited[2] = {false, false};
    EXPECT_EQ(atOnce([&](int index, QSqlDatabase conn) { audited[index] = audit(conn, doc); }), QStringList());

    EXPECT_NE(audited[0], audited[1]) << "exactly one audit wins the claim";
    EXPECT_EQ(stockOf("A1"), (Stock{"4", "8", "2"}));
    EXPECT_EQ(stockOf("A2"), (Stock{"2", "4", "2"}));
    EXPECT_EQ(count("JXCMX"), 3);
    EXPECT_EQ(count("FuKuan"), 2);
}

// Purchases and sales of the same goods at once. Sales value the stock at its cost from the
// quantity they read, so a read that another workstation's write overtook would show as a value
// off quantity x cost.
TEST_P(ConcurrentAuditTest, DocumentsOfTheSameGoodsAtOnceLoseNoUpdate)
{
    constexpr int Rounds = 12;
    addGoods("A1");
    addGoods("A2");
    setStock("A1", "100", "200", "2");
    setStock("A2", "100", "200", "2");
    QList<Document> documents[2];
    for (int round = 0; round < Rounds; ++round) {
        for (int w = 0; w < 2; ++w) {
            const QString number = QStringLiteral("%1-%2-%3").arg(round % 2 ? "XS" : "CG").arg(w).arg(round);
            documents[w] << (round % 2 == 0 ? purchase(number, {"A1", "A2"}) : sale(number, {"A1", "A2"}));
            add(documents[w].last());
        }
    }
    EXPECT_EQ(atOnce([&](int index, QSqlDatabase conn) {
                  for (const Document &doc : documents[index]) {
                      if (!audit(conn, doc))
                          throw std::runtime_error("a fresh document was refused");
                  }
              }),
              QStringList());

    // Each workstation: 6 purchases of 2 and 6 sales of 1 per goods.
    const Stock expected{"112", "224", "2"};
    EXPECT_EQ(stockOf("A1"), expected);
    EXPECT_EQ(stockOf("A2"), expected);
    EXPECT_EQ(count("JXCMX"), 2 * Rounds * 2);
}

// The second workstation finds no stock row, and the first creates it before the second can:
// the second posts into that row as a receipt into existing stock.
TEST_P(ConcurrentAuditTest, AStockRowCreatedMeanwhileTakesTheOtherWorkstationsLine)
{
    addGoods("N1");
    std::latch created(1);
    EXPECT_EQ(atOnce([&](int index, QSqlDatabase conn) {
                  if (index == 1)
                      created.wait();
                  TransactionGuard tx(conn);
                  StockPosting posting(conn, options());
                  if (index == 0) {
                      {
                          const auto arrive = qScopeGuard([&] { created.count_down(); });
                          posting.post(line(M::Purchase, "N1", "2", "2", "4"));
                      }
                      QThread::msleep(300); // time for the other to find no row and wait for this one
                  } else {
                      posting.post(line(M::Purchase, "N1", "3", "4", "12"));
                  }
                  tx.commit();
              }),
              QStringList());
    EXPECT_EQ(stockOf("N1"), (Stock{"5", "16", "3.2"}));
    EXPECT_EQ(count("JXCMX"), 2);
}

// The guard refuses line 3 after the claim, the ledger, the marks and two lines were written.
TEST_P(ConcurrentAuditTest, ARefusalInTheMiddleOfAnAuditLeavesNothing)
{
    addGoods("A1");
    addGoods("A2");
    addGoods("A3");
    setStock("A1", "10", "20", "2");
    Document doc = purchase("CG-1-20240300001", {"A1", "A2"});
    doc.lines << line(M::Purchase, "A3", "-1", "2", "-2");
    add(doc);

    EXPECT_THROW(audit(db(), doc), PostingRefused);

    EXPECT_FALSE(TransactionGuard::isActive(db()));
    EXPECT_EQ(stockOf("A1"), (Stock{"10", "20", "2"}));
    EXPECT_EQ(stockOf("A2"), std::nullopt);
    EXPECT_EQ(count("JXCMX"), 0);
    EXPECT_EQ(count("FuKuan"), 0);
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from Goods where isFlag<>0 or FJQJ<>0").toInt(), 0);
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from DepotMsg").toInt(), 0);
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from CG_GoDepot_M").toInt(), 0);
    EXPECT_TRUE(audit(db(), purchase("CG-1-20240300001", {"A1"}))) << "the document can be audited again";
}


// Two workstations taking counts of one card's item at once: every count is taken once, none
// twice, and the balance never goes below zero.
TEST_P(ConcurrentAuditTest, TwoWorkstationsTakingTheLastCountsNeverGoBelowZero)
{
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('W1','洗车','XC','02')");
    const auto move = [](QSqlDatabase conn, const char *count) {
        return UpdateJiCiBalance(conn, {QStringLiteral("8001"), QStringLiteral("W1"), Decimal(4), Decimal(10),
                                        *Decimal::parse(QString::fromLatin1(count))});
    };
    ASSERT_EQ(move(db(), "5"), QString());
    std::atomic<int> taken = 0;
    std::atomic<int> refused = 0;
    const QStringList failures = atOnce([&](int, QSqlDatabase conn) {
        for (int i = 0; i < 5; ++i) {
            TransactionGuard tx(conn);
            if (move(conn, "-1").isEmpty()) {
                tx.commit();
                ++taken;
            } else {
                ++refused;
            }
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    EXPECT_EQ(taken, 5);
    EXPECT_EQ(refused, 5);
    QSqlQuery left = Sql::exec(db(), "select FSL, FJE, FCBJE from ICJiCi_N where FCardNo='8001' and Fincode='W1'");
    ASSERT_TRUE(left.next());
    EXPECT_EQ(Decimal::fromVariant(left.value(0)), Decimal(0));
    EXPECT_EQ(Decimal::fromVariant(left.value(1)), Decimal(0));
    EXPECT_EQ(Decimal::fromVariant(left.value(2)), Decimal(0));
}

// Two workstations adding counts of one card's two items, their lines in opposite orders: the
// balances are taken in one order, so neither waits on the other for ever (a server would end one
// of them as a deadlock) and every count arrives.
TEST_P(ConcurrentAuditTest, CountsOfOneCardInOppositeLineOrdersNeverDeadlock)
{
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('W1','洗车','XC','02'),('W2','打蜡','DL','02')");
    Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values('8001','W1',0,0,0,0,0),('8001','W2',0,0,0,0,0)");
    constexpr int Rounds = 20;
    const auto moveOf = [](const char *item) {
        return CountMove{QStringLiteral("8001"), QString::fromLatin1(item), Decimal(4), Decimal(10), Decimal(1)};
    };
    const QStringList failures = atOnce([&](int workstation, QSqlDatabase conn) {
        const QList<CountMove> lines = workstation == 0 ? QList<CountMove>{moveOf("W1"), moveOf("W2")}
                                                        : QList<CountMove>{moveOf("W2"), moveOf("W1")};
        for (int i = 0; i < Rounds; ++i) {
            TransactionGuard tx(conn);
            EXPECT_TRUE(CountBalancePosting(conn).applyAll(lines).isEmpty());
            tx.commit();
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    for (const char *item : {"W1", "W2"})
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from ICJiCi_N where FCardNo='8001' and Fincode=?",
                                                   {QString::fromLatin1(item)})),
                  Decimal(2 * Rounds))
            << item;
}

INSTANTIATE_DB_TEST_SUITE(ConcurrentAuditTest);
