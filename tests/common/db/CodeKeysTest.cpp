/*
 * Checks that CodeKeys folds and measures codes the same way in the program and in SQL on either
 * engine. It also checks that taken finds a code in another row whatever its letter case. sql()
 * runs a select of one expression with one bound value.
 */
#include "common/db/CodeKeys.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

class CodeKeysTest : public DbTest
{
protected:
    QVariant sql(const QString &expression, const QString &value) const
    {
        return Sql::scalar(db(), QStringLiteral("select ") + expression, {value});
    }
};

// The program and both engines fold exactly the ASCII letters, whatever the server's locale.
TEST_P(CodeKeysTest, TheDatabaseFoldsAndCountsCodesAsTheProgramDoes)
{
    struct Case
    {
        QString code, key;
    };
    // Each case pairs a code with its key: only a to z turn upper case, while accented, fullwidth,
    // Greek and other letters stay as they are.
    const QList<Case> cases = {
        {"sp-00001", "SP-00001"},
        {QStringLiteral("aé"), QStringLiteral("Aé")},
        {QStringLiteral("ß ǆ ı"), QStringLiteral("ß ǆ ı")},
        {QStringLiteral("ａｂ σ"), QStringLiteral("ａｂ σ")},
        {QStringLiteral("𠀀k1"), QStringLiteral("𠀀K1")},
        {QStringLiteral("单号x"), QStringLiteral("单号X")},
    };
    const QString key = CodeKeys::keyOf(SqlDialect::of(db()), QStringLiteral("?"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(CodeKeys::fold(c.code), c.key);
        EXPECT_EQ(sql(key, c.code).toString(), c.key);
        EXPECT_EQ(CodeKeys::length(c.code), sql(QStringLiteral("length(?)"), c.code).toInt());
    }
    // 𠀀 is one character but two UTF-16 units, and length must count it once, so 𠀀1 gives 2.
    EXPECT_EQ(CodeKeys::length(QStringLiteral("𠀀1")), 2);
}

TEST_P(CodeKeysTest, ACodeIsTakenInAnyLetterCaseByAnotherRow)
{
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('a1','n')");
    const QVariant id = Sql::scalar(db(), "select id from DepotMsg where FNo='a1'");
    EXPECT_TRUE(CodeKeys::taken(db(), "DepotMsg", "FNo", "A1"));
    EXPECT_TRUE(CodeKeys::taken(db(), "DepotMsg", "FNo", "a1"));
    EXPECT_FALSE(CodeKeys::taken(db(), "DepotMsg", "FNo", "A1", id)) << "its own row";
    EXPECT_FALSE(CodeKeys::taken(db(), "DepotMsg", "FNo", QStringLiteral("Ａ1")));
    // A table name carrying extra SQL must throw instead of running.
    EXPECT_ANY_THROW(CodeKeys::taken(db(), "DepotMsg where 1=1 --", "FNo", "A1"));
}

INSTANTIATE_DB_TEST_SUITE(CodeKeysTest);
