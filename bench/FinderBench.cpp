// The document finder over 200,000 document headers of mixed kinds, two years of them (the sales
// table also holding the till's bills): the first screen of its list with the footer figures, for
// the default search (today's documents of every state) and for each condition on top of it.

#include "BenchDatabase.h"
#include "backoffice/documents/FinderQuery.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"

#include <QDate>

namespace {

// Each kind's rows are dated today minus (position % 730) days. The 100,000 sales rows therefore
// give today 137 of them (100,000 = 136 × 730 + 720), and the 50,000 purchase rows give it 69.
constexpr int Days = 730;
constexpr int Warehouses = 10;
constexpr int Partners = 200;
constexpr int Staff = 20;

// Pads i % 1000 to three digits after the prefix. code("C", 14) gives C014 and code("S", 1013)
// gives S013, so any number falls on one of 1,000 codes.
QString code(const char *prefix, int i)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(i % 1000, 3, 10, QLatin1Char('0'));
}

QString warehouse(int i)
{
    // Gives 01 to 10 from i % 10 + 1, the numbers fillMasters stores; warehouse(2) is 03.
    return QStringLiteral("%1").arg(i % Warehouses + 1, 2, 10, QLatin1Char('0'));
}

QString staffName(int i)
{
    // Only 20 distinct names, from i % 20, so every i that differs by a multiple of 20 shares a
    // name.
    return QStringLiteral("员工%1").arg(i % Staff);
}

// Spreads the documents' attributes independently of their dates (a document's date follows its
// position), so every day holds every warehouse, partner and clerk.
int mixed(int i)
{
    // The product is taken in 64 bits because i times the multiplier does not fit in 32. The
    // result lies between 0 and 1,000,002.
    return int((quint64(i) * 2654435761u) % 1000003u);
}

// Each kind's share of the 200,000, and how a row of it is filled.
struct Kind
{
    QString table;
    int count;
    // Listed in the order of the values row returns, one name per value.
    QStringList columns;
    std::function<QVariantList(int, const QString &)> row; // number, date
};

// Writes 10 warehouses, 200 suppliers P000–P199 and 200 clients C000–C199 into the one unit table,
// told apart by dwType, and 20 staff S000–S019.
void fillMasters(QSqlDatabase db)
{
    QList<QVariantList> depots, units, staff;
    for (int i = 0; i < Warehouses; ++i)
        depots.append({warehouse(i), QStringLiteral("仓库%1").arg(i)});
    for (int i = 0; i < Partners; ++i) {
        units.append({code("P", i), QStringLiteral("供应商%1").arg(i), code("P", i), QStringLiteral("供应商")});
        units.append({code("C", i), QStringLiteral("客户%1").arg(i), code("C", i), QStringLiteral("客户")});
    }
    for (int i = 0; i < Staff; ++i)
        staff.append({code("S", i), staffName(i), code("S", i)});
    insertRows(db, "DepotMsg", {"FNo", "FName"}, depots);
    insertRows(db, "ClientMsg", {"FNo", "FName", "JName", "dwType"}, units);
    insertRows(db, "PerMsg", {"FNo", "FName", "JName"}, staff);
}

void fill(QSqlDatabase db)
{
    fillMasters(db);
    // Taken from the server, the same clock firstScreen uses for its default date, so the rows
    // dated today fall inside the default search.
    const QDate today = serverNow(db).date();
    // Picked by i % 6, so half the sales rows are POS销售 and a sixth each are 销售出库, 销售退货 and POS退货.
    const QStringList salesKinds = {QStringLiteral("POS销售"), QStringLiteral("POS销售"), QStringLiteral("销售出库"),
                                    QStringLiteral("POS销售"), QStringLiteral("销售退货"), QStringLiteral("POS退货")};
    const QList<Kind> kinds = {
        {"XS_OutDepot_M", 100000, {"DH", "FDate", "FDepotNO", "FClientNO", "FFZR", "FCZY", "isFlag", "FType", "FJE"},
         [&](int i, const QString &date) -> QVariantList {
             // Each attribute divides i by a different number before taking its code, so
             // warehouse, client, responsible and operator vary apart. (i / 19) % 3 == 0 gives
             // isFlag 0 to about one row in three.
             return {QStringLiteral("XS%1").arg(i), date, warehouse(i / 7), code("C", (i / 11) % Partners), code("S", i / 13),
                     staffName(i / 17), (i / 19) % 3 == 0 ? 0 : 1, salesKinds[i % salesKinds.size()], i % 500};
         }},
        {"CG_GoDepot_M", 50000, {"DH", "FDate", "FDepot", "FProvider", "FFZR", "FCZY", "isFlag", "FType", "FJE"},
         [&](int i, const QString &date) -> QVariantList {
             // Every tenth number becomes 采购退货, the rest 采购入库.
             return {QStringLiteral("CG%1").arg(i), date, warehouse(i / 7), code("P", (i / 11) % Partners), code("S", i / 13),
                     staffName(i / 17), (i / 19) % 3 == 0 ? 0 : 1,
                     i % 10 == 0 ? QStringLiteral("采购退货") : QStringLiteral("采购入库"), i % 500};
         }},
        {"TiaoDepot_M", 20000, {"DH", "FDate", "YDepotNo", "MDepotNo", "FFZR", "FCZY", "isFlag"},
         [&](int i, const QString &date) -> QVariantList {
             // The target warehouse(i + 3) always differs from the source, since adding 3 never
             // comes back to the same value mod 10. For example, i = 8 moves from 09 to 02.
             return {QStringLiteral("TD%1").arg(i), date, warehouse(i), warehouse(i + 3), code("S", i), staffName(i), i % 2};
         }},
        {"QT_GoDepot_M", 15000, {"DH", "FDate", "FDepotNo", "FBMNo", "FFZR", "FCZY", "isFlag"},
         [&](int i, const QString &date) -> QVariantList {
             return {QStringLiteral("QG%1").arg(i), date, warehouse(i), code("B", i % 8), code("S", i), staffName(i), i % 2};
         }},
        {"QT_OutDepot_M", 15000, {"DH", "FDate", "FDepotNo", "FBMNo", "FFZR", "FCZY", "isFlag"},
         [&](int i, const QString &date) -> QVariantList {
             return {QStringLiteral("QO%1").arg(i), date, warehouse(i), code("B", i % 8), code("S", i), staffName(i), i % 2};
         }},
    };
    for (const Kind &kind : kinds) {
        QList<QVariantList> rows;
        // The attributes come from mixed(i), while the date follows i itself.
        for (int i = 0; i < kind.count; ++i)
            rows.append(kind.row(mixed(i), SqlDates::dateText(today.addDays(-(i % Days)))));
        insertRows(db, kind.table, kind.columns, rows);
    }
}

