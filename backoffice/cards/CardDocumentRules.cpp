/*
 * Attaches callbacks to the card documents' data sets. afterInsert stamps a new header, and
 * beforePost runs checks that stop the post through refuseCardPost before numbering the header.
 * The lines' beforePost and beforeDelete check that the header is still open in the database, and
 * beforePost then copies the header's number and the computed amount into the line. Numbering
 * comes last, so a header refused by any check takes no number. The line rules capture the header
 * data set by reference, so it must outlive the lines set.
 */
#include "CardDocumentRules.h"

#include "CardAudit.h"
#include "CardRefusal.h"
#include "CardValues.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/text/Decimal.h"

namespace {

const QString CardMissing = QStringLiteral("会员卡号不能为空！请选择！");

// Only recharge and points pass withPeriod, since only their headers get QiJian. The date comes
// from the server clock, not the workstation.
void stampNew(DataSet &header, QSqlDatabase db, const CardContext &context, bool withPeriod)
{
    if (withPeriod)
        header.setValue(QStringLiteral("QiJian"), context.period);
    header.setValue(QStringLiteral("FDate"), serverNow(db).date());
    header.setValue(QStringLiteral("FCZY"), context.operatorName);
}

void numberWhenBlank(DataSet &header, QSqlDatabase db, const CardContext &context, const QString &table,
                     const QString &prefix)
{
    // A number already present is kept, so posting a saved header again keeps its number. A blank
    // or whitespace-only number takes the next one for this table, prefix, POS and period.
    if (!header.text(QStringLiteral("DH")).trimmed().isEmpty())
        return;
    header.setValue(QStringLiteral("DH"),
                    DocNumbering::next(db, table, QStringLiteral("DH"), prefix, context.posId, context.period));
}

void requireCard(const DataSet &header)
{
    if (header.text(QStringLiteral("FCardNo")).trimmed().isEmpty())
        refuseCardPost(CardMissing);
}

// Blank, or zero as a number ("0.00" is zero too); text that is no number is left to the column's
// own conversion.
bool blankOrZero(const DataSet &header, const QString &field)
{
    // For example, "  " gives true, "0.00" gives true, "5" gives false, and "abc" gives false
    // because it does not parse.
    const QString text = header.text(field).trimmed();
    if (text.isEmpty())
        return true;
    const std::optional<Decimal> amount = Decimal::parse(text);
    return amount && amount->isZero();
}

bool negative(const DataSet &header, const QString &field)
{
    // Text that does not parse, blank included, counts as not negative. A blank recharge amount is
    // therefore caught only by the blankOrZero check before this one.
    const std::optional<Decimal> amount = Decimal::parse(header.text(field).trimmed());
    return amount && amount->isNegative();
}

void requireCode(const DataSet &line)
{
    if (line.text(QStringLiteral("Fincode")).isEmpty())
        refuseCardPost(QStringLiteral("编号不能为空！"));
}

// Nothing of a saved document is written once another workstation audited or voided it. Its header
// row is read locked inside the writing transaction, so an audit claims it wholly before or after
// the write, never in between.
void requireOpen(QSqlDatabase db, const QString &headerTable, const QString &number)
{
    // The dialect's row-lock suffix holds the header row until the surrounding transaction ends.
    QSqlQuery header = Sql::exec(
        db, QStringLiteral("select isFlag from %1 where DH=?").arg(headerTable) + SqlDialect::of(db).rowLockSuffix(), {number});
    // A missing header row means the document was deleted, so it is refused as voided elsewhere.
    if (!header.next())
        refuseCardPost(CardAudit::VoidedElsewhere);
    // Any nonzero isFlag is taken as audited.
    if (header.value(0).toInt() != 0)
        refuseCardPost(CardAudit::AlreadyAudited);
}

// A header already saved; a new one is seen by nobody else yet.
void requireOpenHeader(const DataSet &header, const QString &headerTable)
{
    // Only a header in Edit state is checked; an inserted header has no stored row to check yet.
    if (header.state() == DataSet::State::Edit)
        requireOpen(header.database(), headerTable, header.text(QStringLiteral("DH")));
}

// Lines are written and deleted only while their header is open.
void requireOpenLines(const DataSet &header, const QString &headerTable)
{
    // This check runs whatever the header's state. For a header not yet stored, the select finds
    // no row, so line writes are refused as voided elsewhere.
    requireOpen(header.database(), headerTable, header.text(QStringLiteral("DH")));
}

} // namespace

