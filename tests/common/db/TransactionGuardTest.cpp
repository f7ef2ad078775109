/*
 * Tests, run once per database engine the suite is instantiated for, how TransactionGuard opens,
 * commits and undoes work on a connection. Each test writes rows into PinPaiMsg through addBrand
 * and reads them back through brands, sorted by name, so the expected lists are in name order.
 * Guards sit in their own blocks so their destructors run before the checks. A guard left without
 * commit undoes its work, a nested guard joins the outer transaction, and a failure thrown as
 * DbError leaves the connection with no transaction open.
 */
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

class TransactionGuardTest : public DbTest
{
protected:
    // A default-constructed handle is not valid, so the fixture's own connection is used unless
    // another is passed.
    void addBrand(const QString &name, QSqlDatabase on = {})
    {
        Sql::exec(on.isValid() ? on : db(), QStringLiteral("insert into PinPaiMsg(FName) values(?)"), {name});
    }
    QStringList brands(QSqlDatabase on = {})
    {
        // Sorting by FName makes the result comparable with a fixed list, so inner-kept comes
        // before outer.
        QSqlQuery q = Sql::exec(on.isValid() ? on : db(), QStringLiteral("select FName from PinPaiMsg order by FName"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

// The first block commits and keeps its row, while the second ends without commit, so the guard's
// destructor undoes dropped and no transaction stays open.
TEST_P(TransactionGuardTest, CommitKeepsAndDestructionRollsBack)
{
    {
        TransactionGuard tx(db());
        addBrand("kept");
        tx.commit();
    }
    {
        TransactionGuard tx(db());
        addBrand("dropped");
    }
    EXPECT_EQ(brands(), QStringList{"kept"});
    EXPECT_FALSE(TransactionGuard::isActive(db()));
}

TEST_P(TransactionGuardTest, AFailedStatementThrowsAndTheGuardUndoesEverything)
{
    try {
        TransactionGuard tx(db());
        addBrand("first");
        // The table does not exist, so the DbError thrown here skips commit and unwinds tx, whose
        // rollback also removes first.
        Sql::exec(db(), QStringLiteral("insert into NoSuchTable(x) values(1)"));
        tx.commit();
        // Reached only if the statement above did not throw.
        FAIL() << "the bad statement did not throw";
    } catch (const DbError &) {
    }
    EXPECT_TRUE(brands().isEmpty());
    addBrand("after"); // the connection is usable again
    EXPECT_EQ(brands(), QStringList{"after"});
}

// A deferred constraint refuses the commit itself: nothing is kept and the connection is free.
TEST_P(TransactionGuardTest, ARefusedCommitKeepsNothingAndLeavesNoTransactionOpen)
{
    Sql::run(db(), QStringLiteral("create table Gate (id integer primary key)"));
    // The foreign key is checked only at commit, so inserting gate 1 with no Gate row succeeds and
    // the commit is the step that fails.
    Sql::run(db(), QStringLiteral("create table Blocked (gate integer references Gate(id) deferrable initially deferred)"));
    if (GetParam() == SqlDialect::Engine::Sqlite)
        Sql::run(db(), QStringLiteral("pragma foreign_keys=on"));
    try {
        TransactionGuard tx(db());
        addBrand("refused");
        Sql::exec(db(), QStringLiteral("insert into Blocked(gate) values(1)"));
        tx.commit();
        FAIL() << "the commit was not refused";
    } catch (const DbError &) {
    }
    // The refused commit must also end the transaction, so the following guard starts a fresh one
    // and its commit reaches the database.
    EXPECT_FALSE(TransactionGuard::isActive(db()));
    EXPECT_TRUE(brands().isEmpty());
    TransactionGuard next(db());
    addBrand("after");
    next.commit();
    EXPECT_EQ(brands(), QStringList{"after"});
}

// Guards on one connection nest. An inner guard that ends without commit undoes only its own row
// and leaves outer in place, and an inner commit lasts only if the outer guard commits too.
TEST_P(TransactionGuardTest, InnerGuardTakesPartInTheOuterTransaction)
{
    {
        TransactionGuard outer(db());
        addBrand("outer");
        {
            TransactionGuard inner(db());
            EXPECT_FALSE(inner.isOutermost());
            addBrand("inner-undone");
        }
        {
            TransactionGuard inner(db());
            addBrand("inner-kept");
            inner.commit();
        }
        outer.commit();
    }
    EXPECT_EQ(brands(), QStringList({"inner-kept", "outer"}));

    {
        // Here the outer guard never commits, so the inner commit is discarded along with it.
        TransactionGuard outer(db());
        TransactionGuard inner(db());
        addBrand("lost-with-outer");
        inner.commit();
    }
    EXPECT_EQ(brands(), QStringList({"inner-kept", "outer"}));
}

TEST_P(TransactionGuardTest, OtherWorkstationsSeeOnlyCommittedWork)
{
    // A separately opened connection stands for another workstation, which must not see the rows
    // of a transaction that is still open.
    QSqlDatabase other = database().openAnother(QStringLiteral("other-workstation"));
    TransactionGuard tx(db());
    addBrand("pending");
    EXPECT_TRUE(brands(other).isEmpty());
    tx.commit();
    EXPECT_EQ(brands(other), QStringList{"pending"});
}

INSTANTIATE_DB_TEST_SUITE(TransactionGuardTest);
