#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The change a sale makes to its member card's balances, in the back office and at the till.
// Balances change in place and only while they cover the change, so two workstations selling to
// one card at once can neither spend its stored value twice nor take its points below zero.
struct MemberCardMove
{
    QVariant cardId;           // ICCardMsg.id on the connection that holds the card
    Decimal storedValueTaken;  // negative on a refund onto the card
    Decimal pointsAdded;       // negative when a return takes points back

    bool isEmpty() const { return storedValueTaken.isZero() && pointsAdded.isZero(); }
};

enum class CardMoveResult { Applied, StoredValueShort, PointsShort };

// Applies the move inside the caller's transaction; a refused move changes nothing of the card.
CardMoveResult applyCardMove(QSqlDatabase db, const MemberCardMove &move);
// Gives an applied move back, when the bill it belonged to could not be kept.
void undoCardMove(QSqlDatabase db, const MemberCardMove &move);

// The movement rows that go with a change of a card's balances (ICChuZhi for stored value, ICJiFen
// for points), each stamped as audited.
struct CardMovement
{
    QString period;       // QiJian
    QString number;       // the document's DH
    QString time;         // FDate, as SqlDates::dateTimeText gives it
    QString cardNo;       // the card's CardNo
    QString type;         // FType: "后台会员卡消费", "POS消费" ...
    QString operatorName; // FCZY
};

// FCZ_JinE is signed: negative when the stored value paid.
void writeStoredValueMovement(QSqlDatabase db, const CardMovement &movement, const Decimal &storedValue);
// The points and the amount paid they were earned with.
void writePointsMovement(QSqlDatabase db, const CardMovement &movement, const Decimal &points, const Decimal &paid);
