/*
 * Checks BatchStatement against a bare table with no schema. Each test writes rows through
 * insert() and reads them back through stored() in id order. The tests cover texts that carry
 * array or SQL syntax, NULLs, an empty batch, a text holding a NUL, and how many kept statements a
 * server gains.
 */
#include "common/db/BatchStatement.h"
#include "common/db/DbError.h"
#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

class BatchStatementTest : public DbTest
{
protected:
    // Only the Batch table made in SetUp is needed, so the program's schema is left out.
    bool wantsSchema() const override { return false; }

    void SetUp() override
    {
        DbTest::SetUp();
        // A skipped engine has no connection to create the table on.
        if (!IsSkipped())
            Sql::run(db(), QStringLiteral("create table Batch (id integer, t text, n numeric(18,4))"));
    }

    BatchStatement insert()
    {
        // The first text passes each column as one array cast to its type, so a batch of any size
        // binds three values; the second names one row's three values.
        return BatchStatement(db(),
                              QStringLiteral("insert into Batch(id, t, n) select * from unnest(cast(? as integer[]), "
                                             "cast(? as text[]), cast(? as numeric[]))"),
                              QStringLiteral("insert into Batch(id, t, n) values(?,?,?)"));
    }

    QList<QVariantList> stored()
    {
        QList<QVariantList> rows;
        // Numbers come back as Decimal text so both engines compare alike; a NULL stays an invalid
        // QVariant instead of turning into zero.
        for (QSqlQuery q = Sql::exec(db(), QStringLiteral("select id, t, n from Batch order by id")); q.next();)
            rows.append({q.value(0).toInt(), q.value(1), q.value(2).isNull() ? QVariant() : QVariant(Decimal::fromVariant(q.value(2)).toString())});
        return rows;
    }
};

// Texts that mean something inside an array's text or to SQL travel as they are.
TEST_P(BatchStatementTest, EveryValueArrivesAsItWasWhateverItHolds)
{
    const QStringList texts = {QStringLiteral("plain"), QStringLiteral("a,b"), QStringLiteral("{x}"), QStringLiteral("\"quoted\""),
                               QStringLiteral("back\\slash\\"), QStringLiteral(" blanks "), QStringLiteral("NULL"),
                               QStringLiteral(""), QStringLiteral("可乐'); drop table Batch; --"), QStringLiteral("tab\there")};
    QList<QVariantList> rows;
    for (int i = 0; i < texts.size(); ++i)
        rows.append({i, texts[i], QVariant::fromValue(*Decimal::parse(QStringLiteral("-12.3456")) * Decimal(i))});
    // The last row, id 10, carries a null text and a null number.
    rows.append({int(texts.size()), QVariant(QMetaType(QMetaType::QString)), QVariant()});
    insert().run(rows);

    const QList<QVariantList> back = stored();
    ASSERT_EQ(back.size(), rows.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(back[i][1].toString(), texts[i]) << i;
        EXPECT_EQ(back[i][2].toString(), (*Decimal::parse(QStringLiteral("-12.3456")) * Decimal(i)).toString()) << i;
    }
    EXPECT_TRUE(back.last()[1].isNull());
    EXPECT_TRUE(back.last()[2].isNull());
}

TEST_P(BatchStatementTest, NoRowsRunNothingAndATextWithANulIsRefused)
{
    insert().run({});
    EXPECT_TRUE(stored().isEmpty());
    const QString withNul = QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    // The refused batch must leave the table as empty as before.
    EXPECT_THROW(insert().run({{1, withNul, 1}}), DbError);
    EXPECT_TRUE(stored().isEmpty());
}

// However many rows a write takes, a server runs the same kept statement.
TEST_P(BatchStatementTest, AServerKeepsOneStatementWhateverTheNumberOfRows)
{
    if (GetParam() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "SQLite prepares in-process";
    const int before = Sql::keptCount(db());
    // Batches of 1 to 20 rows add 210 rows in all, yet the server gains only one kept statement.
    for (int count = 1; count <= 20; ++count) {
        QList<QVariantList> rows;
        for (int i = 0; i < count; ++i)
            rows.append({i, QStringLiteral("t"), 1});
        insert().run(rows);
    }
    EXPECT_EQ(Sql::keptCount(db()), before + 1);
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from Batch")).toInt(), 210);
}

INSTANTIATE_DB_TEST_SUITE(BatchStatementTest);
