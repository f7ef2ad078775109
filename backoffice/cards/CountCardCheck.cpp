/*
 * Checks run in a fixed order and only the first failure is reported.
 */
#include "CountCardCheck.h"

#include "CardValues.h"

#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"

QString countCardRefusal(const DataSet &cardView, const QDate &today)
{
    if (!cardView.isOpen() || cardView.currentRow() < 0)
        return QStringLiteral("无此卡号，请重新输入！");
    // Status and count flag are trimmed first, so padded column values still match.
    if (cardView.text(QStringLiteral("CardStat")).trimmed() != CardValues::On)
        return QStringLiteral("此卡已禁用！");
    if (cardView.text(QStringLiteral("isJC")).trimmed() != CardValues::On)
        return QStringLiteral("此卡无计次功能！");
    const QVariant expiry = cardView.value(QStringLiteral("YX_Date"));
    // A missing or unreadable expiry never refuses the card, and the comparison is strict, so a
    // card expiring today still passes.
    if (!expiry.isNull() && SqlDates::toDate(expiry).isValid() && SqlDates::toDate(expiry) < today)
        return QStringLiteral("此卡已过有效期！");
    return {};
}
