/*
 * Tests that work run through guarded() ends in one fixed message per kind of failure, and that a
 * transaction left by the failure is rolled back. These tests run on each database engine the
 * suite is instantiated for. The fixture's lockFromAnotherWorkstation and waitBriefly together set
 * up a lock clash. A second connection keeps a transaction open with an uncommitted insert, plus
 * an exclusive table lock on PostgreSQL, and the test connection's lock wait is cut to 200 ms.
 * TearDown rolls that second connection back before the base teardown runs.
 */
#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/PreparedStatement.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/ErrorGuard.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class ErrorGuardTest : public DbTest
{
protected:
    // A second workstation holding the write lock of the table until the test ends.
    void lockFromAnotherWorkstation()
    {
        // openAnother gives a separate connection, so its transaction is independent of db()'s and
        // its lock really blocks db().
        other = database().openAnother(QStringLiteral("other"));
        // The transaction is begun and never ended here; its lock lasts until the test or TearDown
        // rolls it back.
        Sql::run(other, SqlDialect::of(other).beginStatement());
        Sql::exec(other, "insert into PinPaiMsg(FName) values('held')");
        // On PostgreSQL an uncommitted insert alone does not block another insert into the same
        // table, so the table is locked explicitly; on SQLite the open write transaction already
        // blocks other writers.
        if (database().engine() == SqlDialect::Engine::Postgres)
            Sql::run(other, "lock table PinPaiMsg in exclusive mode");
    }
    // Waits a little only: the program waits longer, and reports the same way.
    void waitBriefly()
    {
        // Both settings take milliseconds here, so either engine gives up after 200 ms.
        if (database().engine() == SqlDialect::Engine::Postgres)
            Sql::run(db(), "set lock_timeout = 200");
        else
            Sql::run(db(), "pragma busy_timeout = 200");
    }
    void TearDown() override
    {
        // other stays default-constructed in tests that never lock, so it is checked before the
        // rollback.
        if (other.isValid() && other.isOpen())
            QSqlQuery(other).exec("rollback");
        DbTest::TearDown();
    }

    // Records what would be shown to the user; tests read its messages and texts().
    RecordingPrompt prompt;
    QSqlDatabase other;
};

TEST_P(ErrorGuardTest, AWriteThatMeetsAnotherWorkstationsLockIsRolledBackAndReportedBusy)
{
    lockFromAnotherWorkstation();
    waitBriefly();
    // The test expects false: the insert fails on the other connection's lock before commit is
    // reached.
    const bool finished = guarded([this] {
        TransactionGuard tx(db());
        Sql::exec(db(), "insert into PinPaiMsg(FName) values('mine')");
        tx.commit();
    });

    EXPECT_FALSE(finished);
    // The exception leaves the TransactionGuard's scope uncommitted, and no transaction may stay
    // open on db() afterwards.
    EXPECT_FALSE(TransactionGuard::isActive(db()));
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "error");
    EXPECT_EQ(prompt.messages[0].text, ErrorGuard::BusyMessage);
    // Rolling back also removes the other connection's 'held' row, which is why the count below is
    // exactly 1.
    QSqlQuery(other).exec("rollback");
    // The connection goes on working once the lock is gone.
    EXPECT_TRUE(guarded([this] { Sql::exec(db(), "insert into PinPaiMsg(FName) values('mine')"); }));
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from PinPaiMsg").toInt(), 1);
}

TEST_P(ErrorGuardTest, TheStoreConnectionWaitsForALockOnlySoLong)
{
    if (database().engine() == SqlDialect::Engine::Postgres)
        EXPECT_EQ(Sql::scalar(db(), "select current_setting('lock_timeout')").toString(), "10s");
    else
        EXPECT_EQ(Sql::scalar(db(), "pragma busy_timeout").toInt(), 10000);
}

