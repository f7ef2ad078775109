#pragma once

#include "ReportDrillDown.h"

#include "backoffice/core/ShellContext.h"

#include <QString>
#include <functional>
#include <memory>

class TFM_JXC;
class TFM_Report;

// The report window added to the main window: the action "ShowReport" that runs the report the
// main window chose, and the drill-down into the documents whose windows exist.
class ReportRunWindows
{
public:
    ReportRunWindows(ShellContext shell, TFM_JXC &documents);
    ~ReportRunWindows();

    TFM_Report &reportWindow() { return *m_report; }
    // Kinds whose windows come from other subsystems are given their loader here.
    ReportDrillDown &drillDown() { return *m_drillDown; }

private:
    void prepareDocumentKinds(TFM_JXC &documents);

    ShellContext m_shell;
    TFM_Report *m_report = nullptr;
    std::unique_ptr<ReportDrillDown> m_drillDown;
};
