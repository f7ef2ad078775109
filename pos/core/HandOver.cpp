/*
 * Reads a shift and the totals of its settled bills, lists its suspended bills, closes the shift
 * and lays out the hand-over slip. handOver runs in one transaction: it sums the shift's settled
 * bills (isFlag=1), then writes those sums onto the shift row only while that row is still open.
 * suspendedBills and suspendedQuestion let the caller warn before the hand-over, since open bills
 * with lines are left out of the totals. The Slip functions lay out the same content twice: raw as
 * GBK-encoded printer items with size and feed commands, and body or bodyText as plain lines.
 */
#include "HandOver.h"

#include "ReceiptLayout.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Gbk.h"
#include "common/text/TextAlign.h"

using text::Align;
using text::AlignText;
using text::byteWidth;

namespace HandOver {

namespace {

// A question naming a few hundred bills would not fit the screen; the first ones and the count
// say enough.
constexpr int NamedBills = 10;

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value);
}

// With no settled bills, every total is bound as a null variant of string type, so the shift row
// gets NULL in those columns rather than zero.
QVariant boundOrNull(const std::optional<Totals> &totals, Decimal Totals::*field)
{
    return totals ? bound((*totals).*field) : QVariant(QMetaType(QMetaType::QString));
}

} // namespace

// An empty id returns nothing without querying. When several rows share the BCID, the one with the
// lowest id is taken. Codes are trimmed of surrounding blanks, and any nonzero isFlag counts as
// handed over.
std::optional<Shift> readShift(QSqlDatabase db, const QString &shiftId)
{
    if (shiftId.isEmpty())
        return std::nullopt;
    QSqlQuery row = Sql::exec(db, QStringLiteral("select BCID, FCZY, SDate, FMemo, isFlag from SK_RiJie where BCID=? order by id"),
                              {shiftId});
    if (!row.next())
        return std::nullopt;
    Shift shift;
    shift.id = row.value(0).toString().trimmed();
    shift.cashierNo = row.value(1).toString().trimmed();
    shift.startedAt = SqlDates::toDateTime(row.value(2));
    shift.memo = row.value(3).toString();
    shift.handedOver = row.value(4).toInt() != 0;
    return shift;
}

// Only settled bills (isFlag=1) of the shift count. With none, the result is empty rather than a
// set of zero totals.
std::optional<Totals> totals(QSqlDatabase db, const QString &shiftId)
{
    QSqlQuery row = Sql::exec(db,
                              QStringLiteral("select count(*), sum(YS_JE), sum(FJE), sum(YH_JE), sum(XJ_JE), sum(CZ_JE), sum(XY_JE), "
                                             "sum(PJ_JE), sum(QT_JE), sum(JC_JE) from XS_OutDepot_M where BCID=? and isFlag=1"),
                              {shiftId});
    if (!row.next() || row.value(0).toInt() == 0)
        return std::nullopt;
    Totals t;
    t.bills = row.value(0).toInt();
    // The nine sums are read in select-list order into this array, so the column list and the
    // array must change together.
    Decimal *fields[] = {&t.receivable, &t.paid, &t.discount, &t.cash, &t.storedValue,
                         &t.bankCard, &t.voucher, &t.other, &t.countCard};
    for (int i = 0; i < 9; ++i)
        *fields[i] = Decimal::fromVariant(row.value(i + 1));
    return t;
}

// Open bills (isFlag=0) of the shift that hold at least one line, in creation order. An open bill
// with no lines is not counted as suspended.
QStringList suspendedBills(QSqlDatabase db, const QString &shiftId)
{
    QSqlQuery rows = Sql::exec(db,
                               QStringLiteral("select m.DH from XS_OutDepot_M m where m.BCID=? and m.isFlag=0 "
                                              "and exists (select 1 from XS_OutDepot_D d where d.DH=m.DH) order by m.id"),
                               {shiftId});
    QStringList bills;
    while (rows.next())
        bills << rows.value(0).toString().trimmed();
    return bills;
}

// Example: with 12 bills the question names the first 10, joined by "、", then "等12张". With 10 or
// fewer, it names them all and no count follows.
QString suspendedQuestion(const QStringList &bills)
{
    QString named = bills.mid(0, NamedBills).join(QStringLiteral("、"));
    if (bills.size() > NamedBills)
        named += QStringLiteral("等%1张").arg(bills.size());
    return QStringLiteral("本班次还有未结算的挂单：") + named
           + QStringLiteral("\n挂单不计入交班金额，交班后将不能再结算。确定要交班吗？");
}

// The totals are read inside the same transaction as the update. The update runs whether or not
// totals were found.
Outcome handOver(QSqlDatabase db, const Request &request)
{
    Outcome outcome;
    TransactionGuard tx(db);
    outcome.totals = totals(db, request.shiftId);
    const std::optional<Totals> &t = outcome.totals;
    // Only an open shift is closed: a second hand-over would overwrite the first one's totals.
    const int changed = Sql::execAffected(
        db,
        QStringLiteral("update SK_RiJie set FDate=?, eDate=?, YSJE=?, SSJE=?, YHJE=?, XJ=?, CZ=?, XYK=?, PJ=?, QT=?, JC=?, "
                       "isFlag=1, FMemo=? where BCID=? and isFlag=0"),
        {SqlDates::dateText(serverNow(db).date()), request.handOverTime, boundOrNull(t, &Totals::receivable),
         boundOrNull(t, &Totals::paid), boundOrNull(t, &Totals::discount), boundOrNull(t, &Totals::cash),
         boundOrNull(t, &Totals::storedValue), boundOrNull(t, &Totals::bankCard), boundOrNull(t, &Totals::voucher),
         boundOrNull(t, &Totals::other), boundOrNull(t, &Totals::countCard), request.memo, request.shiftId});
    // No open row matched (the shift is already handed over, or the id is unknown), or more than
    // one did. The guard is never committed, and an empty Outcome discards the totals that were
    // read.
    if (changed != 1)
        return Outcome{};
    tx.commit();
    outcome.handedOver = true;
    return outcome;
}

