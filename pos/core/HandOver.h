#pragma once

#include "common/text/Decimal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The cashier's shift hand-over: the shift's totals by tender, the closing of its SK_RiJie row
// and the hand-over slip. Only settled bills count: an open or suspended bill has taken no money.
namespace HandOver {

inline const QString PrintSetName = QStringLiteral("POS交班单");
inline const QString DefaultTitle = QStringLiteral("交班单");
inline const QString TemplateBase = QStringLiteral("POSJiaoBan");
inline const QString EmptyMessage = QStringLiteral("报表数据为空！");
inline const QString DoneMessage = QStringLiteral("交班成功！");
inline const QString AlreadyHandedOverMessage = QStringLiteral("本班次已经交班，不能重复交班！");
inline const QString NoShiftMessage = QStringLiteral("没有找到当前班次，不能交班！");

// The shift row as the window shows it.
struct Shift
{
    QString id;        // BCID
    QString cashierNo; // FCZY: the cashier's number
    QDateTime startedAt; // SDate, the login
    QString memo;      // FMemo
    bool handedOver = false;
};

// Nothing when the shift has no row.
std::optional<Shift> readShift(QSqlDatabase db, const QString &shiftId);

// The sums of the shift's settled bills.
struct Totals
{
    int bills = 0;
    Decimal receivable;  // YSJE: 应收金额
    Decimal paid;        // SSJE: 实收金额
    Decimal discount;    // YHJE: 优惠金额
    Decimal cash;        // XJJE: 现金, also 交班现金
    Decimal storedValue; // CZJE: 储值卡
    Decimal bankCard;    // XYJE: 信用卡
    Decimal voucher;     // PJJE: 票券
    Decimal other;       // QTJE: 其它
    Decimal countCard;   // JCJE: 计次
};

// Nothing when the shift has no settled bill.
std::optional<Totals> totals(QSqlDatabase db, const QString &shiftId);

// The numbers of the shift's suspended bills: open (not settled) and holding lines. An open bill
// without lines is the empty bill a checkout leaves behind, and holds nothing to settle.
QStringList suspendedBills(QSqlDatabase db, const QString &shiftId);

// The question that names the suspended bills before the hand-over goes on.
QString suspendedQuestion(const QStringList &bills);

struct Request
{
    QString shiftId;
    QDateTime handOverTime; // eDate: the server's time when the window was shown
    QString memo;           // FMemo as typed
};

struct Outcome
{
    bool handedOver = false;      // false: the shift was closed already, nothing written
    std::optional<Totals> totals; // what was stored; nothing for a shift without settled bills
};

// Totals the settled bills again and writes them with the times and the handed-over mark in one
// transaction, so the row is either handed over whole or left open as it was. A shift handed
// over meanwhile is not written again. Throws DbError (rolled back).
Outcome handOver(QSqlDatabase db, const Request &request);

// What the slip prints: the settings' texts, the shift's times and its totals.
struct SlipContent
{
    QString company;
    QString title;      // BiaoTou, or the default title
    QString pageHeader; // YeMei, printed as it is when set
    QString pageFooter; // YeJiao, printed as it is when set
    QString operatorName;
    QString startedAt;
    QString handedOverAt;
    Totals totals;
};

// The slip laid out for the receipt printer's 32 columns, widths in GB18030 bytes.
namespace Slip {

// The items written raw to the port, in order: texts in GB18030 and the printer commands.
QList<QByteArray> raw(const SlipContent &content);
// The lines of the template's body ("内容"), without printer commands.
QStringList body(const SlipContent &content);
// The template's variable "内容": each line of the body preceded by a carriage return.
QString bodyText(const SlipContent &content);

} // namespace Slip

} // namespace HandOver