void attachRechargeRules(DataSet &recharges, QSqlDatabase db, CardContextSource context)
{
    recharges.afterInsert = [db, context](DataSet &header) {
        stampNew(header, db, context(), true);
        header.setValue(QStringLiteral("FType"), CardValues::RechargeType);
    };
    recharges.beforePost = [db, context](DataSet &header) {
        requireOpenHeader(header, QStringLiteral("ICChuZhi"));
        requireCard(header);
        // The blank-or-zero check runs before the negative check, so a blank amount gets the first
        // message, not the second.
        if (blankOrZero(header, QStringLiteral("FCZ_JinE")))
            refuseCardPost(QStringLiteral("储值金额不能为空或零！请选择！"));
        if (negative(header, QStringLiteral("FCZ_JinE")))
            refuseCardPost(QStringLiteral("储值金额不能为负数！"));
        numberWhenBlank(header, db, context(), QStringLiteral("ICChuZhi"), QStringLiteral("CZ"));
    };
}

void attachPointsRules(DataSet &points, QSqlDatabase db, CardContextSource context)
{
    points.afterInsert = [db, context](DataSet &header) {
        stampNew(header, db, context(), true);
        header.setValue(QStringLiteral("FType"), CardValues::PointsType);
    };
    points.beforePost = [db, context](DataSet &header) {
        requireOpenHeader(header, QStringLiteral("ICJiFen"));
        requireCard(header);
        // A negative consumption takes points off; the audit keeps the card at or above zero.
        if (blankOrZero(header, QStringLiteral("FXF_JinE")))
            refuseCardPost(QStringLiteral("消费金额不能为空或零！请输入！"));
        numberWhenBlank(header, db, context(), QStringLiteral("ICJiFen"), QStringLiteral("JF"));
    };
}

void attachCountTopUpRules(DataSet &header, QSqlDatabase db, CardContextSource context)
{
    // Count top-up and consumption headers get no period stamp and no FType.
    header.afterInsert = [db, context](DataSet &h) { stampNew(h, db, context(), false); };
    header.beforePost = [db, context](DataSet &h) {
        requireOpenHeader(h, QStringLiteral("ICJiCi_M"));
        requireCard(h);
        numberWhenBlank(h, db, context(), QStringLiteral("ICJiCi_M"), QStringLiteral("JC"));
    };
}

void attachConsumptionRules(DataSet &header, QSqlDatabase db, CardContextSource context)
{
    header.afterInsert = [db, context](DataSet &h) {
        stampNew(h, db, context(), false);
        // All six amounts start at 0, so a new consumption header has numbers before any line
        // totals it.
        for (const char *field : {"FYS_JinE", "FSS_JinE", "FYH_JinE", "FXJ_JE", "FCZ_JE", "FJC_JE"})
            h.setValue(QString::fromLatin1(field), 0);
    };
    header.beforePost = [db, context](DataSet &h) {
        requireOpenHeader(h, QStringLiteral("ICXiaoFei_M"));
        requireCard(h);
        numberWhenBlank(h, db, context(), QStringLiteral("ICXiaoFei_M"), QStringLiteral("XF"));
    };
}

void attachCountTopUpLineRules(DataSet &lines, DataSet &header)
{
    lines.beforeDelete = [&header](DataSet &) { requireOpenLines(header, QStringLiteral("ICJiCi_M")); };
    lines.beforePost = [&header](DataSet &line) {
        requireCode(line);
        requireOpenLines(header, QStringLiteral("ICJiCi_M"));
        // Every post of a line copies the header's current number into it, so lines follow the
        // header's number.
        line.setValue(QStringLiteral("DH"), header.text(QStringLiteral("DH")));
        // The amount FJE is computed from FSL and FDJ through Decimal::amountOf and stored as
        // text.
        line.setValue(QStringLiteral("FJE"),
                      Decimal::amountOf(line.decimal(QStringLiteral("FSL")), line.decimal(QStringLiteral("FDJ"))).toString());
    };
}

void attachConsumptionLineRules(DataSet &lines, DataSet &header)
{
    lines.beforeDelete = [&header](DataSet &) { requireOpenLines(header, QStringLiteral("ICXiaoFei_M")); };
    lines.beforePost = [&header](DataSet &line) {
        requireCode(line);
        requireOpenLines(header, QStringLiteral("ICXiaoFei_M"));
        line.setValue(QStringLiteral("DH"), header.text(QStringLiteral("DH")));
        const Decimal listPrice = line.decimal(QStringLiteral("FYSDJ"));
        const Decimal price = line.decimal(QStringLiteral("FDJ"));
        // The discount percent is price × 100 ÷ list price. For example, price 8 and list price 10
        // give "80.0000". A zero list price leaves FZK untouched rather than dividing by zero.
        if (!listPrice.isZero())
            line.setValue(QStringLiteral("FZK"), cardAmountText(price * Decimal(100) / listPrice));
        line.setValue(QStringLiteral("FJE"), Decimal::amountOf(line.decimal(QStringLiteral("FSL")), price).toString());
    };
}

QString cardAmountText(const Decimal &value)
{
    // Rounds to four decimal places; for example, 2 × 100 ÷ 3 = 66.666… becomes "66.6667".
    return value.rounded(4).toString();
}
