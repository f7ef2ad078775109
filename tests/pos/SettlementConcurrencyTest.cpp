#include "SettlementFixture.h"

#include "tests/support/Workstations.h"

#include <gtest/gtest.h>

namespace {

// A chain server: a database of its own, holding the member card.
std::unique_ptr<TestDatabase> chainServer()
{
    QString reason;
    std::unique_ptr<TestDatabase> chain =
        TestDatabase::create(testing::TestWithParam<SqlDialect::Engine>::GetParam(), &reason);
    if (!chain) {
        ADD_FAILURE() << reason.toStdString();
        return chain;
    }
    chain->installSchema();
    return chain;
}

// A card with 60 of stored value and no points, earning points.
AttachedCard chainCard(QSqlDatabase chain)
{
    const QString cardNo = QStringLiteral("M001");
    Sql::exec(chain, "insert into ICCardMsg(CardNo,CardStat,isJF,CZ_JinE,JF_FenShu) values(?,'启用','启用',60,0)", {cardNo});
    AttachedCard card;
    card.id = Sql::scalar(chain, "select id from ICCardMsg where CardNo=?", {cardNo});
    card.cardNo = cardNo;
    card.storedValue = 60;
    card.pointsFlag = QStringLiteral("启用");
    return card;
}

} // namespace

// Two tills settling at once, each a thread with a connection of its own to the store.
TEST_P(SettlementTest, TwoTillsOnOneCardAndOneGoodsLoseNothingAndGoBelowZeroNowhere)
{
    constexpr int BillsPerTill = 8;
    addGoods("A1", "0101", "2", "15");
    const AttachedCard card = addCard("100"); // covers ten bills of the sixteen
    QList<SettlementRequest> bills[2];
    for (int till = 0; till < 2; ++till) {
        for (int i = 0; i < BillsPerTill; ++i) {
            const QString number = QStringLiteral("XS-10%1-2024030000%2").arg(till).arg(i);
            const Decimal total = addBill(number, {{"A1", "0101", "1", "10"}});
            SettlementRequest r = request(number, total);
            r.card = card; // as both checkouts read it when the card was swiped
            r.amounts.cash = 0;
            r.amounts.storedValue = total;
            bills[till] << r;
        }
    }

    int settledBy[2] = {0, 0};
    const SettlementContext shared = context;
    const QStringList failures = runWorkstationsAtOnce(database(), 2, [&](int index, QSqlDatabase conn) {
        for (const SettlementRequest &r : bills[index]) {
            if (TillSettlement(conn, conn, shared).run(r).result == TillSettlement::Result::Settled)
                ++settledBy[index];
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    EXPECT_EQ(settledBy[0] + settledBy[1], 10);
    EXPECT_EQ(storedValue(), "0");
    EXPECT_EQ(stockOf("A1"), "5");
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=1"), 10);
    EXPECT_EQ(count("select count(*) from ICChuZhi"), 10);
    EXPECT_EQ(count("select count(*) from JXCMX"), 10);
    EXPECT_EQ(text("select sum(FCZ_JinE) from ICChuZhi"), "-100");
}

// With a chain server the card lives in another database: it changes once every store row is
// written, and a refusal there rolls the bill back.
TEST_P(SettlementTest, OnAChainServerTheCardChangesThereAndARefusalKeepsTheBillOpen)
{
    const std::unique_ptr<TestDatabase> chain = chainServer();
    ASSERT_TRUE(chain);
    const AttachedCard card = chainCard(chain->db());
    context.points = {QStringLiteral("自动计算"), QStringLiteral("0.1"), QStringLiteral("取整")};
    ASSERT_FALSE(TillSettlement::sameDatabase(db(), chain->db()));

    addGoods("A1", "0101", "2", "10");
    const QString first = QStringLiteral("XS-101-20240300001");
    const QString second = QStringLiteral("XS-101-20240300002");
    for (const QString &number : {first, second}) {
        const Decimal total = addBill(number, {{"A1", "0101", "1", "50"}});
        SettlementRequest r = request(number, total);
        r.card = card; // the second checkout read the card before the first bill was settled
        r.amounts.cash = 0;
        r.amounts.storedValue = 50;
        const TillSettlement::Result expected =
            number == first ? TillSettlement::Result::Settled : TillSettlement::Result::Failed;
        const TillSettlement::Outcome outcome = TillSettlement(db(), chain->db(), context).run(r);
        EXPECT_EQ(outcome.result, expected) << outcome.messages.join(' ').toStdString();
    }
    const auto chainValue = [&](const char *column) {
        return Decimal::fromVariant(Sql::scalar(chain->db(), QStringLiteral("select %1 from ICCardMsg").arg(column))).toString();
    };
    EXPECT_EQ(chainValue("CZ_JinE"), "10");
    EXPECT_EQ(chainValue("JF_FenShu"), "5");
    EXPECT_TRUE(settled(first));
    EXPECT_FALSE(settled(second));
    EXPECT_EQ(stockOf("A1"), "9");
    EXPECT_EQ(count("select count(*) from ICChuZhi"), 1);
    EXPECT_EQ(count("select count(*) from ShouKuan where FDH=?", {second}), 0);
    // The store's own card rows are not the chain server's.
    EXPECT_EQ(count("select count(*) from ICCardMsg"), 0);
}

// The store refuses the commit itself (a deferred constraint, checked only then): the chain
// server's card is given back and the store keeps nothing.
TEST_P(SettlementTest, OnAChainServerAFailedStoreCommitGivesTheCardBack)
{
    const std::unique_ptr<TestDatabase> chain = chainServer();
    ASSERT_TRUE(chain);
    const AttachedCard card = chainCard(chain->db());
    context.points = {QStringLiteral("自动计算"), QStringLiteral("0.1"), QStringLiteral("取整")};

    Sql::run(db(), "create table CommitGate (id integer primary key)");
    Sql::run(db(), "create table CommitBlocked (gate integer references CommitGate(id) deferrable initially deferred)");
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        Sql::run(db(), "pragma foreign_keys=on");
        Sql::run(db(), "create trigger BlockCommit after insert on ShouKuan begin insert into CommitBlocked values(1); end");
    } else {
        Sql::run(db(), "create function block_commit() returns trigger language plpgsql as "
                       "'begin insert into CommitBlocked values(1); return new; end'");
        Sql::run(db(), "create trigger BlockCommit after insert on ShouKuan for each row execute function block_commit()");
    }

    addGoods("A1", "0101", "2", "10");
    const QString number = QStringLiteral("XS-101-20240300001");
    const Decimal total = addBill(number, {{"A1", "0101", "1", "50"}});
    SettlementRequest r = request(number, total);
    r.card = card;
    r.amounts.cash = 0;
    r.amounts.storedValue = 50;
    const TillSettlement::Outcome outcome = TillSettlement(db(), chain->db(), context).run(r);
    EXPECT_EQ(outcome.result, TillSettlement::Result::Failed);
    EXPECT_EQ(outcome.messages, QStringList{"审核失败！"});

    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(chain->db(), "select CZ_JinE from ICCardMsg")).toString(), "60");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(chain->db(), "select JF_FenShu from ICCardMsg")).toString(), "0");
    EXPECT_FALSE(settled(number));
    EXPECT_EQ(stockOf("A1"), "10");
    EXPECT_EQ(count("select count(*) from ShouKuan") + count("select count(*) from ICChuZhi"), 0);
}
