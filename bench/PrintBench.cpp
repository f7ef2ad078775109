// Printing a 500-line sales document with the shipped template: the preview showing its first
// page, and every page written to PDF, as the clerk waits for each.

#include "WidgetBenchMain.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportPages.h"
#include "common/print/SystemReportOutput.h"
#include "common/print/TFM_Preview.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Lines = 500;

ReportData document()
{
    // The sample data has 500 lines; one variable is added beside the sample's own.
    ReportData data = ReportData::sample(Lines);
    data.variables[QStringLiteral("页脚")] = QStringLiteral("谢谢惠顾");
    return data;
}

ReportTemplate salesTemplate(benchmark::State &state)
{
    // A missing template marks the benchmark skipped, so its timed loop runs no iteration and the
    // empty template returned is never printed.
    const auto loaded = ReportFiles::load(QStringLiteral(VANTORY_REPORT_DIR), QStringLiteral("销售单.vrt"));
    if (!loaded)
        state.SkipWithError("the sales template is missing");
    return loaded.value_or(ReportTemplate());
}

void BM_PreviewFirstPage(benchmark::State &state)
{
    const ReportTemplate reportTemplate = salesTemplate(state);
    const ReportData data = document();
    // Made once outside the loop, so only the layout and the preview are timed.
    SystemReportOutput output;
    int pages = 0;
    for (auto _ : state) {
        // Laid out again in each iteration, so the time covers the pagination of all 500 lines.
        const ReportPages report(reportTemplate, data);
        TFM_Preview preview(report, QString(), output);
        pages = report.pageCount();
        // Keeps the preview's current page from being optimised away.
        benchmark::DoNotOptimize(preview.currentPage());
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_PrintAllPagesToPdf(benchmark::State &state)
{
    const ReportTemplate reportTemplate = salesTemplate(state);
    const ReportData data = document();
    QTemporaryDir dir;
    // Every iteration overwrites this one file; the directory and the file go when dir leaves
    // scope.
    const QString path = dir.filePath(QStringLiteral("sales.pdf"));
    int pages = 0;
    for (auto _ : state) {
        const ReportPages report(reportTemplate, data);
        if (!report.writePdf(path))
            state.SkipWithError("the PDF was not written");
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PrintAllPagesToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
