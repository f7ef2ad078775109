#include "HandOverPrinter.h"

#include "TillSession.h"
#include "TillSettings.h"
#include "common/devices/RawPort.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportOutput.h"
#include "common/print/ReportPages.h"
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

void HandOverPrinter::print(HandOver::SlipContent slip, ReportOutput &output)
{
    const PrinterSetRow row = PrinterSetRows::read(m_db, HandOver::PrintSetName);
    slip.title = row.titleOr(HandOver::DefaultTitle);
    slip.pageHeader = row.pageHeader;
    slip.pageFooter = row.pageFooter;
    if (row.rawToPort()) {
        slip.company = m_session.CompanyName;
        const QList<QByteArray> items = HandOver::Slip::raw(slip);
        // Every copy in one opening of the port: a port that is a file then holds them all.
        QList<QByteArray> copies;
        for (int i = 0; i < row.copies; ++i)
            copies << items;
        writeToPort(m_ports, row.posPort, copies);
        return;
    }
    m_session.CompanyName = m_settings.text(TillSettings::CompanyName);
    slip.company = m_session.CompanyName;
    ReportData report;
    report.variables[QStringLiteral("单位名称")] = slip.company;
    report.variables[QStringLiteral("单据名称")] = slip.title;
    report.variables[QStringLiteral("内容")] = HandOver::Slip::bodyText(slip);
    const std::optional<ReportTemplate> slipTemplate =
        ReportFiles::load(ReportFiles::folder(m_programDir), ReportFiles::fileName(HandOver::TemplateBase));
    if (!slipTemplate)
        return;
    const ReportPages pages(*slipTemplate, std::move(report));
    ReportRun::run(pages, row, ReportRun::Printers::FirstOnly, output);
}
