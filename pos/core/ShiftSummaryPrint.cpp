/*
 * Lays out and prints the goods summary of the current shift. ShiftSummaryPrinter::content fills a
 * ShiftSummaryContent from the session, the shift's start in SK_RiJie, the server's clock and the
 * summary's rows. print then reads the settings row and sends the content either as raw items to
 * the port or as the template body through TillPrintout. raw and body share headRows and the
 * category grouping, so both print the same rows in the same order: raw puts ESC/POS commands
 * between them, and body puts blank lines where the raw text feeds paper.
 */
#include "ShiftSummaryPrint.h"

#include "TillPrintout.h"
#include "TillSession.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/print/PrintedCompany.h"
#include "common/print/ReportData.h"
#include "common/print/ReportRun.h"
#include "common/text/Decimal.h"
#include "common/text/Gbk.h"
#include "common/text/ProgramLocale.h"
#include "common/text/TextAlign.h"
#include "common/ui/Prompt.h"

using text::Align;
using text::AlignText;

namespace ShiftSummaryLayout {

namespace {

const QByteArray DoubleHeight("\x1d\x21\x01", 3);
const QByteArray NormalSize("\x1d\x21\x00", 3);
const QByteArray FeedOne("\x1b\x64\x01", 3);
const QByteArray FeedTwo("\x1b\x64\x02", 3);
const QByteArray FeedThree("\x1b\x64\x03", 3);
const QByteArray FeedSix("\x1b\x64\x06", 3);
const QString Dashes(Width, u'-');

// Left-aligns a text in the full width of 32 columns.
QString line(const QString &text)
{
    return AlignText(text, Align::Left, Width);
}

// The shift's lines above the goods; the template prints the date of the printing only.
QStringList headRows(const ShiftSummaryContent &content, const QString &printedAt)
{
    return {line(QStringLiteral("班次号:") + content.shift),      line(QStringLiteral("操作员:") + content.cashier),
            line(QStringLiteral("工作端:") + content.workstation), line(QStringLiteral("开始时间:") + content.shiftStart),
            line(QStringLiteral("打印时间:") + printedAt),          Dashes,
            line(ColumnHeader),                                     Dashes};
}

QString goodsRow(const ShiftSummaryContent::Row &row)
{
    // For example, name 可乐, quantity 3 and unit 瓶 give "可乐/3瓶", aligned left.
    return line(row.name + u'/' + row.quantity + row.unit);
}

QString categoryRow(const ShiftSummaryContent::Row &row)
{
    return line(u'[' + row.category + u']');
}

} // namespace

QList<QByteArray> raw(const ShiftSummaryContent &content)
{
    QList<QByteArray> items;
    items << DoubleHeight << text::toGbk(AlignText(content.company, Align::Centre, Width))
          << text::toGbk(AlignText(content.title, Align::Centre, Width)) << NormalSize;
    if (!content.pageHeader.isEmpty())
        items << text::toGbk(content.pageHeader);
    for (const QString &row : headRows(content, content.printedAt))
        items << text::toGbk(row) << FeedOne;
    for (qsizetype i = 0; i < content.rows.size(); ++i) {
        const ShiftSummaryContent::Row &row = content.rows[i];
        // A category heading comes before the first row and before each row whose category differs
        // from the previous one. A category heads only once when the rows are grouped by category,
        // as openSummary orders them.
        if (i == 0 || row.category != content.rows[i - 1].category)
            items << DoubleHeight << text::toGbk(categoryRow(row)) << NormalSize;
        items << text::toGbk(goodsRow(row)) << FeedOne;
    }
    if (!content.pageFooter.isEmpty())
        items << FeedTwo << text::toGbk(content.pageFooter) << FeedThree;
    items << FeedTwo << text::toGbk(Signature) << FeedThree << text::toGbk(Review) << FeedSix;
    return items;
}

QStringList body(const ShiftSummaryContent &content)
{
    QStringList lines;
    if (!content.pageHeader.isEmpty())
        lines << content.pageHeader;
    // The template prints the date part only: printedAt is cut to the length of
    // ProgramLocale::DateFormat.
    lines << headRows(content, content.printedAt.left(ProgramLocale::DateFormat.size()));
    for (qsizetype i = 0; i < content.rows.size(); ++i) {
        const ShiftSummaryContent::Row &row = content.rows[i];
        if (i == 0 || row.category != content.rows[i - 1].category)
            lines << categoryRow(row);
        lines << goodsRow(row);
    }
    // Blank lines stand in for the raw text's paper feeds.
    const QStringList three(3, QString());
    if (!content.pageFooter.isEmpty())
        lines << QString() << QString() << content.pageFooter << three;
    lines << three << Signature << three << Review << QStringList(6, QString());
    return lines;
}

QString bodyText(const ShiftSummaryContent &content)
{
    QString text;
    for (const QString &row : body(content))
        text += u'\r' + row;
    return text;
}

} // namespace ShiftSummaryLayout

