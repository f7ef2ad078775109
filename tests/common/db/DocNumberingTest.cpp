/*
 * Checks that DocNumbering hands out numbers shaped as prefix, workstation, period and then a
 * counter, going on from what each kind's table already holds. `take` reserves a number and stores
 * it in one committed transaction, so each later call counts it. `insertDh` plants numbers
 * directly, as if typed by hand. The cases cover separate counting per prefix, workstation and
 * period, counters past five digits, hand-typed and zero-led numbers, letter case, characters
 * outside the Basic Multilingual Plane, an empty period, and two connections numbering at once.
 */
#include "common/db/DocNumbering.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <QThread>
#include <gtest/gtest.h>

class DocNumberingTest : public DbTest
{
protected:
    // Uses `on` when it is valid, else the fixture's connection. `kindOf(prefix).value()` assumes
    // the prefix names a known kind. The number is taken and inserted into the kind's own table in
    // the same transaction, and that is committed before returning.
    QString take(const QString &prefix, const QString &posId, const QString &period, QSqlDatabase on = {})
    {
        QSqlDatabase conn = on.isValid() ? on : db();
        const auto kind = DocNumbering::kindOf(prefix).value();
        TransactionGuard tx(conn);
        const QString number = DocNumbering::next(conn, kind, posId, period);
        Sql::exec(conn, QStringLiteral("insert into %1(%2) values(?)").arg(kind.table, kind.column), {number});
        tx.commit();
        return number;
    }
    // Writes straight into the `DH` column, bypassing DocNumbering, so a test can set up numbers
    // that it did not hand out.
    void insertDh(const QString &table, const QString &dh)
    {
        Sql::exec(db(), QStringLiteral("insert into %1(DH) values(?)").arg(table), {dh});
    }
};

TEST_P(DocNumberingTest, ReceiptsAndReturnsCountApartInOneTable)
{
    // CG and CT each count from 00001 because their stems differ. A second CG in the same period
    // gives 00002.
    EXPECT_EQ(take("CG", "101", "201008"), "CG-101-20100800001");
    EXPECT_EQ(take("CT", "101", "201008"), "CT-101-20100800001");
    EXPECT_EQ(take("CG", "101", "201008"), "CG-101-20100800002");
    // A new period restarts the counter at 00001.
    EXPECT_EQ(take("CG", "101", "201009"), "CG-101-20100900001");
    EXPECT_EQ(take("TX", "103", "201308"), "TX-103-20130800001");
}

TEST_P(DocNumberingTest, WorkstationOneDoesNotCountWorkstationTen)
{
    // "XS-10-…" begins with "XS-1" but not with "XS-1-", so workstation 1 starts at 00001 while
    // workstation 10 goes on from 7 to 8.
    insertDh("XS_OutDepot_M", "XS-10-20240100007");
    EXPECT_EQ(take("XS", "1", "202401"), "XS-1-20240100001");
    EXPECT_EQ(take("XS", "10", "202401"), "XS-10-20240100008");
}

TEST_P(DocNumberingTest, CounterGoesOnPastFiveDigitsWithoutRepeating)
{
    // The counter is not capped at five digits: 99998 is followed by 99999 and then by 100000 and
    // 100001.
    insertDh("TiaoDepot_M", "TD-101-20240199998");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-20240199999");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-202401100000");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-202401100001");
}

TEST_P(DocNumberingTest, NumbersTypedByHandDoNotStopNumbering)
{
    // "ABCDEFG" is no counter and is passed over, so the highest value is 4 and the next is 5.
    insertDh("PanDepot_M", "PD-101-202401ABCDEFG");
    insertDh("PanDepot_M", "PD-101-20240100004");
    EXPECT_EQ(take("PD", "101", "202401"), "PD-101-20240100005");
}

