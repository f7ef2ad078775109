/*
 * Turns the document shown in a DocumentEntry into ReportData and sends it through a report
 * template to the printers. printDocument first checks refused, then reads the page's PrinterSet
 * row by its document name, builds the data with dataWith, and only then picks the template,
 * because the sales page's choice reads the client's frfName from the partner row that dataWith
 * filled. dataWith combines the header's current record, all lines, the partner row, the variables
 * common to every page and those of addPageVariables. reportData builds the same data with no
 * refusal check, for the designer. Names printed in variables are looked up by number (FNo) in
 * master tables of the header's database.
 */
#include "DocumentPrint.h"

#include "DocumentEntry.h"
#include "backoffice/core/Session.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/print/PrintedCompany.h"
#include "common/print/ReportFiles.h"
#include "common/print/ReportPages.h"
#include "common/print/ReportRun.h"
#include "common/text/MoneyInWords.h"
#include "common/ui/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlField>
#include <QSqlRecord>

namespace DocumentPrint {

namespace {

// The value of the unaudited-print setting that lets refused() pass a document not yet audited;
// any other text, the empty one included, keeps the audit check.
const QString Enabled = QStringLiteral("启用");

// The name of a master row by its number, as the page's combo shows it; empty when none.
QString nameOf(QSqlDatabase db, const QString &table, const QString &nameColumn, const QString &number)
{
    // A blank or whitespace-only number skips the query, so an unset field never reaches the
    // database.
    if (number.trimmed().isEmpty())
        return {};
    // The table and column are formatted into the statement text, so both are checked as
    // identifiers; the number goes in as a bound parameter.
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(nameColumn);
    return Sql::scalar(db, QStringLiteral("select %1 from %2 where FNo=?").arg(nameColumn, table), {number}).toString();
}

QString warehouse(QSqlDatabase db, const QString &number)
{
    // Warehouse names are read from DepotMsg.FName; each page passes the header field that holds
    // its warehouse number.
    return nameOf(db, QStringLiteral("DepotMsg"), QStringLiteral("FName"), number);
}

// A payment field as printed: its text, "0.00" when it is zero or empty.
QString paymentText(const DataSet &header, const QString &field)
{
    const QString text = header.text(field);
    // Otherwise the header's own text prints unchanged, with whatever formatting the header gives
    // it.
    return Decimal::fromVariant(text).isZero() ? QStringLiteral("0.00") : text;
}

// The sum of the document's line amounts in the database, "0.00" when it has no lines.
QString linesTotal(QSqlDatabase db, const DocumentKind &kind, const QString &number)
{
    Sql::requireIdentifier(kind.linesTable);
    // Sums FJE over the lines stored under this number, not the lines in memory, so line edits not
    // yet saved are not counted; sum() is NULL when no line matches, hence the "0.00" branch.
    const QVariant sum = Sql::scalar(db, QStringLiteral("select sum(FJE) from %1 where DH=?").arg(kind.linesTable), {number});
    return sum.isNull() ? QStringLiteral("0.00") : Decimal::fromVariant(sum).toString();
}

// The amount printed in figures and, through MoneyToChinese, in words; each page takes it from a
// different place.
QString amountText(DocumentEntry &entry)
{
    DataSet &header = entry.header();
    switch (entry.kind().page) {
    case DocPage::Purchase: {
        // Every tender counts: the document's amount, not only its cash and on-account parts.
        const QString text = header.text(QStringLiteral("FJE"));
        // An empty FJE prints as "0", not "0.00" as the payment fields do.
        return text.isEmpty() ? QStringLiteral("0") : text;
    }
    case DocPage::Sales: // 实收金额: what the client pays, the discount taken off the lines' total
        // Taken from the header's receivable and discount fields: for example YS_JE 100.00 and
        // YH_JE 5.00 give 95.00.
        return (header.decimal(QStringLiteral("YS_JE")) - header.decimal(QStringLiteral("YH_JE"))).toString();
    default:
        // Transfer, stocktake, price adjustment, direct shipping and other receipt or issue pages
        // print the stored lines' total.
        return linesTotal(header.database(), entry.kind(), entry.number());
    }
}

ReportRow partnerRow(QSqlDatabase db, const QString &view, const QString &number)
{
    ReportRow row;
    Sql::requireIdentifier(view);
    // Selects every column of the partner view for the number; only the first matching row is
    // read.
    QSqlQuery query = Sql::exec(db, QStringLiteral("select * from %1 where FNo=?").arg(view), {number});
    // No match leaves the row empty, so the report's partner fields print blank.
    if (!query.next())
        return row;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        row.set(record.fieldName(i), DataSet::displayText(query.value(i), DataSet::isNumericType(record.field(i).metaType())));
    return row;
}

// Only purchase and sales documents have a partner: the provider from ProviderMsg by FProvider,
// the client from ClientMsg by FClientNO; every other page gets an empty row.
ReportRow partnerOf(DocumentEntry &entry)
{
    const DataSet &header = entry.header();
    switch (entry.kind().page) {
    case DocPage::Purchase:
        return partnerRow(header.database(), QStringLiteral("ProviderMsg"), header.text(QStringLiteral("FProvider")));
    case DocPage::Sales:
        return partnerRow(header.database(), QStringLiteral("ClientMsg"), header.text(QStringLiteral("FClientNO")));
    default:
        return {};
    }
}

// The variables a page prints beyond the common ones.
void addPageVariables(DocumentEntry &entry, QMap<QString, QString> &v)
{
    const DataSet &h = entry.header();
    const QSqlDatabase db = h.database();
    // Shared by the other receipt and other issue pages: the department name from ClsygMsg.ClsName
    // by the header's FBMNo.
    auto department = [&] {
        return nameOf(db, QStringLiteral("ClsygMsg"), QStringLiteral("ClsName"), h.text(QStringLiteral("FBMNo")));
    };
    // Each page adds only the keys it prints; purchase reads its warehouse from FDepot and the
    // other pages from their own header fields, and price adjustment and direct shipping add
    // nothing.
    switch (entry.kind().page) {
    case DocPage::Purchase:
        v[QStringLiteral("仓库")] = warehouse(db, h.text(QStringLiteral("FDepot")));
        v[QStringLiteral("现金付款")] = paymentText(h, QStringLiteral("FK_JE"));
        v[QStringLiteral("欠款金额")] = paymentText(h, QStringLiteral("GZ_JE"));
        break;
    case DocPage::Sales:
        v[QStringLiteral("仓库")] = warehouse(db, h.text(QStringLiteral("FDepotNO")));
        v[QStringLiteral("现金收款")] = paymentText(h, QStringLiteral("XJ_JE"));
        v[QStringLiteral("欠款金额")] = paymentText(h, QStringLiteral("GZ_JE"));
        v[QStringLiteral("优惠金额")] = paymentText(h, QStringLiteral("YH_JE"));
        break;
    case DocPage::Transfer:
        v[QStringLiteral("调出仓库")] = warehouse(db, h.text(QStringLiteral("YDepotNo")));
        v[QStringLiteral("调入仓库")] = warehouse(db, h.text(QStringLiteral("MDepotNo")));
        // The shipping and receiving names print as typed in the header; they are not looked up.
        v[QStringLiteral("发货")] = h.text(QStringLiteral("FFahuo"));
        v[QStringLiteral("收货")] = h.text(QStringLiteral("FShouHuo"));
        break;
    case DocPage::Stocktake:
        v[QStringLiteral("仓库")] = warehouse(db, h.text(QStringLiteral("FDepotNO")));
        break;
    case DocPage::OtherReceipt:
        v[QStringLiteral("仓库")] = warehouse(db, h.text(QStringLiteral("FDepotNO")));
        v[QStringLiteral("部门")] = department();
        v[QStringLiteral("入库类别")] = h.text(QStringLiteral("FType"));
        break;
    case DocPage::OtherIssue:
        v[QStringLiteral("仓库")] = warehouse(db, h.text(QStringLiteral("FDepotNO")));
        v[QStringLiteral("部门")] = department();
        v[QStringLiteral("出库类别")] = h.text(QStringLiteral("FType"));
        break;
    case DocPage::PriceAdjustment:
    case DocPage::DirectShip:
        break;
    }
}

QString titleOf(DocumentEntry &entry, const PrinterSetRow &row)
{
    // The PrinterSet row's title is preferred through titleOr; only the other receipt and issue
    // pages have an empty default title and reach the lines below.
    const PagePrint page = pagePrint(entry.kind().page);
    if (!page.defaultTitle.isEmpty())
        return row.titleOr(page.defaultTitle);
    // Other receipts and issues are titled by their own kind.
    const QString kind = entry.header().text(QStringLiteral("FType")).trimmed();
    // Example: an other receipt with a blank FType falls back to its document name plus 单, giving
    // 其它入库单; with FType set, that type text is the title unless the row gives one.
    return row.titleOr(kind.isEmpty() ? page.documentName + QStringLiteral("单") : kind);
}

QString templateName(DocumentEntry &entry, const ReportData &data)
{
    // Only a sales document may use a client's own template, named by frfName in the partner row,
    // so data must already hold the partner when this runs.
    if (entry.kind().page == DocPage::Sales) {
        const QString own = data.partner.text(QStringLiteral("frfName"));
        if (!own.trimmed().isEmpty())
            return clientTemplateName(own);
    }
    // Every other page, and a client with a blank frfName, uses the page's standard template file.
    return ReportFiles::fileName(pagePrint(entry.kind().page).templateBase);
}

// Returns true after telling the clerk why, so callers just stop; an empty page is refused before
// the audit is looked at.
bool refused(DocumentEntry &entry, const PrintContext &context)
{
    if (!entry.hasDocument()) {
        Prompt::instance().inform(EmptyMessage);
        return true;
    }
    // Other receipts print unaudited whatever the setting says; every other page needs the setting
    // to equal Enabled exactly.
    const bool mayPrintOpen = context.unauditedPrint == Enabled || entry.kind().page == DocPage::OtherReceipt;
    if (!mayPrintOpen && !entry.isAudited()) {
        Prompt::instance().inform(UnauditedMessage);
        return true;
    }
    return false;
}

ReportData dataWith(DocumentEntry &entry, PrintContext &context, const PrinterSetRow &row)
{
    // The printed company name is written back into the shared session, so later reads of
    // CompanyName see it too.
    context.session.CompanyName = PrintedCompany::name(context.session.CompanyName);
    const DataSet &h = entry.header();
    ReportData data;
    // The header contributes only its current record, the lines all their records.
    data.header = ReportRow::current(h);
    data.lines = ReportRow::all(entry.lines());
    data.partner = partnerOf(entry);
    // The amount is computed once so the figures and the words print the same value.
    const QString amount = amountText(entry);
    QMap<QString, QString> &v = data.variables;
    v[QStringLiteral("单位名称")] = context.session.CompanyName;
    v[QStringLiteral("单据名称")] = titleOf(entry, row);
    v[QStringLiteral("金额大写")] = text::MoneyToChinese(Decimal::fromVariant(amount));
    v[QStringLiteral("金额小写")] = amount;
    v[QStringLiteral("负责人")] = nameOf(h.database(), QStringLiteral("PerMsg"), QStringLiteral("FName"), h.text(QStringLiteral("FFZR")));
    v[QStringLiteral("操作员")] = context.session.CurOperName;
    v[QStringLiteral("页眉")] = row.pageHeader;
    v[QStringLiteral("页脚")] = row.pageFooter;
    addPageVariables(entry, v);
    return data;
}

} // namespace

// Each page's document name (the PrinterSet MName), default title and template base, in the order
// of PagePrint's fields.
PagePrint pagePrint(DocPage page)
{
    switch (page) {
    case DocPage::Purchase:
        return {QStringLiteral("采购入库"), QStringLiteral("入库单"), QStringLiteral("采购单")};
    case DocPage::Sales:
        return {QStringLiteral("销售出库"), QStringLiteral("销售单"), QStringLiteral("销售单")};
    case DocPage::Transfer:
        return {QStringLiteral("仓库调拨"), QStringLiteral("调拨单"), QStringLiteral("调拨单")};
    case DocPage::Stocktake:
        return {QStringLiteral("仓库盘点"), QStringLiteral("盘点单"), QStringLiteral("盘点单")};
    case DocPage::PriceAdjustment:
        return {QStringLiteral("存货调价"), QStringLiteral("调价单"), QStringLiteral("调价单")};
    case DocPage::DirectShip:
        return {QStringLiteral("调货销售"), QStringLiteral("调货销售单"), QStringLiteral("调货销售单")};
    case DocPage::OtherReceipt:
        return {QStringLiteral("其它入库"), QString(), QStringLiteral("其它入库单")};
    case DocPage::OtherIssue:
        return {QStringLiteral("其它出库"), QString(), QStringLiteral("其它出库单")};
    }
    // Reached only for a value outside the listed pages; the empty PagePrint has an empty document
    // name and template base.
    return {};
}

ReportData reportData(DocumentEntry &entry, PrintContext &context)
{
    // Reads the print settings itself and applies no refusal, so the designer can show an
    // unaudited document.
    const PagePrint page = pagePrint(entry.kind().page);
    return dataWith(entry, context, PrinterSetRows::read(entry.header().database(), page.documentName));
}

bool printDocument(DocumentEntry &entry, PrintContext &context)
{
    // The refusal is checked before any settings or data are read.
    if (refused(entry, context))
        return false;
    const PagePrint page = pagePrint(entry.kind().page);
    // The same row gives the title, page header and footer to dataWith and the printer settings to
    // ReportRun.
    const PrinterSetRow row = PrinterSetRows::read(entry.header().database(), page.documentName);
    ReportData data = dataWith(entry, context, row);
    const std::optional<ReportTemplate> reportTemplate =
        ReportFiles::load(ReportFiles::folder(context.programDir), templateName(entry, data));
    // A template that does not load ends the print with false before anything is sent.
    if (!reportTemplate)
        return false;
    // data is moved into the pages and must not be used after this line.
    const ReportPages pages(*reportTemplate, std::move(data));
    // Runs on the first printer and then the second, through the output handed in by the caller.
    return ReportRun::run(pages, row, ReportRun::Printers::FirstThenSecond, context.output);
}

QString templatePath(DocPage page, const QString &programDir)
{
    // Always the page's standard file, even for sales, so the designer never opens a client's
    // template.
    return QDir(ReportFiles::folder(programDir)).filePath(ReportFiles::fileName(pagePrint(page).templateBase));
}

QString clientTemplateName(const QString &frfName)
{
    // Example: " abc.RMF " trims to "abc.RMF", whose suffix matches rmf without regard to case, so
    // the base abc gets ReportFiles::Extension; "abc" gets the extension appended; any other
    // suffix keeps the name as given.
    const QString name = frfName.trimmed();
    const QString suffix = QFileInfo(name).suffix();
    if (suffix.compare(QLatin1String("rmf"), Qt::CaseInsensitive) == 0)
        return name.chopped(suffix.size() + 1) + ReportFiles::Extension;
    if (suffix.isEmpty())
        return name + ReportFiles::Extension;
    return name;
}

} // namespace DocumentPrint
