#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QVariant>

// The change a settled bill makes to its member card's balances. Balances change in place and only
// while they cover the change, so two tills selling to one card at once can neither spend its
// stored value twice nor take its points below zero.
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
