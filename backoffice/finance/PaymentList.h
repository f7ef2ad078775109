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
inline const QString BadStatusMessage = QStringLiteral("付款方式只能是已付款或未付款！");
inline const QString ChangedElsewhereMessage = QStringLiteral("此单据的付款已被其他工作站修改，已重新读取！");

inline const QString NumberField = QStringLiteral("单号");
inline const QString StatusField = QStringLiteral("付款方式");
inline const QString PaidDateField = QStringLiteral("付款日期");
inline const QString LinesSql = QStringLiteral("select * from V_CGGoDepot_D where 单号=:number");
inline const QString LinesParam = QStringLiteral("number");

// A receipt's payment as a row of the list shows it, or as the store holds it: no status (never
// set) reads as an empty text.
struct Payment
{
    QString status;
    std::optional<QDate> paidOn;

    bool operator==(const Payment &) const = default;
};

// The statuses a clerk may give a receipt.
bool isAllowedStatus(const QString &status);

struct Filter
{
    QDate from;
    QDate to;
    QString status = AllItems;     // AllItems, Paid or Unpaid (which takes a receipt without status too)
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

enum class SaveOutcome {
    Saved,
    Changed,   // the store no longer holds what the list showed: nothing written
    Gone,      // no longer a listed purchase receipt
    BadStatus, // a status no clerk may give
};

// Writes what the clerk changed of one receipt's payment, `shown` being what the list showed
// before the edit and `edited` what it shows now: only the columns that differ, and only while the
// store still holds `shown` (another workstation may have paid the receipt or changed its date
// meanwhile), in one transaction. Database failures throw, rolled back.
SaveOutcome savePayment(QSqlDatabase db, const QString &number, const Payment &shown, const Payment &edited);

// Marks the receipts of the numbers paid on `today`, all in one transaction, leaving those the
// store already holds as paid (another workstation may have paid them meanwhile) with their
// date. Returns how many were marked. Database failures throw and leave every receipt as it was.
int payAll(QSqlDatabase db, const QStringList &numbers, const QDate &today);

// The numbers of the listed receipts not shown as paid, the list read whole.
QStringList unpaidNumbers(DataSet &list);

} // namespace PaymentList
