#include "StoreSchema.h"

#include "BaseSeeds.h"
#include "BusinessSummarySeeds.h"
#include "CardKeys.h"
#include "CaseBlindKeys.h"
#include "InitialisationGroupsSeeds.h"
#include "KeywordIndexes.h"
#include "ModuleRightsSeeds.h"
#include "NumericChecks.h"
#include "PrinterSetSeeds.h"
#include "ReportCatalogueSeeds.h"
#include "StockListIndexes.h"
#include "common/db/DbError.h"
#include "common/db/SchemaScript.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QFile>
#include <functional>

// The schema scripts are compiled into this static library; register them before first use,
// since the linker drops a resource that nothing refers to.
static void registerSchemaScripts()
{
    Q_INIT_RESOURCE(schema);
}

namespace StoreSchema {

namespace {

struct Step
{
    int version;
    QString script;
    std::function<void(QSqlDatabase, const SeedOptions &)> seed;
};

// A step may run again on a store that has its column already (a version reset by hand).
void addColumn(QSqlDatabase db, const QString &table, const QString &column, const QString &typeToken)
{
    const SqlDialect dialect = SqlDialect::of(db);
    const QString type = dialect.columnType(typeToken);
    if (dialect.isPostgres()) {
        Sql::run(db, QStringLiteral("alter table %1 add column if not exists %2 %3").arg(table, column, type));
        return;
    }
    const bool present = Sql::scalar(db, QStringLiteral("select count(*) from pragma_table_info(?) where lower(name)=lower(?)"),
                                     {table, column})
                             .toInt() > 0;
    if (!present)
        Sql::run(db, QStringLiteral("alter table %1 add column %2 %3").arg(table, column, type));
}

const QList<Step> &steps()
{
    static const QList<Step> all = {
        {1, QStringLiteral(":/schema/001-base.sql"), BaseSeeds::apply},
        {2, QString(), [](QSqlDatabase db, const SeedOptions &) { seedPrinterSet(db); }},
        {3, QStringLiteral(":/schema/003-goods-browse.sql"), {}},
        {4, QString(), [](QSqlDatabase db, const SeedOptions &) { CaseBlindKeys::create(db); }},
        {5, QString(), [](QSqlDatabase db, const SeedOptions &) {
             KeywordIndexes::create(db, {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("FName")});
         }},
        // The current stock's keyword also searches the goods' model (规格型号, FGuGe).
        {6, QString(), [](QSqlDatabase db, const SeedOptions &) { KeywordIndexes::create(db, {QStringLiteral("FGuGe")}); }},
        {7, QString(), [](QSqlDatabase db, const SeedOptions &) { StockListIndexes::create(db); }},
        // The document finder lists one kind's headers for a range of dates.
        {8, QString(), [](QSqlDatabase db, const SeedOptions &) {
             for (const char *table : {"CG_GoDepot_M", "XS_OutDepot_M", "TiaoDepot_M", "PanDepot_M", "TiaoJia_M",
                                       "TiaoXiao_M", "QT_GoDepot_M", "QT_OutDepot_M"})
                 Sql::run(db, QStringLiteral("create index if not exists %1_FDate on %1(FDate)").arg(QLatin1String(table)));
         }},
        // The till compares a promotion's days and times of day as text ("yyyy-MM-dd", "HH:mm:ss"), so
        // they are kept in exactly that form on both engines (SQLite's columns are text already).
        {9, QString(), [](QSqlDatabase db, const SeedOptions &) {
             if (!SqlDialect::of(db).isPostgres())
                 return;
             for (const auto &[column, format] : {std::pair{"sDate", "YYYY-MM-DD"}, std::pair{"eDate", "YYYY-MM-DD"},
                                                  std::pair{"sTime", "HH24:MI:SS"}, std::pair{"eTime", "HH24:MI:SS"}}) {
                 // A store upgraded from an earlier version again holds text already.
                 const QString type = Sql::scalar(db, QStringLiteral("select data_type from information_schema.columns "
                                                                     "where table_schema=current_schema() "
                                                                     "and table_name='cuxiao' and column_name=?"),
                                                  {QString::fromLatin1(column).toLower()})
                                          .toString();
                 if (type == QLatin1String("text"))
                     continue;
                 Sql::run(db, QStringLiteral("alter table CuXiao alter column %1 type text using to_char(%1, '%2')")
                                  .arg(QLatin1String(column), QLatin1String(format)));
             }
         }},
        // The till's entry asks whether any mnemonic is long enough to contain a scanned code.
        {10, QString(), [](QSqlDatabase db, const SeedOptions &) {
             Sql::run(db, QStringLiteral("create index if not exists Goods_FjName_Length on Goods((length(FjName)))"));
         }},
        // User reports sum the stock journal by goods and month. The month is a column of a view; the
        // embedded database also gets an index in that order, so the first groups of such a report
        // come without sorting the whole journal (PostgreSQL sorts each goods' rows on its own).
        {11, QString(), [](QSqlDatabase db, const SeedOptions &) {
             const bool sqlite = SqlDialect::of(db).isSqlite();
             const QString month = sqlite ? QStringLiteral("substr(FDate, 1, 7)") : QStringLiteral("to_char(FDate, 'YYYY-MM')");
             Sql::run(db, QStringLiteral("drop view if exists JXCMX_Month"));
             Sql::run(db, QStringLiteral("create view JXCMX_Month as select id, Fincode, FDate, ") + month
                              + QStringLiteral(" as FMonth, FSL, FJE, FLB, FDepotNo, UserName from JXCMX"));
             if (sqlite)
                 Sql::run(db, QStringLiteral("create index if not exists JXCMX_Fincode_Month on JXCMX(Fincode, substr(FDate, 1, 7))"));
         }},
        // What the users' own reports may query, and the right to define them.
        {12, QString(), [](QSqlDatabase db, const SeedOptions &) { ReportCatalogueSeeds::seed(db); }},
        // Reports keep to the operator's warehouses also on the line views; the embedded database
        // refuses text in every numeric column.
        {13, QStringLiteral(":/schema/013-report-warehouses.sql"), [](QSqlDatabase db, const SeedOptions &) {
             addColumn(db, QStringLiteral("OutTable"), QStringLiteral("DepotField"), QStringLiteral("%t"));
             ReportCatalogueSeeds::seed(db);
             ReportCatalogueSeeds::markWarehouseColumns(db);
             NumericChecks::add(db);
         }},
        // A typed or swiped value finds one member card at most.
        {14, QString(), [](QSqlDatabase db, const SeedOptions &) { CardKeys::create(db); }},
        // The stock movement summary sums the journal by goods: on the embedded database one index
        // holds every column it reads, in the goods' order, so the first goods come without reading
        // the whole table. It replaces the index it begins with.
        {15, QString(), [](QSqlDatabase db, const SeedOptions &) {
             if (!SqlDialect::of(db).isSqlite())
                 return;
             Sql::run(db, QStringLiteral("create index if not exists JXCMX_Summary on JXCMX(Fincode, FDate, FLB, FSL, FDepotNo)"));
             Sql::run(db, QStringLiteral("drop index if exists JXCMX_Fincode_FDate"));
         }},
        // The card list finds a member by part of a phone, mobile, identity number or name.
        {16, QString(), [](QSqlDatabase db, const SeedOptions &) {
             KeywordIndexes::create(db, QStringLiteral("ICCardMsg"),
                                    {QStringLiteral("HY_Tel"), QStringLiteral("HY_HTel"), QStringLiteral("HY_SFZ"),
                                     QStringLiteral("HY_Name")});
         }},
        // The card document finder lists a range of days of each kind of card document, also of one
        // card; recharges and points movements have their card index already. Movements name their
        // member through the card's inner code too, which the unique key (it leaves out empty codes)
        // cannot serve as a join.
        {17, QString(), [](QSqlDatabase db, const SeedOptions &) {
             for (const char *table : {"ICChuZhi", "ICJiFen", "ICJiCi_M", "ICXiaoFei_M"})
                 Sql::run(db, QStringLiteral("create index if not exists %1_FDate on %1(FDate)").arg(QLatin1String(table)));
             for (const char *table : {"ICJiCi_M", "ICXiaoFei_M"})
                 Sql::run(db, QStringLiteral("create index if not exists %1_FCardNo on %1(FCardNo)").arg(QLatin1String(table)));
             Sql::run(db, QStringLiteral("create index if not exists ICCardMsg_CardNNo_Find on ICCardMsg(CardNNo)"));
         }},
        // The business summary's own statement, and what it and the receivable/payable statement read through.
        // The rows of R_SQL are marked as the program's own and by engine.
        {18, QString(), [](QSqlDatabase db, const SeedOptions &) {
             addColumn(db, QStringLiteral("R_SQL"), QStringLiteral("isOwn"), QStringLiteral("%f"));
             addColumn(db, QStringLiteral("R_SQL"), QStringLiteral("FEngine"), QStringLiteral("%t"));
             NumericChecks::add(db);
             BusinessSummarySeeds::apply(db);
         }},
        // The rights editor grants what ModuleMsg offers: every function of both programs.
        {19, QString(), [](QSqlDatabase db, const SeedOptions &) { ModuleRightsSeeds::seed(db); }},
        // What the data initialisation empties, group by group.
        {20, QString(), [](QSqlDatabase db, const SeedOptions &) { InitialisationGroupsSeeds::seed(db); }},
        // 解挂 is a right of its own, 会员卡解挂; before, 会员卡挂失 allowed it, and whoever held that
        // keeps finding lost cards again.
        {21, QString(), [](QSqlDatabase db, const SeedOptions &) {
             ModuleRightsSeeds::grantAlongside(db, QStringLiteral("会员卡挂失"), QStringLiteral("会员卡解挂"));
         }},
    };
    return all;
}

QString readScript(const QString &path)
{
    registerSchemaScripts();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("schema script missing: ") + path);
    return QString::fromUtf8(file.readAll());
}

void apply(QSqlDatabase db, const Step &step, const SeedOptions &seed)
{
    const SqlDialect dialect = SqlDialect::of(db);
    TransactionGuard tx(db);
    const QString script = step.script.isEmpty() ? QString() : readScript(step.script);
    for (const QString &statement : SchemaScript::statements(script, dialect))
        Sql::run(db, statement);
    if (step.seed)
        step.seed(db, seed);
    Sql::exec(db, QStringLiteral("delete from SchemaVersion"));
    Sql::exec(db, QStringLiteral("insert into SchemaVersion(Version) values(?)"), {step.version});
    tx.commit();
}

} // namespace

int installedVersion(QSqlDatabase db)
{
    if (!SqlDialect::of(db).tableExists(db, QStringLiteral("SchemaVersion")))
        return 0;
    return Sql::scalar(db, QStringLiteral("select max(Version) from SchemaVersion")).toInt();
}

int upgrade(QSqlDatabase db, const SeedOptions &seed, int target)
{
    int version = installedVersion(db);
    if (version > CurrentVersion)
        throw DbError(QStringLiteral("database version %1 is newer than this program (%2)")
                          .arg(version)
                          .arg(CurrentVersion));
    for (const Step &step : steps()) {
        if (step.version <= version || step.version > target)
            continue;
        apply(db, step, seed);
        version = step.version;
    }
    return version;
}

} // namespace StoreSchema
