/*
 * Prints the shift's hand-over slip by the print-settings row, read anew on each call so an edited
 * row applies to the next slip. The row's title, page header and footer go into the slip. A raw
 * row writes the slip's raw items to the ports as the row's copies. Otherwise the slip's body
 * fills the template, printed on the first printer only.
 */
#include "HandOverPrinter.h"

#include "TillPrintout.h"
#include "TillSession.h"
#include "TillSettings.h"
#include "common/print/PrintedCompany.h"
#include "common/print/ReportOutput.h"
#include "common/print/ReportRun.h"
#include "common/settings/Settings.h"
#include "common/ui/PrinterSetRows.h"

HandOverPrinter::HandOverPrinter(QSqlDatabase db, TillSession &session, Settings &settings, PortNames ports, QString programDir)
    : m_db(std::move(db))
    , m_session(session)
    , m_settings(settings)
    , m_ports(std::move(ports))
    , m_programDir(std::move(programDir))
{
}

std::optional<QString> HandOverPrinter::print(HandOver::SlipContent slip, ReportOutput &output)
{
    const PrinterSetRow row = PrinterSetRows::read(m_db, HandOver::PrintSetName);
    slip.title = row.titleOr(HandOver::DefaultTitle);
    slip.pageHeader = row.pageHeader;
    slip.pageFooter = row.pageFooter;
    if (row.rawToPort()) {
        slip.company = PrintedCompany::name(m_session.CompanyName);
        return TillPrintout::writeCopies(m_ports, row, HandOver::Slip::raw(slip));
    }
    // Only the template path refreshes the session's company name from the settings, and a later
    // raw print then uses it too.
    m_session.CompanyName = m_settings.text(TillSettings::CompanyName);
    slip.company = PrintedCompany::name(m_session.CompanyName);
    TillPrintout::printTemplate(m_programDir, HandOver::TemplateBase,
                                TillPrintout::slipReport(slip.company, slip.title, HandOver::Slip::bodyText(slip)), row,
                                ReportRun::Printers::FirstOnly, output);
    // The template path tells its own failures through the output, so there is nothing to return.
    return std::nullopt;
}
