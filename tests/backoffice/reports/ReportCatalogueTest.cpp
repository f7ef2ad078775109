// The report catalogue against the schema it describes, and the readers the editor fills its
// combos from.

#include "backoffice/reports/ReportCatalogue.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "db/ReportCatalogueSeeds.h"
#include "db/StoreSchema.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

struct CataloguedColumn
{
    QString table;
    QString field;
    QString type;
};

class ReportCatalogueTest : public DbTest
{
protected:
    QList<CataloguedColumn> catalogued()
    {
        QList<CataloguedColumn> columns;
        // Read in id order, the order the catalogue keeps.
        QSqlQuery query = Sql::exec(db(), "select TName, FName, XType from OutField order by id");
        while (query.next())
            columns.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        return columns;
    }

    // The column's declared type as the engine reports it, lower case; empty for an expression.
    QString declaredType(const QString &table, const QString &field)
    {
        // Postgres folds unquoted names to lower case, so both names are lowered for the lookup.
        if (database().engine() == SqlDialect::Engine::Postgres)
            return Sql::scalar(db(),
                               "select data_type from information_schema.columns "
                               "where table_name=lower(?) and column_name=lower(?)",
                               {table, field})
                .toString()
                .toLower();
        QSqlQuery info = Sql::exec(db(), QStringLiteral("pragma table_info(%1)").arg(table));
        while (info.next()) {
            if (info.value(1).toString().compare(field, Qt::CaseInsensitive) == 0)
                return info.value(2).toString().toLower();
        }
        // A column not found yields ?, which fits no editor type.
        return QStringLiteral("?");
    }

    // Which declared types each type of the editor stands for. SQLite keeps dates as text and
    // reports no type for a computed column.
    bool fits(const QString &type, const QString &declared)
    {
        const bool pg = database().engine() == SqlDialect::Engine::Postgres;
        // On Postgres a date may be date or any timestamp variant, such as timestamp without time
        // zone.
        if (type == "日期")
            return pg ? (declared == "date" || declared.startsWith("timestamp")) : (declared == "text" || declared.isEmpty());
        if (type == "数字")
            return declared == "integer" || declared.startsWith("numeric") || (!pg && declared.isEmpty());
        // Logical values must be smallint on both engines; numbers accept integer or any
        // numeric(p,s).
        if (type == "逻辑")
            return declared == "smallint";
        if (type == "字符")
            return pg ? declared == "text" : (declared == "text" || declared.isEmpty());
        // A type outside the editor's four fails every column.
        return false;
    }
};

TEST_P(ReportCatalogueTest, EveryCataloguedColumnExistsWithTheTypeTheSchemaGivesIt)
{
    const QList<CataloguedColumn> columns = catalogued();
    // More than a hundred rows keeps an empty or cut catalogue from passing.
    ASSERT_GT(columns.size(), 100);
    for (const CataloguedColumn &c : columns) {
        SCOPED_TRACE((c.table + '.' + c.field).toStdString());
        // Names are checked as identifiers before they are pasted into the SQL below.
        ASSERT_TRUE(Sql::isIdentifier(c.table) && Sql::isIdentifier(c.field));
        // where 1=0 reads no rows, but the select still throws if the column or table is missing.
        EXPECT_NO_THROW(Sql::exec(db(), QStringLiteral("select %1 from %2 where 1=0").arg(c.field, c.table)));
        EXPECT_TRUE(fits(c.type, declaredType(c.table, c.field))) << c.type.toStdString() << " declared "
                                                                  << declaredType(c.table, c.field).toStdString();
    }
}

TEST_P(ReportCatalogueTest, EveryTableIsOfferedInOneOfTheGroupsAndHasColumns)
{
    QSqlQuery tables = Sql::exec(db(), "select TName, TyForm from OutTable");
    int count = 0;
    while (tables.next()) {
        ++count;
        const QString table = tables.value(0).toString();
        SCOPED_TRACE(table.toStdString());
        // Each table's TyForm must be one of ModGroupFilter's groups, and each table needs more
        // than three catalogued columns.
        EXPECT_TRUE(ReportCatalogue::ModGroupFilter().contains(tables.value(1).toString()));
        EXPECT_GT(Sql::scalar(db(), "select count(*) from OutField where TName=?", {table}).toInt(), 3);
    }
    // The row count must equal the seed list, and no OutField row may name a table outside
    // OutTable.
    EXPECT_EQ(count, ReportCatalogueSeeds::tables().size());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from OutField where TName not in (select TName from OutTable)").toInt(), 0);
}

// The report runner keeps an operator to his warehouses through the column the catalogue names,
// so a table or view with a warehouse column must name it.
TEST_P(ReportCatalogueTest, EveryTableWithAWarehouseColumnNamesIt)
{
    // Compared in lower case against each record's field names.
    const QStringList warehouseColumns{"fdepotno", "fdepot", "depotno", "ydepotno", "mdepotno", "仓库编号"};
    QSqlQuery tables = Sql::exec(db(), "select TName, coalesce(DepotField, '') from OutTable order by TName");
    int marked = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        const QString named = tables.value(1).toString();
        SCOPED_TRACE(table.toStdString());
        const QSqlRecord record = Sql::exec(db(), QStringLiteral("select * from %1 where 1=0").arg(table)).record();
        bool hasWarehouse = false;
        for (int i = 0; i < record.count(); ++i)
            hasWarehouse = hasWarehouse || warehouseColumns.contains(record.fieldName(i).toLower());
        // A table names a warehouse column exactly when it has one, and the named column must
        // exist in its record.
        EXPECT_EQ(!named.isEmpty(), hasWarehouse);
        if (!named.isEmpty()) {
            ++marked;
            EXPECT_TRUE(record.contains(named)) << named.toStdString();
        }
    }
    // At least nine tables carry a mark.
    EXPECT_GE(marked, 9);
}