TEST_P(ErrorGuardTest, FailuresAreToldInTheSystemsWords)
{
    struct Case
    {
        const char *what;
        std::function<void()> work;
        QString told; // empty: nothing is told
    };
    // Each case must make guarded return false; told is the single message expected.
    const QList<Case> cases = {
        {"missing table", [this] { Sql::exec(db(), "select * from NoSuchTable"); }, ErrorGuard::SchemaMissingMessage},
        {"missing column", [this] { Sql::exec(db(), "select NoSuchColumn from Goods"); }, ErrorGuard::SchemaMissingMessage},
        {"unique key", [this] {
             Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','a')");
             // Repeats FNo '01', so this second insert fails on the table's unique key.
             Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','b')");
         }, ErrorGuard::DatabaseFailedMessage},
        {"overflow", [] { throw std::overflow_error("too large"); }, ErrorGuard::OutOfRangeMessage},
        {"a number the store cannot keep", [this] {
             DataSet lines(db());
             lines.setSql("select * from XS_OutDepot_D");
             lines.setUpdateTable("XS_OutDepot_D");
             lines.open();
             lines.append();
             // A 12-digit amount that FJE cannot hold, so post() fails and the out-of-range
             // message is expected.
             lines.setValue("FJE", "100000000000");
             lines.post();
         }, ErrorGuard::OutOfRangeMessage},
        {"other", [] { throw std::runtime_error("broken"); }, ErrorGuard::FailedMessage},
        {"refused by a rule", [] { throw AbortPost(); }, QString()},
    };
    for (const Case &c : cases) {
        // Cleared per case so each case's messages are checked alone; AbortPost must end the work
        // with nothing told.
        prompt.messages.clear();
        EXPECT_FALSE(guarded(c.work)) << c.what;
        EXPECT_EQ(prompt.texts(), c.told.isEmpty() ? QStringList() : QStringList{c.told}) << c.what;
        // No message may contain the word SQL in any letter case, so the database's own wording
        // never reaches the user.
        for (const auto &message : prompt.messages)
            EXPECT_FALSE(message.text.contains(QLatin1String("SQL"), Qt::CaseInsensitive)) << c.what;
    }
}

TEST_P(ErrorGuardTest, ALostServerConnectionIsToldAndOpenedAgainForTheNextAction)
{
    // Ending a backend needs a server; SQLite runs inside the process.
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "an embedded database has no server to lose";
    const QVariant pid = Sql::scalar(db(), "select pg_backend_pid()");
    QSqlDatabase admin = database().openAnother(QStringLiteral("admin"));
    // The admin connection ends the backend serving db(), so db()'s next statement finds its
    // connection gone.
    Sql::exec(admin, "select pg_terminate_backend(?)", {pid});

    EXPECT_FALSE(guarded([this] { Sql::exec(db(), "select count(*) from Goods"); }));
    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::ConnectionLostMessage});
    // Passes only if the failure above led to the connection being opened again.
    EXPECT_TRUE(guarded([this] { Sql::exec(db(), "select count(*) from Goods"); }));
}

// A statement prepared once and kept (a list's writes, the checkout's look-ups) works again after
// the lost connection was opened anew, inside a transaction too.
TEST_P(ErrorGuardTest, AKeptStatementWorksAgainOnceTheLostConnectionIsOpenedAgain)
{
    if (database().engine() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "an embedded database has no server to lose";
    // count is prepared before the connection is ended and reused after it, inside a transaction
    // too.
    PreparedStatement count(db(), QStringLiteral("select count(*) from Goods where FIncode<>?"));
    const auto countGoods = [&count] {
        QSqlQuery &query = count.run({QStringLiteral("none")});
        const bool read = query.next();
        count.release();
        return read;
    };
    ASSERT_TRUE(countGoods());
    const QVariant pid = Sql::scalar(db(), "select pg_backend_pid()");
    QSqlDatabase admin = database().openAnother(QStringLiteral("admin"));
    Sql::exec(admin, "select pg_terminate_backend(?)", {pid});

    // Fails on the ended connection and must tell only the lost-connection message.
    EXPECT_FALSE(guarded([&] { countGoods(); }));
    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::ConnectionLostMessage});
    bool read = false;
    // On the reopened connection both the kept statement and a fresh insert must work in one
    // transaction; the commit must leave exactly one row with FNo '99'.
    EXPECT_TRUE(guarded([&] {
        TransactionGuard transaction(db());
        read = countGoods();
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('99','after')");
        transaction.commit();
    }));
    EXPECT_TRUE(read);
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from DepotMsg where FNo='99'").toInt(), 1);
}

namespace {

// A Qt message handler is a plain function with no context, so recordLog writes into this
// file-level list.
QStringList logged;

void recordLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged << message;
}

} // namespace

