#include "common/db/DbError.h"
#include "common/db/PreparedStatement.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

class SqlTest : public DbTest
{
};

} // namespace

// A NUL or a byte-order mark in a value would make it mean one thing on one engine and another on
// the other (libpq ends the text at the NUL; SQLite drops a leading mark): whatever let one through,
// the statement is refused before it reaches the database, and nothing is stored.
TEST_P(SqlTest, AValueWithANulOrAByteOrderMarkIsRefused)
{
    const QChar nul(0);
    const QChar bom(0xFEFF);
    const QStringList refused = {QStringLiteral("A") + nul + QStringLiteral("1"), QString(bom),
                                 bom + QStringLiteral("A1"), QStringLiteral("A1") + bom};
    PreparedStatement kept(db(), QStringLiteral("select count(*) from DepotMsg where FNo=?"));
    for (const QString &value : refused) {
        EXPECT_THROW(Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?, 'x')", {value}), DbError);
        EXPECT_THROW(Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('B1', ?)", {value}), DbError);
        EXPECT_THROW(kept.run({value}), DbError);
    }
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from DepotMsg").toInt(), 0);

    // Other texts pass as they are, and the kept statement goes on working.
    const QString plain = QStringLiteral("A1'\"\u200B𠀀");
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?, 'x')", {plain});
    QSqlQuery &query = kept.run({plain});
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 1);
    kept.release();
}

INSTANTIATE_DB_TEST_SUITE(SqlTest);
