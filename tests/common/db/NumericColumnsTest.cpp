// Every numeric column of the store refuses a text, whichever table a later version adds it to:
// the columns are read from the schema itself. On SQLite that is the columns' checks; PostgreSQL's
// numeric types refuse text on their own.

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/text/PasswordHash.h"
#include "db/StoreSchema.h"
#include "tests/support/TestDatabase.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// The last version whose numeric columns took any text on SQLite.
constexpr int VersionWithoutChecks = 12;

struct ColumnInfo
{
    QString name;
    bool numeric = false;
    bool required = false; // not null without a default
};

struct TableInfo
{
    QString name;
    QList<ColumnInfo> columns;
};

// The type names of numeric affinity on SQLite, of the numeric types on PostgreSQL.
bool isNumeric(const QString &type)
{
    static const QRegularExpression numeric(QStringLiteral("int|num|dec|real|floa|doub"), QRegularExpression::CaseInsensitiveOption);
    return numeric.match(type).hasMatch();
}

QStringList strings(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
{
    QStringList values;
    QSqlQuery query = Sql::exec(db, sql, params);
    while (query.next())
        values << query.value(0).toString();
    return values;
}

class NumericColumnsTest : public DbTest
{
protected:
    bool wantsSchema() const override { return false; }
    bool sqlite() const { return GetParam() == SqlDialect::Engine::Sqlite; }

    void install(int version)
    {
        text::setPasswordHashCostForTests(true);
        StoreSchema::SeedOptions seed;
        seed.adminPasswordHash = text::hashPassword(TestDatabase::AdminPassword);
        ASSERT_EQ(StoreSchema::upgrade(db(), seed, version), version);
    }

    QList<TableInfo> tables() const
    {
        QList<TableInfo> result;
        const QString listSql = sqlite() ? QStringLiteral("select name from pragma_table_list where schema='main' and type='table' "
                                                          "and name not like 'sqlite%' order by name")
                                         : QStringLiteral("select table_name from information_schema.tables where "
                                                          "table_schema=current_schema() and table_type='BASE TABLE' order by 1");
        const QString columnSql =
            sqlite() ? QStringLiteral("select name, type, \"notnull\" and dflt_value is null from pragma_table_info(?) order by cid")
                     : QStringLiteral("select column_name, data_type, is_nullable='NO' and column_default is null and is_identity='NO' "
                                      "from information_schema.columns where table_schema=current_schema() and table_name=? "
                                      "order by ordinal_position");
        for (const QString &table : strings(db(), listSql)) {
            TableInfo info{table, {}};
            QSqlQuery columns = Sql::exec(db(), columnSql, {table});
            while (columns.next())
                info.columns.append({columns.value(0).toString(), isNumeric(columns.value(1).toString()), columns.value(2).toBool()});
            result << info;
        }
        return result;
    }

    // Inserts a row holding `value` in `column` and whatever else the table requires, and takes it
    // back again. The stored type of the value on SQLite; throws when the row is refused.
    QString tryInsert(const TableInfo &table, const QString &column, const QString &value) const
    {
        // Quoted as the text a window binds; written into the statement, since a statement prepared
        // on PostgreSQL could not be freed in the transaction its failure aborted.
        const auto quoted = [](const QString &text) { return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\''; };
        QStringList names{column};
        QStringList values{quoted(value)};
        for (const ColumnInfo &other : table.columns) {
            if (other.required && other.name != column) {
                names << other.name;
                values << quoted(other.numeric ? QStringLiteral("0") : QStringLiteral("x"));
            }
        }
        TransactionGuard tx(db());
        Sql::run(db(), QStringLiteral("insert into %1(%2) values(%3)").arg(table.name, names.join(u','), values.join(u',')));
        if (!sqlite())
            return {};
        return Sql::scalar(db(), QStringLiteral("select typeof(%1) from %2 where rowid=last_insert_rowid()").arg(column, table.name))
            .toString();
    }

    // A number written as text is kept as a number; a text that is none, even an empty one, is refused.
    void expectEveryNumericColumnRefusesText()
    {
        int checked = 0;
        for (const TableInfo &table : tables()) {
            for (const ColumnInfo &column : table.columns) {
                if (!column.numeric)
                    continue;
                ++checked;
                SCOPED_TRACE((table.name + u'.' + column.name).toStdString());
                for (const char *text : {"abc", "", "1,000", "12元"})
                    EXPECT_THROW(tryInsert(table, column.name, QString::fromUtf8(text)), DbError) << text;
                QString stored;
                EXPECT_NO_THROW(stored = tryInsert(table, column.name, QStringLiteral("30000")));
                if (sqlite()) {
                    EXPECT_EQ(stored, "integer");
                }
            }
        }
        EXPECT_GT(checked, 200) << "the walk found the numeric columns";
    }
};

TEST_P(NumericColumnsTest, ANewStoreRefusesTextInEveryNumericColumn)
{
    install(StoreSchema::CurrentVersion);
    expectEveryNumericColumnRefusesText();
}

TEST_P(NumericColumnsTest, AStoreUpgradedFromThePreviousVersionRefusesTextInEveryNumericColumn)
{
    install(VersionWithoutChecks);
    install(StoreSchema::CurrentVersion);
    expectEveryNumericColumnRefusesText();
}

// A number bound as text, as the windows write a Decimal, is converted before the check sees it.
TEST_P(NumericColumnsTest, NumbersWrittenAsTextAreStoredAsNumbersOnSqlite)
{
    if (!sqlite())
        GTEST_SKIP() << "PostgreSQL reads a bound text as the column's type";
    install(StoreSchema::CurrentVersion);
    Sql::exec(db(), "insert into FuKuan(FDH, FJE, isFlag) values('YF1', ?, ?)", {QStringLiteral("12.3456"), QStringLiteral("1")});
    EXPECT_EQ(strings(db(), "select typeof(FJE) || typeof(isFlag) from FuKuan"), QStringList{"realinteger"});
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from FuKuan where FJE=12.3456 and isFlag=1").toInt(), 1);
}

// The rebuild of an upgrade keeps what the store held and everything that works on it.
TEST_P(NumericColumnsTest, AnUpgradeKeepsRowsIndexesTriggersViewsAndIdsOnSqlite)
{
    if (!sqlite())
        GTEST_SKIP() << "PostgreSQL's tables stay as they are";
    install(VersionWithoutChecks);
    const auto objects = [&](const char *type) {
        return strings(db(), "select name || ':' || coalesce(sql, '') from sqlite_schema where type=? order by name", {type});
    };
    const QStringList indexes = objects("index");
    const QStringList triggers = objects("trigger");
    const QStringList views = strings(db(), "select name from sqlite_schema where type='view' order by name");
    const QStringList statistics = strings(db(), "select tbl || idx || stat from sqlite_stat1 order by 1");
    Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ, FBZSL) values('A001', '可口可乐', 'KKKL', '01', '3.5', ' ')");
    Sql::exec(db(), "insert into PinPaiMsg(FName) values('kept'), ('gone')");
    const int lastBrand = Sql::scalar(db(), "select max(id) from PinPaiMsg").toInt();
    Sql::exec(db(), "delete from PinPaiMsg where FName='gone'");

    install(VersionWithoutChecks + 1);

    EXPECT_EQ(objects("index"), indexes);
    EXPECT_EQ(objects("trigger"), triggers);
    EXPECT_EQ(strings(db(), "select name from sqlite_schema where type='view' order by name"), views);
    EXPECT_EQ(strings(db(), "select tbl || idx || stat from sqlite_stat1 order by 1"), statistics);
    EXPECT_EQ(strings(db(), "select FLSJ || '|' || coalesce(FBZSL, 'null') from Goods where FIncode='A001'"), QStringList{"3.5|null"})
        << "a blank became no number";
    Sql::exec(db(), "insert into PinPaiMsg(FName) values('new')");
    EXPECT_GT(Sql::scalar(db(), "select id from PinPaiMsg where FName='new'").toInt(), lastBrand) << "no id is handed out twice";
    EXPECT_THROW(Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie) values('a001', 'x', 'x', '01')"), DbError);
    // The keyword table still follows the goods.
    Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie) values('B002', '雪碧汽水', 'XBQS', '01')");
    EXPECT_EQ(strings(db(), "select g.FIncode from Goods_Keywords k join Goods g on g.id=k.rowid "
                            "where Goods_Keywords match '\"可口可\" OR \"雪碧汽\"' order by 1"),
              (QStringList{"A001", "B002"}));
    for (const QString &view : views)
        EXPECT_NO_THROW(Sql::exec(db(), QStringLiteral("select * from %1 limit 1").arg(view))) << view.toStdString();
}

// A text that is no number is the shop's to correct: the upgrade names it and changes nothing.
TEST_P(NumericColumnsTest, AnUpgradeStopsAtATextThatIsNoNumber)
{
    if (!sqlite())
        GTEST_SKIP() << "PostgreSQL never held one";
    install(VersionWithoutChecks);
    Sql::exec(db(), "insert into FuKuan(FDH, FJE) values('YF1', '1,000')");
    try {
        StoreSchema::upgrade(db(), {});
        ADD_FAILURE() << "the upgrade went through";
    } catch (const DbError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("FuKuan.FJE holds \"1,000\"")) << e.what();
    }
    EXPECT_EQ(StoreSchema::installedVersion(db()), VersionWithoutChecks);
    EXPECT_EQ(Sql::scalar(db(), "select FJE from FuKuan where FDH='YF1'").toString(), "1,000");

    Sql::exec(db(), "update FuKuan set FJE=1000 where FDH='YF1'");
    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(NumericColumnsTest);
