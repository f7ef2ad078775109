#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class DataSet;

// The purchase receipts with their payment status, as the clerk marks them paid: the list and
// its filters, the save of one receipt's status and date, and the payment of every listed receipt.
// The lists read the views V_CGGoDepot_M and V_CGGoDepot_D; writes go to CG_GoDepot_M by number.
namespace PaymentList {

inline const QString AllItems = QStringLiteral("--全部--");
inline const QString Paid = QStringLiteral("已付款");
inline const QString Unpaid = QStringLiteral("未付款");
inline const QString PayAllQuestion = QStringLiteral("确认全部付款吗？");
inline const QString PaidMessage = QStringLiteral("付款成功！");
inline const QString FailedMessage = QStringLiteral("付款失败！");
inline const QString BadDateMessage = QStringLiteral("付款日期不是有效的日期！");

inline const QString NumberField = QStringLiteral("单号");
inline const QString StatusField = QStringLiteral("付款方式");
inline const QString PaidDateField = QStringLiteral("付款日期");
inline const QString LinesSql = QStringLiteral("select * from V_CGGoDepot_D where 单号=:number");
inline const QString LinesParam = QStringLiteral("number");

struct Filter
{
    QDate from;
    QDate to;
    QString status = AllItems;     // AllItems, Paid or Unpaid
    QString provider = AllItems;   // a provider's name or AllItems
    QString originalNumber;        // empty: any
    bool byPaymentDate = false;    // the date range on 付款日期 instead of 日期
};

// Sets the header list's query and parameters for the filter (the list is not opened). Typed
// texts are bound and compared whole; the range takes both end days whole.
void applyFilter(DataSet &list, const Filter &filter);

// The date a clerk typed for a payment: nothing for an empty text (no date), an invalid date for
// a text that is not a date.
std::optional<QDate> typedDate(const QString &text);

// Writes one receipt's status and payment date in one transaction. False when the receipt is
// no longer a listed purchase receipt. Database failures throw, rolled back.
bool savePayment(QSqlDatabase db, const QString &number, const QString &status, const std::optional<QDate> &paidOn);

// Marks the receipts of the numbers paid on `today`, all in one transaction, leaving those the
// store already holds as paid (another workstation may have paid them meanwhile) with their
// date. Returns how many were marked. Database failures throw and leave every receipt as it was.
int payAll(QSqlDatabase db, const QStringList &numbers, const QDate &today);

// The numbers of the listed receipts not shown as paid, the list read whole.
QStringList unpaidNumbers(DataSet &list);

} // namespace PaymentList
