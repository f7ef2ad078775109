/*
 * Reads and writes the payment state of purchase receipts. applyFilter builds the list's query,
 * and typedDate parses a date the clerk typed. savePayment writes one receipt's status and date,
 * but only if the stored values still match what was shown. unpaidNumbers collects the list's
 * unpaid receipt numbers, and payAll marks such numbers paid in batches within one transaction.
 */
#include "PaymentList.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>

namespace PaymentList {

namespace {

// Both engines take this many bound values in one statement with room to spare.
constexpr int NumbersPerStatement = 500;

// Only the receipts the list can show are written.
const QString ReceiptCondition = QStringLiteral("FType='采购入库' and isFlag=1");

std::optional<QDate> storedDate(const QVariant &value)
{
    const QDate date = SqlDates::toDate(value);
    // A null or unreadable stored date becomes nullopt, so it compares equal to an empty shown
    // date.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace

bool isAllowedStatus(const QString &status)
{
    return status == Paid || status == Unpaid;
}

void applyFilter(DataSet &list, const Filter &filter)
{
    const QString dateColumn = filter.byPaymentDate ? QStringLiteral("付款日期") : QStringLiteral("日期");
    // Only one of two fixed column names is spliced into the text; every value is bound as a
    // parameter.
    QString sql = QStringLiteral("select * from V_CGGoDepot_M where %1>=:sDate and %1<:eDate").arg(dateColumn);
    list.setParam(QStringLiteral("sDate"), filter.from);
    // The upper bound is the day after, taken as exclusive, so the whole last day counts even when
    // the column holds times.
    list.setParam(QStringLiteral("eDate"), filter.to.addDays(1));
    if (filter.status == Unpaid) {
        // A receipt nobody has marked yet is still to pay.
        sql += QStringLiteral(" and coalesce(付款方式,'') in ('',:status)");
        list.setParam(QStringLiteral("status"), filter.status);
    } else if (filter.status != AllItems) {
        sql += QStringLiteral(" and 付款方式=:status");
        list.setParam(QStringLiteral("status"), filter.status);
    }
    if (filter.provider != AllItems) {
        sql += QStringLiteral(" and 供应商=:provider");
        list.setParam(QStringLiteral("provider"), filter.provider);
    }
    if (!filter.originalNumber.isEmpty()) {
        sql += QStringLiteral(" and 原始单号=:original");
        list.setParam(QStringLiteral("original"), filter.originalNumber);
    }
    list.setSql(sql + QStringLiteral(" order by 日期,单号"));
}

std::optional<QDate> typedDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDate date = SqlDates::toDate(trimmed);
    // If the database format fails, slashes are tried, then eight digits. When none match, an
    // invalid QDate is returned rather than nullopt, and callers treat that as a refusal.
    if (!date.isValid())
        date = QDate::fromString(trimmed, QStringLiteral("yyyy/M/d"));
    if (!date.isValid())
        date = QDate::fromString(trimmed, QStringLiteral("yyyyMMdd"));
    return date;
}

SaveOutcome savePayment(QSqlDatabase db, const QString &number, const Payment &shown, const Payment &edited)
{
    QStringList columns;
    QVariantList values;
    // Only the fields that changed go into the update. A bad status is refused before the database
    // is touched.
    if (edited.status != shown.status) {
        if (!isAllowedStatus(edited.status))
            return SaveOutcome::BadStatus;
        columns << QStringLiteral("FKFangShi=?");
        values << edited.status;
    }
    if (edited.paidOn != shown.paidOn) {
        columns << QStringLiteral("FKDate=?");
        values << (edited.paidOn ? QVariant(*edited.paidOn) : QVariant());
    }
    TransactionGuard transaction(db);
    DataSet::fetchPendingRows(db);
    // The dialect's row-lock suffix holds this receipt until the transaction ends, so the check
    // below and the update see the same row.
    QSqlQuery row = Sql::exec(db,
                              QStringLiteral("select FKFangShi, FKDate from CG_GoDepot_M where DH=? and ") + ReceiptCondition
                                  + SqlDialect::of(db).rowLockSuffix(),
                              {number});
    if (!row.next())
        return SaveOutcome::Gone;
    const Payment stored{row.value(0).toString(), storedDate(row.value(1))};
    row.finish();
    // If someone changed the status or date since it was shown, the result is Changed and nothing
    // is written.
    if (stored != shown)
        return SaveOutcome::Changed;
    // With nothing changed, the result is still Saved once the row is confirmed unchanged, and no
    // update or commit is run.
    if (columns.isEmpty())
        return SaveOutcome::Saved;
    values << number;
    Sql::exec(db, QStringLiteral("update CG_GoDepot_M set %1 where DH=?").arg(columns.join(u',')), values);
    transaction.commit();
    return SaveOutcome::Saved;
}

int payAll(QSqlDatabase db, const QStringList &numbers, const QDate &today)
{
    TransactionGuard transaction(db);
    DataSet::fetchPendingRows(db);
    int paid = 0;
    // Numbers go in batches of 500: for example, 1200 numbers make statements of 500, 500 and 200.
    // Each statement binds Paid, today, its numbers, and then Paid again.
    for (qsizetype first = 0; first < numbers.size(); first += NumbersPerStatement) {
        const QStringList part = numbers.mid(first, NumbersPerStatement);
        QVariantList values{Paid, today};
        QStringList marks;
        for (const QString &number : part) {
            values << number;
            marks << QStringLiteral("?");
        }
        // The final Paid skips receipts that are already paid, so the count covers only the
        // receipts newly marked.
        values << Paid;
        paid += Sql::execAffected(db,
                                  QStringLiteral("update CG_GoDepot_M set FKFangShi=?, FKDate=? where DH in (%1) and %2 "
                                                 "and coalesce(FKFangShi,'')<>?")
                                      .arg(marks.join(u','), ReceiptCondition),
                                  values);
    }
    // One commit covers every batch.
    transaction.commit();
    return paid;
}

QStringList unpaidNumbers(DataSet &list)
{
    QStringList numbers;
    if (!list.isOpen())
        return numbers;
    // Every row is fetched so that rowCount covers the whole list, not just the rows fetched so
    // far.
    list.fetchAll();
    const int number = list.fieldIndex(NumberField);
    const int status = list.fieldIndex(StatusField);
    for (int row = 0; row < list.rowCount(); ++row) {
        // Any status other than Paid, including an empty one, counts as unpaid.
        if (list.text(row, status) != Paid)
            numbers << list.text(row, number);
    }
    return numbers;
}

} // namespace PaymentList