// The log keeps the statement, the error code and the first line of the message; never a value:
// not the bound one, not PostgreSQL's DETAIL (the key that clashed), CONTEXT (the parameter) or
// LINE (the statement as executed, values in it), not the value a data exception quotes.
TEST_P(ErrorGuardTest, TheFailureLogKeepsTheStatementButNoValue)
{
    // The first case inserts this key again, so it fails on the duplicate key.
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('KEY-SECRET-7','a')");
    struct Case
    {
        const char *what;
        QString statement;
        QVariantList values;
        QString code; // PostgreSQL's SQLSTATE
    };
    const QList<Case> cases = {
        {"unique key", "insert into DepotMsg(FNo,FName) values(?,?)", {"KEY-SECRET-7", "NAME-SECRET-1"}, "23505"},
        {"no number", "insert into Goods(FIncode,FName,FjName,FLeiBie,FLSJ) values('g1','n','n','01',?)",
         {"NUMBER-SECRET-8"}, "22P02"},
        {"no date", "select cast(? as date)", {"DATE-SECRET-9"}, "22007"},
    };
    // Every Qt log message during the cases goes into logged; the previous handler is put back
    // afterwards.
    const QtMessageHandler before = qInstallMessageHandler(recordLog);
    for (const Case &c : cases) {
        if (c.code == "22007" && database().engine() != SqlDialect::Engine::Postgres)
            continue; // SQLite has no date type to refuse it
        logged.clear();
        EXPECT_FALSE(guarded([&] { Sql::exec(db(), c.statement, c.values); })) << c.what;
        const QString log = logged.join(u'\n');
        EXPECT_TRUE(log.contains(c.statement)) << c.what << ": " << log.toStdString();
        EXPECT_FALSE(log.contains("SECRET")) << c.what << ": " << log.toStdString();
        // A newline is refused too: only the first line of the driver's message may be logged.
        for (const char *line : {"DETAIL", "CONTEXT", "LINE ", "\n"})
            EXPECT_FALSE(log.contains(QLatin1String(line))) << c.what << ": " << log.toStdString();
        // Only PostgreSQL supplies SQLSTATE codes such as 23505, so the code is looked for there
        // alone.
        if (database().engine() == SqlDialect::Engine::Postgres) {
            EXPECT_TRUE(log.contains(c.code)) << c.what << ": " << log.toStdString();
        }
    }
    qInstallMessageHandler(before);
}

// What an event handler lets escape meets the guard in the application object, not the end of
// the program.
TEST_P(ErrorGuardTest, AFailureInAnEventHandlerIsToldAndTheProgramGoesOn)
{
    bool ran = false;
    // The timer fires only when events are processed, so the exception is thrown from inside the
    // event loop, not from the test body.
    QTimer::singleShot(0, [this, &ran] {
        ran = true;
        Sql::exec(db(), "select * from NoSuchTable");
    });
    // Events are processed a second time, giving the queued zero-time timer one more chance to
    // run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::SchemaMissingMessage});
}

INSTANTIATE_DB_TEST_SUITE(ErrorGuardTest);

// Nothing waits for the user inside a transaction: messages wait for its end, questions are refused.
class PromptInTransactionTest : public DbTest
{
protected:
    RecordingPrompt prompt;
};

TEST_P(PromptInTransactionTest, AMessageAskedForInsideATransactionIsSaidAfterItsEnd)
{
    // The held messages must come out whether the outer transaction commits or rolls back.
    for (const bool commit : {true, false}) {
        prompt.messages.clear();
        {
            TransactionGuard outer(db());
            {
                TransactionGuard inner(db());
                // Said inside a nested transaction; it waits for the outermost one, not for the
                // inner commit.
                Prompt::instance().inform("first");
                inner.commit();
            }
            Prompt::instance().warn("second");
            EXPECT_TRUE(prompt.messages.isEmpty());
            if (commit)
                outer.commit();
        }
        // Messages come out in the order they were asked for, and none is marked as said inside a
        // transaction.
        EXPECT_EQ(prompt.texts(), QStringList({"first", "second"})) << commit;
        for (const auto &message : prompt.messages)
            EXPECT_FALSE(message.insideTransaction);
    }
    // With no transaction open, a message is said at once.
    Prompt::instance().inform("now");
    EXPECT_EQ(prompt.texts().last(), "now");
}

TEST_P(PromptInTransactionTest, AMessageIsSaidAlsoWhenTheTransactionEndsInAFailure)
{
    EXPECT_FALSE(guarded([this] {
        TransactionGuard tx(db());
        Prompt::instance().inform("refused");
        Sql::exec(db(), "select * from NoSuchTable");
    }));
    // The held message comes out before the failure's own message.
    EXPECT_EQ(prompt.texts(), QStringList({"refused", ErrorGuard::SchemaMissingMessage}));
}

TEST_P(PromptInTransactionTest, AQuestionInsideATransactionIsRefused)
{
    TransactionGuard tx(db());
    // confirm throws instead of asking, and nothing is recorded.
    EXPECT_THROW(Prompt::instance().confirm("go on?"), std::logic_error);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(PromptInTransactionTest);

} // namespace
