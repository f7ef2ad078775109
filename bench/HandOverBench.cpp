// The totals of a shift at hand-over: a shift of 5,000 settled bills with every tender filled, in a
// store that also holds the bills of 50 earlier shifts and the shift's own suspended bills, which
// the totals leave out. The check reads the totals back and compares them with what was filled.

#include "BenchDatabase.h"
#include "pos/core/HandOver.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int ShiftBills = 5000;
constexpr int EarlierShifts = 50;
constexpr int BillsPerEarlierShift = 400;
constexpr int SuspendedBills = 20;
const QString Shift = QStringLiteral("BC-101-20240300051");

QString shiftOf(int i)
{
    return QStringLiteral("BC-101-202403%1").arg(i, 5, 10, QLatin1Char('0'));
}

// Bill i's amounts: receivable 10 + i%7, discount 0.5 on every other bill, the rest split over
// the tenders by i.
QVariantList billRow(const QString &number, const QString &shift, int i, int settled)
{
    const Decimal receivable = Decimal(10 + i % 7);
    const Decimal discount = i % 2 ? *Decimal::parse(u"0.5") : Decimal();
    const Decimal due = receivable - discount;
    Decimal tenders[6]; // cash kept, stored value, bank card, voucher, other, count card
    tenders[i % 6] = due;
    QVariantList row{number, shift, QStringLiteral("2024-03-05"), QStringLiteral("202403"), QStringLiteral("POS销售"), settled,
                     receivable.toString(), discount.toString(), due.toString()};
    for (const Decimal &tender : tenders)
        row << tender.toString();
    return row;
}

void fill(QSqlDatabase db)
{
    QList<QVariantList> bills;
    for (int s = 0; s < EarlierShifts; ++s)
        for (int i = 0; i < BillsPerEarlierShift; ++i)
            bills << billRow(QStringLiteral("XS-101-%1-%2").arg(s).arg(i), shiftOf(s + 1), i, 1);
    for (int i = 0; i < ShiftBills; ++i)
        bills << billRow(QStringLiteral("XS-101-S-%1").arg(i), Shift, i, 1);
    for (int i = 0; i < SuspendedBills; ++i)
        bills << billRow(QStringLiteral("XS-101-G-%1").arg(i), Shift, i, 0);
    insertRows(db, "XS_OutDepot_M",
               {"DH", "BCID", "FDate", "QiJian", "FType", "isFlag", "YS_JE", "YH_JE", "FJE", "XJ_JE", "CZ_JE", "XY_JE",
                "PJ_JE", "QT_JE", "JC_JE"},
               bills);
    Sql::exec(db, "insert into SK_RiJie(PosID, BCID, FDate, FCZY) values ('101', ?, '2024-03-05', '07')", {Shift});
}

// What the totals must come to.
HandOver::Totals expected()
{
    HandOver::Totals t;
    t.bills = ShiftBills;
    Decimal *tenders[] = {&t.cash, &t.storedValue, &t.bankCard, &t.voucher, &t.other, &t.countCard};
    for (int i = 0; i < ShiftBills; ++i) {
        const Decimal receivable = Decimal(10 + i % 7);
        const Decimal discount = i % 2 ? *Decimal::parse(u"0.5") : Decimal();
        t.receivable += receivable;
        t.discount += discount;
        t.paid += receivable - discount;
        *tenders[i % 6] += receivable - discount;
    }
    return t;
}

bool same(const HandOver::Totals &a, const HandOver::Totals &b)
{
    return a.bills == b.bills && a.receivable == b.receivable && a.paid == b.paid && a.discount == b.discount
           && a.cash == b.cash && a.storedValue == b.storedValue && a.bankCard == b.bankCard && a.voucher == b.voucher
           && a.other == b.other && a.countCard == b.countCard;
}

void handOverTotals(benchmark::State &state, BenchEngine engine)
{
    BenchDatabase *database = BenchDatabases::get(state, engine, QStringLiteral("handover"), fill);
    if (!database)
        return;
    const QSqlDatabase db = database->db();
    const HandOver::Totals wanted = expected();
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        const std::optional<HandOver::Totals> totals = HandOver::totals(db, Shift);
        if (!totals || !same(*totals, wanted)) {
            state.SkipWithError("the totals are not the settled bills' sums");
            break;
        }
    }
    trips.pause();
}

const bool registered = [] {
    onBothEngines("BM_HandOverTotals", handOverTotals);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    return runDatabaseBenchmarks(argc, argv);
}
