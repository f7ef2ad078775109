#pragma once

#include "BenchDatabase.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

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
