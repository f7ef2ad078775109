#include "common/db/ConflictRetry.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <QSqlError>
#include <gtest/gtest.h>

namespace {

DbError failureWithCode(const char *code)
{
    return DbError(QStringLiteral("insert into Noted"),
                   QSqlError(QStringLiteral("driver"), QStringLiteral("database"), QSqlError::StatementError,
                             QString::fromLatin1(code)));
}

} // namespace

TEST(ConflictRetryCodes, OnlyDeadlocksAndSerializationFailuresAreConflicts)
{
    const struct
    {
        const char *code;
        bool conflict;
    } cases[] = {
        {"40P01", true},  // deadlock detected
        {"40001", true},  // serialization failure
        {"55P03", false}, // lock not available: the wait for it has already been long
        {"57014", false}, // statement cancelled
        {"23505", false}, // unique violation
        {"5", false},     // SQLite busy
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConflictRetry::isConflict(failureWithCode(c.code)), c.conflict) << c.code;
    EXPECT_FALSE(ConflictRetry::isConflict(std::runtime_error("40P01")));
}

// A transaction that writes a row and then fails as the server fails it after a deadlock: each
// failure rolls back what that attempt wrote.
class ConflictRetryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        Sql::run(db(), QStringLiteral("create table Noted (attempt integer)"));
    }

    // Fails the first `failures` attempts with `code` after writing.
    std::function<void()> transaction(int failures, const char *code = "40P01")
    {
        return [this, failures, code] {
            TransactionGuard tx(db());
            Sql::exec(db(), QStringLiteral("insert into Noted(attempt) values(?)"), {++attempts});
            if (attempts <= failures)
                throw failureWithCode(code);
            tx.commit();
        };
    }

    QList<int> noted() const
    {
        QList<int> rows;
        for (QSqlQuery q = Sql::exec(db(), QStringLiteral("select attempt from Noted order by attempt")); q.next();)
            rows << q.value(0).toInt();
        return rows;
    }

    int attempts = 0;
};

TEST_P(ConflictRetryTest, AConflictRunsTheWholeTransactionAgainUntilItPasses)
{
    ConflictRetry::run(db(), transaction(2));
    EXPECT_EQ(attempts, 3);
    EXPECT_EQ(noted(), QList<int>{3}) << "only the attempt that passed leaves its row";
    EXPECT_FALSE(TransactionGuard::isActive(db()));
}

TEST_P(ConflictRetryTest, AfterTheLastAttemptTheConflictReachesTheCallerWithNothingWritten)
{
    try {
        ConflictRetry::run(db(), transaction(ConflictRetry::Attempts, "40001"));
        FAIL() << "the last conflict must reach the caller";
    } catch (const DbError &failure) {
        EXPECT_TRUE(ConflictRetry::isConflict(failure));
    }
    EXPECT_EQ(attempts, ConflictRetry::Attempts);
    EXPECT_EQ(noted(), QList<int>());
    EXPECT_FALSE(TransactionGuard::isActive(db()));
}

TEST_P(ConflictRetryTest, OtherFailuresAreNotRunAgain)
{
    EXPECT_THROW(ConflictRetry::run(db(), transaction(1, "23505")), DbError);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(noted(), QList<int>());
}

// Inside the caller's transaction only the caller can run the whole of it again.
TEST_P(ConflictRetryTest, InsideAnOpenTransactionItRunsOnce)
{
    TransactionGuard outer(db());
    EXPECT_THROW(ConflictRetry::run(db(), transaction(1)), DbError);
    EXPECT_EQ(attempts, 1);
    outer.rollback();
}

INSTANTIATE_DB_TEST_SUITE(ConflictRetryTest);