ShiftSummaryPrinter::ShiftSummaryPrinter(QSqlDatabase db, const TillSession &session, PortNames ports, QString programDir)
    : m_db(std::move(db))
    , m_session(session)
    , m_ports(std::move(ports))
    , m_programDir(std::move(programDir))
{
}

ShiftSummaryContent ShiftSummaryPrinter::content(DataSet &summary, const PrinterSetRow &row) const
{
    ShiftSummaryContent content;
    content.company = PrintedCompany::name(m_session.CompanyName);
    content.title = row.titleOr(DefaultTitle);
    content.pageHeader = row.pageHeader;
    content.pageFooter = row.pageFooter;
    content.shift = m_session.CurBCID;
    content.cashier = m_session.CurOperName;
    content.workstation = m_session.CurPosID;
    // The shift's start is looked up by its BCID; a missing or invalid value prints as an empty
    // start time.
    const QVariant start = Sql::scalar(m_db, QStringLiteral("select SDate from SK_RiJie where BCID=?"), {m_session.CurBCID});
    const QDateTime started = SqlDates::toDateTime(start);
    content.shiftStart = started.isValid() ? started.toString(ProgramLocale::DateTimeFormat) : QString();
    // The printing time comes from the server's clock.
    content.printedAt = serverNow(m_db).toString(ProgramLocale::DateTimeFormat);
    for (const ReportRow &goods : ReportRow::all(summary)) {
        const QString stored = goods.text(QStringLiteral("FSL")).trimmed();
        // A quantity that reads as a Decimal prints in Decimal's form; otherwise the trimmed
        // stored text prints as it is.
        const std::optional<Decimal> quantity = Decimal::read(stored);
        content.rows.append({goods.text(QStringLiteral("ClsName")), goods.text(QStringLiteral("FName")),
                             quantity ? quantity->toString() : stored, goods.text(QStringLiteral("FUnit"))});
    }
    return content;
}

std::optional<QString> ShiftSummaryPrinter::print(DataSet &summary, ReportOutput &output)
{
    // A closed or empty summary only warns and returns nothing, so the caller has no reason to
    // tell.
    if (!summary.isOpen() || summary.isEmpty()) {
        Prompt::instance().warn(EmptyMessage);
        return std::nullopt;
    }
    const PrinterSetRow row = PrinterSetRows::read(m_db, PrintSetName);
    const ShiftSummaryContent summaryContent = content(summary, row);
    // Only the raw path can return a reason; the template path reports its own failures and gives
    // nothing.
    if (row.rawToPort())
        return TillPrintout::writeCopies(m_ports, row, ShiftSummaryLayout::raw(summaryContent));
    TillPrintout::printTemplate(m_programDir, TemplateBase,
                                TillPrintout::slipReport(summaryContent.company, summaryContent.title, ShiftSummaryLayout::bodyText(summaryContent)),
                                row, ReportRun::Printers::FirstOnly, output);
    return std::nullopt;
}