// What a clerk sees first: the list's first rows and its footer row.
void firstScreen(benchmark::State &state, BenchEngine engine, DocPage page, const QString &caption,
                 const std::function<void(FinderConditions &)> &choose, const QString &rights = WarehouseRights::FullText)
{
    BenchDatabase *base = BenchDatabases::get(state, engine, QStringLiteral("finder"), fill);
    if (!base)
        return;
    FinderConditions conditions;
    // Today to today, on the server's date, is the default search every case starts from; choose
    // then adds its condition on top.
    conditions.from = conditions.to = serverNow(base->db()).date();
    conditions.caption = caption;
    choose(conditions);
    QStringList sums;
    // Only header columns whose footer is a sum are totalled, as in the list's footer row.
    for (const FinderColumn &column : finderKind(page).headerColumns) {
        if (column.footer == FinderColumn::Footer::Sum)
            sums << column.field;
    }
    int rows = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        // A new DataSet each iteration, so no rows or totals carry over between iterations.
        DataSet list(base->db());
        finderQuery(page, conditions, WarehouseRights::parse(rights)).applyTo(list);
        list.open();
        // Kept so that the last iteration's count becomes the rows counter.
        rows = list.totals(sums).count;
        benchmark::DoNotOptimize(rows);
    }
    trips.pause();
    state.counters["rows"] = rows;
}

const QString Sales = QStringLiteral("销售管理-【销售出库查询】");
const QString Purchases = QStringLiteral("采购管理-【采购入库查询】");

void registerAll()
{
    const auto nothing = [](FinderConditions &) {};
    // Captures by copy, since the registered function runs after registerAll has returned.
    const auto on = [](const std::string &name, DocPage page, const QString &caption,
                       const std::function<void(FinderConditions &)> &choose, const QString &rights = WarehouseRights::FullText) {
        onBothEngines(name, [=](benchmark::State &state, BenchEngine engine) {
            firstScreen(state, engine, page, caption, choose, rights);
        });
    };
    on("BM_FinderDefault", DocPage::Sales, Sales, nothing);
    on("BM_FinderWarehouse", DocPage::Sales, Sales, [](auto &c) { c.warehouse = warehouse(2); });
    // Two of the ten warehouses, as a quoted list in the form WarehouseRights::parse reads.
    on("BM_FinderRights", DocPage::Sales, Sales, nothing, QStringLiteral("'01','02'"));
    on("BM_FinderClient", DocPage::Sales, Sales, [](auto &c) { c.client = code("C", 14); });
    on("BM_FinderAuditState", DocPage::Sales, Sales, [](auto &c) { c.audit = AuditState::Open; });
    on("BM_FinderOperator", DocPage::Sales, Sales, [](auto &c) { c.operatorName = staffName(3); });
    on("BM_FinderResponsible", DocPage::Purchase, Purchases, [](auto &c) { c.responsible = code("S", 4); });
    on("BM_FinderProvider", DocPage::Purchase, Purchases, [](auto &c) { c.provider = code("P", 14); });
    on("BM_FinderTransferRights", DocPage::Transfer, QStringLiteral("仓库管理-【仓库调拨查询】"), nothing,
       QStringLiteral("'01','02','03','04','05'"));
    on("BM_FinderDepartment", DocPage::OtherReceipt, QStringLiteral("仓库管理-【其它入库查询】"),
       [](auto &c) { c.department = code("B", 3); });
    // A clerk widening the range to the whole last year.
    on("BM_FinderYear", DocPage::Sales, Sales, [](auto &c) { c.from = c.to.addDays(-365); });
}

} // namespace

int main(int argc, char **argv)
{
    // Registration comes first, so the benchmarks exist when runDatabaseBenchmarks runs them.
    registerAll();
    return runDatabaseBenchmarks(argc, argv);
}