// A store of the version before gets the line views' warehouse and the catalogue's marks, and
// keeps the rows the shop changed.
TEST_P(ReportCatalogueTest, AStoreOfThePreviousVersionGetsTheWarehouseColumns)
{
    QString reason;
    // A second, fresh store of the same engine, upgraded only to version 12 before the shop's
    // change is applied.
    const auto older = TestDatabase::create(GetParam(), &reason);
    ASSERT_TRUE(older) << reason.toStdString();
    StoreSchema::SeedOptions seed;
    seed.adminPasswordHash = text::hashPassword(TestDatabase::AdminPassword);
    StoreSchema::upgrade(older->db(), seed, 12); // before the warehouse columns
    // A caption changed by the shop, which the later upgrade must keep.
    Sql::exec(older->db(), "update OutTable set TValue='我的销售明细' where TName='V_XS_OutDepot_D'");

    StoreSchema::upgrade(older->db(), seed);
    // One text per table of name, warehouse mark and column count, so the upgraded store must
    // match the current one table by table.
    const auto catalogue = [](QSqlDatabase store) {
        QStringList rows;
        QSqlQuery q = Sql::exec(store, "select t.TName || ':' || coalesce(t.DepotField, '') || ':' || count(f.id) "
                                       "from OutTable t left join OutField f on f.TName=t.TName group by t.TName, t.DepotField "
                                       "order by t.TName");
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    };
    EXPECT_EQ(catalogue(older->db()), catalogue(db()));
    EXPECT_EQ(Sql::scalar(older->db(), "select TValue from OutTable where TName='V_XS_OutDepot_D'").toString(), "我的销售明细");
    // Each of the three line views must have gained the 仓库编号 column.
    for (const char *view : {"V_XS_OutDepot_D", "V_CGGoDepot_D", "V_CGGoDepot_M"})
        EXPECT_NO_THROW(Sql::exec(older->db(), QStringLiteral("select 仓库编号 from %1").arg(QLatin1String(view)))) << view;
}

TEST_P(ReportCatalogueTest, SeedingAgainKeepsTheShopsRowsAndAddsNothing)
{
    const int fields = Sql::scalar(db(), "select count(*) from OutField").toInt();
    Sql::exec(db(), "update OutTable set TValue='我的销售明细' where TName='V_XS_OutDepot_D'");
    // Seeding over a seeded store must add no fields, keep the changed caption and leave exactly
    // one ModuleMsg row for the report settings module.
    ReportCatalogueSeeds::seed(db());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from OutField").toInt(), fields);
    EXPECT_EQ(Sql::scalar(db(), "select TValue from OutTable where TName='V_XS_OutDepot_D'").toString(), "我的销售明细");
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from ModuleMsg where 模块名称='报表设置' and 系统名称='进销存'").toInt(), 1);
}

TEST_P(ReportCatalogueTest, TablesOfferTheGroupsOnlyEachCaptionWithItsOwnName)
{
    // A table in a group outside the offered ones, so its caption must not be listed.
    Sql::exec(db(), "insert into OutTable(TName,TValue,TyForm) values('Goods','外部商品','外部')");
    const Lookups::KeyedItems tables = ReportCatalogue::tables(db());
    // items and keys run in parallel: the caption at i belongs to the table key at i.
    ASSERT_EQ(tables.items.size(), tables.keys.size());
    EXPECT_FALSE(tables.items.contains("外部商品"));
    for (qsizetype i = 0; i < tables.items.size(); ++i)
        EXPECT_EQ(ReportCatalogue::tableInfo(db(), tables.keys[i]).caption, tables.items[i]);
    EXPECT_TRUE(tables.items.contains("销售明细"));
}

TEST_P(ReportCatalogueTest, FieldListGivesEachColumnOnceWithItsTypeAtTheSamePlace)
{
    const ReportCatalogue::FieldList list = ReportCatalogue::LoadFieldList(db(), "销售明细");
    ASSERT_EQ(list.fields.size(), list.types.size());
    // The first three fields come in catalogue order.
    EXPECT_EQ(list.fields.mid(0, 3), QStringList({"单号", "日期", "客户名称"}));
    for (qsizetype i = 0; i < list.fields.size(); ++i)
        EXPECT_EQ(ReportCatalogue::GetFieldType(db(), "销售明细", list.fields[i]), list.types[i]);
    EXPECT_EQ(ReportCatalogue::GetFieldType(db(), "销售明细", "日期"), "日期");
    EXPECT_EQ(ReportCatalogue::GetFieldType(db(), "销售明细", "金额"), "数字");
    // An unknown field or table gives an empty type rather than throwing.
    EXPECT_EQ(ReportCatalogue::GetFieldType(db(), "销售明细", "没有"), "");
    EXPECT_EQ(ReportCatalogue::GetFieldType(db(), "没有的表", "日期"), "");
    // Reading V_OutTable's FName for one caption gives the same list as LoadFieldList.
    EXPECT_EQ(ReportCatalogue::SelectValueList(db(), "V_OutTable", "FName", {"TValue=?", {"销售明细"}}), list.fields);
    // A table name with a statement appended is refused with DbError.
    EXPECT_THROW(ReportCatalogue::SelectValueList(db(), "OutTable; drop table OutTable", "TName"), DbError);
}

INSTANTIATE_DB_TEST_SUITE(ReportCatalogueTest);

} // namespace
