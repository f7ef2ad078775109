// The document window over a 1,000-line document: showing it read-only as a report opens it, and
// adding one more line to a long document, as the clerk waits for each. The counter lines_held
// tells how many lines the window keeps after the step.

#include "BenchDatabase.h"
#include "WidgetBenchMain.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/DocumentEntry.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

// The document has one line per good, 1,000 lines in all, all under the single purchase number
// Number.
constexpr int Lines = 1000;
const QString Number = QStringLiteral("CG-101-20100800001");

QString code(int i)
{
    return QStringLiteral("SP%1").arg(i, 6, 10, QLatin1Char('0'));
}

void fill(QSqlDatabase db)
{
    // This is the depot that the document header names as FDepot.
    insertRows(db, "DepotMsg", {"FNo", "FName"}, {{"01", QStringLiteral("总仓")}});
    QList<QVariantList> goods, lines;
    for (int i = 0; i < Lines; ++i) {
        goods.append({code(i), QStringLiteral("商品名称%1").arg(i), QStringLiteral("ZJM%1").arg(i), "500ml", "瓶", "0101"});
        // Each line holds quantity 10 at 2.5, which gives the amount 25.
        lines.append({Number, code(i), 10, "2.5", 25, QStringLiteral("摘要%1").arg(i)});
    }
    insertRows(db, "Goods", {"FIncode", "FName", "FjName", "FGuGe", "FUnit", "FLeiBie"}, goods);
    // The header's period 201008 equals the session's CurQiJian set in Window.
    Sql::exec(db, "insert into CG_GoDepot_M(DH,FDate,QiJian,FCZY,FDepot,FType) values(?,'2010-08-02','201008','张三','01','采购入库')",
              {Number});
    insertRows(db, "CG_GoDepot_D", {"DH", "Fincode", "FSL", "FDJ", "FJE", "FMemo"}, lines);
}

struct Window
{
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BasicSet> picker;
    std::unique_ptr<TFM_NowDepot> stockPicker;
    std::unique_ptr<TFM_JXC> jxc;

    explicit Window(QSqlDatabase db)
    {
        // Rights, period and till are set before TFM_Data is built from the session.
        session.CurModRights = session.CurDepotRights = QStringLiteral("完全权限");
        session.CurQiJian = QStringLiteral("201008");
        session.CurPosID = QStringLiteral("101");
        data = std::make_unique<TFM_Data>(db, session);
        picker = std::make_unique<TFM_BasicSet>(*data, settings);
        // The stock picker's callback always returns false.
        stockPicker = std::make_unique<TFM_NowDepot>(*data, settings, [](const QString &) { return false; });
        // TFM_JXC takes both pickers by reference. Because they are declared before jxc, they are
        // destroyed after it.
        jxc = std::make_unique<TFM_JXC>(*data, settings, *picker, *stockPicker);
        jxc->resize(1024, 700);
    }
    // Reports the number of rows held by the purchase entry's lines, the page both benchmarks use.
    double linesHeld() const { return jxc->entry(DocPage::Purchase).lines().rowsHeld(); }
};

// One Window is kept per engine for the whole run. main clears them afterwards.
EngineWindows<Window> windows(QStringLiteral("document_window"), fill);

Window *window(benchmark::State &state, BenchEngine engine)
{
    return windows.get(state, engine);
}

void openDocument(benchmark::State &state, BenchEngine engine)
{
    Window *w = window(state, engine);
    if (!w)
        return;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        // Each iteration drills down into the same document and shows it, with the paint included
        // in the timing.
        w->jxc->prepareDrillDown(DocPage::Purchase, QStringLiteral("调阅"), Number);
        w->jxc->show();
        QApplication::processEvents(); // the grid and its footer paint
        state.PauseTiming();
        trips.pause();
        // Closing the window is untimed and uncounted, so the next iteration drills down from a
        // closed window.
        w->jxc->reject();
        trips.resume();
        state.ResumeTiming();
    }
    trips.pause();
    state.counters["lines_held"] = w->linesHeld();
}

// "+" on a document that already has a thousand lines: the line is saved and the lines re-read.
void appendLine(benchmark::State &state, BenchEngine engine)
{
    Window *w = window(state, engine);
    if (!w)
        return;
    DocumentEntry &entry = w->jxc->entry(DocPage::Purchase);
    // The entry is made writable and loaded once, before the loop. Appended lines are not removed,
    // so the document grows by one line per iteration beyond its 1,000.
    entry.setReadOnly(false);
    entry.load(Number);
    int n = 0;
    RoundTripCount trips(state, engine);
    for (auto _ : state) {
        // The item code cycles over the existing goods by n % Lines, so each appended line names a
        // known good, with quantity 1 at price 2.
        entry.appendLine({code(n++ % Lines), {{QStringLiteral("FSL"), QStringLiteral("1")}, {QStringLiteral("FDJ"), QStringLiteral("2")}}});
        QApplication::processEvents();
    }
    trips.pause();
    state.counters["lines_held"] = w->linesHeld();
}

const bool registered = [] {
    onBothEngines("BM_OpenDocument", openDocument);
    onBothEngines("BM_AppendDocumentLine", appendLine);
    return true;
}();

} // namespace

int main(int argc, char **argv)
{
    // Clears the per-engine windows through the callback given to the widget runner.
    return runWidgetBenchmarks(argc, argv, [] { windows.clear(); });
}
