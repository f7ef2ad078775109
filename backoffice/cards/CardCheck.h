#pragma once

#include <QDate>
#include <QString>

class DataSet;

// What a card document needs to know of its card.
struct CardState
{
    bool found = false;
    QString status;        // CardStat
    QString countFunction; // isJC
    QDate expiry;          // YX_Date; invalid when the card does not expire
};

// The card shown in a card view (ICCardMsg_V or ICCardMsg); not found when the view is empty.
CardState cardStateOf(const DataSet &cardView);

// Why the card cannot take a document on `today`, in the order the clerk is told; a count
// document also needs the count function. Empty when it can.
QString cardRefusal(const CardState &card, const QDate &today, bool countCard);
