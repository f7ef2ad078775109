/*
 * Reads a card's state from a card view and decides whether that card can take a document,
 * checking the rules in a fixed order so the clerk hears the first one that fails.
 */
#include "CardCheck.h"

#include "CardValues.h"

#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"

CardState cardStateOf(const DataSet &cardView)
{
    if (!cardView.isOpen() || cardView.currentRow() < 0)
        return {};
    const QVariant expiry = cardView.value(QStringLiteral("YX_Date"));
    return {true, cardView.text(QStringLiteral("CardStat")).trimmed(), cardView.text(QStringLiteral("isJC")).trimmed(),
            expiry.isNull() ? QDate() : SqlDates::toDate(expiry)};
}

QString cardRefusal(const CardState &card, const QDate &today, bool countCard)
{
    if (!card.found)
        return QStringLiteral("无此卡号，请重新输入！");
    if (card.status != CardValues::On)
        return QStringLiteral("此卡已禁用！");
    if (countCard && card.countFunction != CardValues::On)
        return QStringLiteral("此卡无计次功能！");
    // An invalid expiry never expires. A card expiring today still passes, since only a date
    // before today is refused.
    if (card.expiry.isValid() && card.expiry < today)
        return QStringLiteral("此卡已过有效期！");
    return {};
}
