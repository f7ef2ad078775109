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
    void insertDh(const QString &table, const QString &dh)
    {
        Sql::exec(db(), QStringLiteral("insert into %1(DH) values(?)").arg(table), {dh});
    }
};

TEST_P(DocNumberingTest, ReceiptsAndReturnsCountApartInOneTable)
{
    EXPECT_EQ(take("CG", "101", "201008"), "CG-101-20100800001");
    EXPECT_EQ(take("CT", "101", "201008"), "CT-101-20100800001");
    EXPECT_EQ(take("CG", "101", "201008"), "CG-101-20100800002");
    EXPECT_EQ(take("CG", "101", "201009"), "CG-101-20100900001");
    EXPECT_EQ(take("TX", "103", "201308"), "TX-103-20130800001");
}

TEST_P(DocNumberingTest, WorkstationOneDoesNotCountWorkstationTen)
{
    insertDh("XS_OutDepot_M", "XS-10-20240100007");
    EXPECT_EQ(take("XS", "1", "202401"), "XS-1-20240100001");
    EXPECT_EQ(take("XS", "10", "202401"), "XS-10-20240100008");
}

TEST_P(DocNumberingTest, CounterGoesOnPastFiveDigitsWithoutRepeating)
{
    insertDh("TiaoDepot_M", "TD-101-20240199998");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-20240199999");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-202401100000");
    EXPECT_EQ(take("TD", "101", "202401"), "TD-101-202401100001");
}

TEST_P(DocNumberingTest, NumbersTypedByHandDoNotStopNumbering)
{
    insertDh("PanDepot_M", "PD-101-202401ABCDEFG");
    insertDh("PanDepot_M", "PD-101-20240100004");
    EXPECT_EQ(take("PD", "101", "202401"), "PD-101-20240100005");
}

TEST_P(DocNumberingTest, EmptyPeriodStillNumbers)
{
    EXPECT_EQ(take("QG", "101", ""), "QG-101-00001");
    EXPECT_EQ(take("QG", "101", ""), "QG-101-00002");
}

TEST_P(DocNumberingTest, EveryPrefixNumbersItsOwnTable)
{
    for (const DocNumbering::Kind &kind : DocNumbering::kinds())
        EXPECT_EQ(take(kind.prefix, "7", "202412"), kind.prefix + "-7-20241200001") << kind.prefix.toStdString();
}

TEST_P(DocNumberingTest, AHandedOutNumberCannotBeStoredTwice)
{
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
    EXPECT_EQ(all.size(), 2 * perWorkstation);
    EXPECT_TRUE(all.contains(QStringLiteral("XS-101-202412%1").arg(2 * perWorkstation, 5, 10, QLatin1Char('0'))));
}

INSTANTIATE_DB_TEST_SUITE(DocNumberingTest);
