/*
 * Prints the till receipt of the bill current in the data module. PrintReceipt checks that there
 * is a bill and reads the print-settings row afresh. It then sends the receipt either as raw items
 * through TillPrintout::writeCopies or through the template. Both paths build their text from
 * content, which gathers the settings' texts, the bill header's current row, all its lines and,
 * when a card row is held, the card as re-read from the server. Only the template path first
 * copies the company name from the settings into the session; the raw path prints whatever the
 * session already holds.
 */
#include "ReceiptPrinter.h"

#include "TFM_Data.h"
#include "TillPrintout.h"
#include "TillSettings.h"
#include "common/db/DataSet.h"
#include "common/print/PrintedCompany.h"
#include "common/print/ReportOutput.h"
#include "common/print/ReportRun.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

namespace {

// True only for an open data set with rows and a current row; a null pointer counts as no row, so
// a bill or card that is missing is simply left out.
bool holdsRow(const DataSet *rows)
{
    return rows && rows->isOpen() && rows->rowCount() > 0 && rows->currentRow() >= 0;
}

} // namespace

ReceiptPrinter::ReceiptPrinter(TFM_Data &data, Settings &settings, PortNames ports, QString programDir)
    : m_data(data)
    , m_settings(settings)
    , m_ports(std::move(ports))
    , m_programDir(std::move(programDir))
{
}

PrinterSetRow ReceiptPrinter::OpenPrinterSet(const QString &name) const
{
    return PrinterSetRows::read(m_data.ADOConn(), name);
}

ReceiptContent ReceiptPrinter::content(DataSet *card, const PrinterSetRow &row, const QString &company) const
{
    ReceiptContent content;
    content.company = PrintedCompany::name(company);
    content.title = row.titleOr(DefaultTitle);
    content.pageHeader = row.pageHeader;
    content.pageFooter = row.pageFooter;
    content.bill = ReportRow::current(m_data.ADO_XSOutDepot_M());
    content.lines = ReportRow::all(m_data.ADO_XSOutDepot_D());
    if (holdsRow(card)) {
        // The settlement changed the balances on the server: print them as they are now.
        card->refresh();
        // Checked again after the refresh: once re-read, the card's set may hold no row or no
        // current one, and the card is then left off the receipt.
        if (holdsRow(card))
            content.card = ReportRow::current(*card);
    }
    return content;
}

std::optional<QString> ReceiptPrinter::PrintReceipt(DataSet *card, ReportOutput &output)
{
    if (!holdsRow(&m_data.ADO_XSOutDepot_M())) {
        Prompt::instance().inform(EmptyMessage);
        return std::nullopt;
    }
    const PrinterSetRow row = OpenPrinterSet(PrintSetName);
    // The row is read at every print, so a change of the settings applies to the next receipt.
    return row.rawToPort() ? printRaw(card, row) : printTemplate(card, row, output);
}

std::optional<QString> ReceiptPrinter::printRaw(DataSet *card, const PrinterSetRow &row)
{
    return TillPrintout::writeCopies(m_ports, row, ReceiptLayout::raw(content(card, row, m_data.session().CompanyName)));
}

std::optional<QString> ReceiptPrinter::printTemplate(DataSet *card, const PrinterSetRow &row, ReportOutput &output)
{
    // A receipt printed at once needs a printer; a preview can do without one.
    if (row.printsAtOnce() && PrinterChoice::resolve(row.printer, output).isEmpty())
        return NoPrinterReason;
    TillSession &session = m_data.session();
    session.CompanyName = m_settings.text(TillSettings::CompanyName);
    const ReceiptContent receipt = content(card, row, session.CompanyName);
    ReportData report = TillPrintout::slipReport(receipt.company, receipt.title, ReceiptLayout::bodyText(receipt));
    // Besides the laid-out body text, the template also gets the bill's header and lines as data
    // of its own.
    report.header = ReportRow::current(m_data.ADO_XSOutDepot_M());
    report.lines = ReportRow::all(m_data.ADO_XSOutDepot_D());
    TillPrintout::printTemplate(m_programDir, TemplateBase, std::move(report), row, ReportRun::Printers::FirstThenSecond, output);
    return std::nullopt;
}