// The counter is a number: the next one is one above the highest value among the stem's numbers,
// however those were written (by hand, with extra zeros, in another letter case).
TEST_P(DocNumberingTest, TheNextCounterIsOneAboveTheHighestValue)
{
    // `why` labels the trace, `existing` holds the numbers planted first, and `next` is the number
    // expected from `take`.
    struct Case
    {
        const char *why;
        QStringList existing;
        const char *next;
    };
    const Case cases[] = {
        {"a longer zero-led number does not hide a higher one",
         {"CG-1-20100800124", "CG-1-201008000123"}, "CG-1-20100800125"},
        {"a zero-led number counts by its value", {"CG-1-201008000200", "CG-1-20100800124"}, "CG-1-20100800201"},
        {"a shorter number counts by its value", {"CG-1-2010089", "CG-1-20100800010"}, "CG-1-20100800011"},
        {"letters are no counter", {"CG-1-201008ABC", "CG-1-20100800003", "CG-1-2010080000X"}, "CG-1-20100800004"},
        {"the stem in another letter case", {"cg-1-20100800007"}, "CG-1-20100800008"},
        {"past five digits", {"CG-1-201008099999"}, "CG-1-201008100000"},
        {"longer than any integer", {"CG-1-201008123456789012345678901239"}, "CG-1-201008123456789012345678901240"},
        {"another stem that starts alike", {"CG-1-20100812", "CG-1-2010081-00099", "CG-10-20100800050"},
         "CG-1-20100800013"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Emptying the table keeps each case from seeing earlier planted rows or the number an
        // earlier `take` stored.
        Sql::exec(db(), "delete from CG_GoDepot_M");
        for (const QString &dh : c.existing)
            insertDh("CG_GoDepot_M", dh);
        // In the last case, "CG-1-20100812" counts as 12 and gives 13. The dash in "1-00099" makes
        // it no counter, and "CG-10-…" belongs to another workstation.
        EXPECT_EQ(take("CG", "1", "201008"), c.next);
    }
}

TEST_P(DocNumberingTest, AWorkstationNumberTypedInAnotherCaseSharesItsNumbers)
{
    insertDh("XS_OutDepot_M", "XS-A1-20240100004");
    // Stored numbers are matched without regard to case, so "a1" goes on from "A1"'s 4 to 5, yet
    // the new number keeps the case it was asked for.
    EXPECT_EQ(take("XS", "a1", "202401"), "XS-a1-20240100005");
    EXPECT_EQ(take("XS", "A1", "202401"), "XS-A1-20240100006");
    // The table refuses a number that differs from a stored one only in letter case.
    EXPECT_ANY_THROW(insertDh("XS_OutDepot_M", "xs-a1-20240100006"));
}

// Characters beyond the Basic Multilingual Plane are one character each, as SQL counts them.
TEST_P(DocNumberingTest, CharactersBeyondTheBasicPlaneCountOnce)
{
    insertDh("TiaoDepot_M", QStringLiteral("TD-𠀀1-20240100041"));
    // The `𠀀` stem starts fresh at 00001 even though `𠀀1`'s numbers begin with it. `𠀀1` then
    // continues at 43.
    EXPECT_EQ(take("TD", QStringLiteral("𠀀1"), "202401"), QStringLiteral("TD-𠀀1-20240100042"));
    EXPECT_EQ(take("TD", QStringLiteral("𠀀"), "202401"), QStringLiteral("TD-𠀀-20240100001"));
    EXPECT_EQ(take("TD", QStringLiteral("𠀀1"), "202401"), QStringLiteral("TD-𠀀1-20240100043"));
}

TEST_P(DocNumberingTest, EmptyPeriodStillNumbers)
{
    // With an empty period the counter follows the workstation directly: "QG-101-00001".
    EXPECT_EQ(take("QG", "101", ""), "QG-101-00001");
    EXPECT_EQ(take("QG", "101", ""), "QG-101-00002");
}

TEST_P(DocNumberingTest, EveryPrefixNumbersItsOwnTable)
{
    // Each kind starts at 00001 in the same period, including kinds that share a table, so no
    // prefix counts another's numbers.
    for (const DocNumbering::Kind &kind : DocNumbering::kinds())
        EXPECT_EQ(take(kind.prefix, "7", "202412"), kind.prefix + "-7-20241200001") << kind.prefix.toStdString();
}

TEST_P(DocNumberingTest, AHandedOutNumberCannotBeStoredTwice)
{
    // The `DH` column refuses a duplicate number even when it is stored directly.
    insertDh("XS_OutDepot_M", "XS-101-20240100001");
    EXPECT_ANY_THROW(insertDh("XS_OutDepot_M", "XS-101-20240100001"));
}

// Two workstations configured with the same number, issuing documents at the same time.
TEST_P(DocNumberingTest, TwoWorkstationsWithOneNumberNeverShareADocumentNumber)
{
    constexpr int perWorkstation = 25;
    QStringList numbers[2];
    QString errors[2];
    const ConnectionParts parts = database().parts();
    const QString programDir = database().programDir();

    // Each thread opens its own named connection, since a Qt database connection is used only from
    // the thread that made it. Failures go into `errors[index]` and are checked once both threads
    // are done.
    auto workstation = [&](int index) {
        const QString name = QStringLiteral("workstation-%1").arg(index);
        {
            QString error;
            if (!StoreConnection::open(name, parts, programDir, &error)) {
                errors[index] = error;
                return;
            }
            QSqlDatabase conn = QSqlDatabase::database(name, false);
            try {
                for (int i = 0; i < perWorkstation; ++i)
                    numbers[index] << take("XS", "101", "202412", conn);
            } catch (const std::exception &e) {
                errors[index] = QString::fromUtf8(e.what());
            }
            // `conn` lives in the inner scope so that no handle to the connection is still alive
            // when `removeDatabase` drops it.
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    std::unique_ptr<QThread> threads[2] = {std::unique_ptr<QThread>(QThread::create(workstation, 0)),
                                           std::unique_ptr<QThread>(QThread::create(workstation, 1))};
    for (auto &t : threads)
        t->start();
    for (auto &t : threads)
        t->wait();

    EXPECT_EQ(errors[0], "");
    EXPECT_EQ(errors[1], "");
    QSet<QString> all;
    for (const QStringList &list : numbers)
        all.unite(QSet<QString>(list.begin(), list.end()));
    // 2 × 25 = 50 distinct numbers, and one of them must be counter 00050, formatted to five
    // digits as the numbering does.
    EXPECT_EQ(all.size(), 2 * perWorkstation);
    EXPECT_TRUE(all.contains(QStringLiteral("XS-101-202412%1").arg(2 * perWorkstation, 5, 10, QLatin1Char('0'))));
}

INSTANTIATE_DB_TEST_SUITE(DocNumberingTest);
