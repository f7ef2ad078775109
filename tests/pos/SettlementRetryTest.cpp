/*
 * Checks that TillSettlement::settle runs a settlement again from the start when the server ends
 * it as a deadlock on the stock journal, and that it writes nothing once every attempt has been
 * ended. SetUp stocks goods A1 and A2 and a card holding 100. settleEndedBy arms forceConflicts on
 * JXCMX, writes and settles one bill, and checks that no prompt was shown inside a transaction.
 * With Attempts minus one conflicts the last attempt succeeds; with Attempts conflicts none does.
 */
#include "SettlementFixture.h"

#include "common/db/ConflictRetry.h"
#include "tests/support/ForcedConflicts.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace {
const QString Bill = QStringLiteral("XS-101-20240300001");
} // namespace

class SettlementRetryTest : public SettlementTest
{
protected:
    void SetUp() override
    {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        if (GetParam() == SqlDialect::Engine::Sqlite)
            GTEST_SKIP() << "SQLite takes its write lock when a transaction begins and knows no deadlocks";
        addGoods("A1", "0101", "2", "10");
        addGoods("A2", "0101", "2", "10");
        card = addCard("100");
    }

    // Settles a bill of both goods, paid partly from the card, while the server ends the first
    // `conflicts` transactions that write the stock journal as it ends one caught in a deadlock.
    TillSettlement::Result settleEndedBy(int conflicts)
    {
        forceConflicts(db(), "JXCMX", conflicts);
        // One A1 at 20 and two A2 at 10 make 40, paid 10 in cash and 30 from the card; the ledger
        // rows and the card falling from 100 to 70 bear this out.
        const Decimal total = addBill(Bill, {{"A1", "0101", "1", "20"}, {"A2", "0101", "2", "10"}});
        SettlementRequest r = request(Bill, total);
        r.card = card;
        r.amounts.cash = 10;
        r.amounts.storedValue = 30;
        const TillSettlement::Result result = TillSettlement(db(), db(), context).settle(r);
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
        return result;
    }

    AttachedCard card;
    RecordingPrompt prompt;
};

TEST_P(SettlementRetryTest, ASettlementEndedByADeadlockRunsAgainWhole)
{
    ASSERT_EQ(settleEndedBy(ConflictRetry::Attempts - 1), TillSettlement::Result::Settled);
    EXPECT_EQ(prompt.texts(), QStringList{"收款成功！"});
    EXPECT_TRUE(settled(Bill));
    EXPECT_EQ(stockOf("A1"), "9");
    EXPECT_EQ(stockOf("A2"), "8");
    EXPECT_EQ(storedValue(), "70");
    // Exactly two stock rows and one stored-value row show that the ended attempts left nothing
    // behind.
    EXPECT_EQ(count("select count(*) from JXCMX"), 2);
    EXPECT_EQ(count("select count(*) from ICChuZhi"), 1);
    EXPECT_EQ(ledgerOf(Bill), QStringList({"应收 40", "现金 -10", "储值卡 -30"}));
}

TEST_P(SettlementRetryTest, ASettlementEndedEveryTimeSaysTheDatabaseIsBusyAndWritesNothing)
{
    ASSERT_EQ(settleEndedBy(ConflictRetry::Attempts), TillSettlement::Result::Failed);
    EXPECT_EQ(prompt.texts(), QStringList{"数据库忙，请稍后再试！"});
    EXPECT_FALSE(settled(Bill));
    EXPECT_EQ(stockOf("A1"), "10");
    EXPECT_EQ(stockOf("A2"), "10");
    EXPECT_EQ(storedValue(), "100");
    EXPECT_EQ(count("select count(*) from JXCMX") + count("select count(*) from ICChuZhi"), 0);
    EXPECT_EQ(ledgerOf(Bill), QStringList());
}

INSTANTIATE_DB_TEST_SUITE(SettlementRetryTest);
