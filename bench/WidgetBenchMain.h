#pragma once

#include "BenchDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>
#include <map>
#include <memory>

// Runs the benchmarks asked for on the command line inside a QApplication, offscreen unless
// QT_QPA_PLATFORM says otherwise; beforeExit frees what must go before the application and the
// benchmark databases do.
inline int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &beforeExit = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeExit)
        beforeExit();
    BenchDatabases::closeAll();
    return 0;
}

// The window of a benchmark, one per engine over that engine's filled database, made on first use
// and freed before the application object goes, as windows must (call clear() in beforeExit).
template <typename Window>
class EngineWindows
{
public:
    EngineWindows(QString stem, BenchDatabases::Fill fill)
        : m_stem(std::move(stem))
        , m_fill(std::move(fill))
    {
    }

    // Nothing, with the reason given to the state, when the engine's database is not at hand.
    Window *get(benchmark::State &state, BenchEngine engine)
    {
        BenchDatabase *database = BenchDatabases::get(state, engine, m_stem, m_fill);
        if (!database)
            return nullptr;
        std::unique_ptr<Window> &window = m_windows[engine];
        if (!window)
            window = std::make_unique<Window>(database->db());
        return window.get();
    }
    void clear() { m_windows.clear(); }

private:
    QString m_stem;
    BenchDatabases::Fill m_fill;
    std::map<BenchEngine, std::unique_ptr<Window>> m_windows;
};
