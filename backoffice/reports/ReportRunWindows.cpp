/*
 * Adds the report window to the main window and connects its drill-down to the stock document
 * windows. The constructor creates the drill-down before prepareDocumentKinds registers a loader
 * per number prefix. It then sets the report's openDocument hook so that a chosen 单号 goes to the
 * drill-down. It also registers the ShowReport action, which shows the report maximized and modal.
 */
#include "ReportRunWindows.h"

#include "TFM_Report.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "backoffice/documents/TFM_JXC.h"

ReportRunWindows::ReportRunWindows(ShellContext shell, TFM_JXC &documents)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    m_report = new TFM_Report(*main.data(), &main);
    // The drill-down runs action names through the main window's runAction.
    m_drillDown = std::make_unique<ReportDrillDown>(main.session(), [&main](const QString &action) { return main.runAction(action); });
    prepareDocumentKinds(documents);
    m_report->openDocument = [this](const QString &number) { return m_drillDown->open(number); };
    // The report's own right was tested when the main window chose it.
    main.registerAction({QStringLiteral("ShowReport"), QStringLiteral("报表管理"), {}, false, [this] {
                             m_report->setWindowState(m_report->windowState() | Qt::WindowMaximized);
                             m_report->exec();
                         }});
}

ReportRunWindows::~ReportRunWindows()
{
    delete m_report;
}

// The stock documents open in the document window's read-only mode.
void ReportRunWindows::prepareDocumentKinds(TFM_JXC &documents)
{
    // Each document-number prefix maps to the document page that opens it; pairs such as XS and XT
    // share one page.
    const QList<std::pair<QString, DocPage>> pages{
        {QStringLiteral("XS"), DocPage::Sales},           {QStringLiteral("XT"), DocPage::Sales},
        {QStringLiteral("CG"), DocPage::Purchase},        {QStringLiteral("CT"), DocPage::Purchase},
        {QStringLiteral("PD"), DocPage::Stocktake},       {QStringLiteral("TD"), DocPage::Transfer},
        {QStringLiteral("TJ"), DocPage::PriceAdjustment}, {QStringLiteral("TX"), DocPage::DirectShip},
        {QStringLiteral("TT"), DocPage::DirectShip},      {QStringLiteral("QG"), DocPage::OtherReceipt},
        {QStringLiteral("QO"), DocPage::OtherIssue},
    };
    for (const auto &[prefix, page] : pages) {
        // The page is copied into the loader because the loop variable goes away. documents is
        // held by reference, so TFM_JXC must outlive the drill-down.
        m_drillDown->setPrepare(prefix, [&documents, p = page](const DrillDownKind &, const QString &number) {
            documents.prepareDrillDown(p, {}, number);
        });
    }
}