namespace Slip {

namespace {

// The full-width line goes under the header lines, and the 30-character line closes each block of
// amounts.
const QString SlipSeparator(ReceiptLayout::Width, u'-');
const QString ShortSeparator(30, u'-');
const QString CashierSignature = QStringLiteral("收银签字:       ");
const QString AuditorSignature = QStringLiteral("审核签字:       ");
constexpr int AmountWidth = 12;

// The label, then the amount left-aligned in 12; an amount wider than that is printed whole.
QString amountLine(const QString &label, const Decimal &amount)
{
    // Width is measured with byteWidth. Example: "12.50" is padded on the right to 12 columns,
    // while a value 12 or more columns wide is appended unpadded.
    const QString value = amount.toString();
    return label + (byteWidth(value) >= AmountWidth ? value : AlignText(value, Align::Left, AmountWidth));
}

// Each header line is left-aligned and padded to the receipt width.
QStringList headerLines(const SlipContent &c)
{
    return {AlignText(QStringLiteral("操作员:") + c.operatorName, Align::Left, ReceiptLayout::Width),
            AlignText(QStringLiteral("开始时间:") + c.startedAt, Align::Left, ReceiptLayout::Width),
            AlignText(QStringLiteral("交班时间:") + c.handedOverAt, Align::Left, ReceiptLayout::Width)};
}

QStringList amountLines(const Totals &t)
{
    return {amountLine(QStringLiteral("    应收金额:       "), t.receivable),
            amountLine(QStringLiteral("    优惠金额:       "), t.discount),
            amountLine(QStringLiteral("    实收金额:       "), t.paid)};
}

// These tender lines are in the same order as the tender columns that handOver writes on the shift
// row.
QStringList tenderLines(const Totals &t)
{
    return {amountLine(QStringLiteral("        现金:       "), t.cash),
            amountLine(QStringLiteral("      储值卡:       "), t.storedValue),
            amountLine(QStringLiteral("      银行卡:       "), t.bankCard),
            amountLine(QStringLiteral("        票券:       "), t.voucher),
            amountLine(QStringLiteral("        其它:       "), t.other),
            amountLine(QStringLiteral("        计次:       "), t.countCard)};
}

// The cash the cashier hands over is the cash taken.
QString handOverCashLine(const Totals &t)
{
    return amountLine(QStringLiteral("    交班现金:       "), t.cash);
}

} // namespace

// The company and the title are centred in double height. Each body line is followed by one line
// feed, and the hand-over cash is printed in double height. An empty page header or footer is left
// out together with its feeds. Every text item is encoded to GBK.
QList<QByteArray> raw(const SlipContent &c)
{
    using namespace ReceiptLayout::Command;
    using ReceiptLayout::Width;
    QList<QByteArray> items;
    items << DoubleHeight << text::toGbk(AlignText(c.company, Align::Centre, Width))
          << text::toGbk(AlignText(c.title, Align::Centre, Width)) << NormalSize;
    if (!c.pageHeader.isEmpty())
        items << text::toGbk(c.pageHeader);
    const QStringList lines = headerLines(c) + QStringList{SlipSeparator} + amountLines(c.totals)
                              + QStringList{ShortSeparator} + tenderLines(c.totals) + QStringList{ShortSeparator};
    for (const QString &line : lines)
        items << text::toGbk(line) << FeedOne;
    items << DoubleHeight << text::toGbk(handOverCashLine(c.totals)) << FeedOne << NormalSize;
    if (!c.pageFooter.isEmpty())
        items << FeedTwo << text::toGbk(c.pageFooter) << FeedThree;
    items << FeedTwo << text::toGbk(CashierSignature) << FeedThree << text::toGbk(AuditorSignature) << FeedSix;
    return items;
}

// Holds the same lines as raw, without the company and title, as plain text. Empty lines stand for
// the printer's feeds: two and three around the footer, three before each signature and six at the
// end.
QStringList body(const SlipContent &c)
{
    QStringList lines;
    if (!c.pageHeader.isEmpty())
        lines << c.pageHeader;
    lines << headerLines(c) << SlipSeparator << amountLines(c.totals) << ShortSeparator << tenderLines(c.totals)
          << ShortSeparator << handOverCashLine(c.totals);
    if (!c.pageFooter.isEmpty())
        lines << QString() << QString() << c.pageFooter << QString() << QString() << QString();
    lines << QString() << QString() << QString() << CashierSignature << QString() << QString() << QString()
          << AuditorSignature;
    for (int i = 0; i < 6; ++i)
        lines << QString();
    return lines;
}

// The plain lines are passed through ReceiptLayout::templateText.
QString bodyText(const SlipContent &content)
{
    return ReceiptLayout::templateText(body(content));
}

} // namespace Slip

} // namespace HandOver
