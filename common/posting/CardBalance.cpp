/*
 * Applies and reverses changes to a member card's balances, and writes the movement rows that go
 * with them. applyCardMove takes stored value and adds points through conditional updates; the
 * count of affected rows tells whether the card covered the change. undoCardMove gives both back
 * in one unconditional update, and each write function inserts one row marked with isFlag 1.
 */
#include "CardBalance.h"

#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"

namespace {

QVariant bound(const Decimal &value)
{
    // Every amount is bound rounded to four places, the same precision that the updates'
    // round(...,4) keeps.
    return QVariant::fromValue(value.rounded(4));
}

// The comparison is written as arithmetic so that SQLite compares numbers, not a number with text.
bool takeStoredValue(QSqlDatabase db, const QVariant &cardId, const Decimal &amount)
{
    // Exactly one affected row means the card exists and held enough. With 10 stored and 12 taken,
    // 10-12 is below zero, so nothing changes and the result is false. A null balance counts as
    // zero.
    return Sql::execAffectedKept(db,
                                 QStringLiteral("update ICCardMsg set CZ_JinE=round(coalesce(CZ_JinE,0)-?,4) "
                                                "where id=? and coalesce(CZ_JinE,0)-?>=0"),
                                 {bound(amount), cardId, bound(amount)})
        == 1;
}

bool addPoints(QSqlDatabase db, const QVariant &cardId, const Decimal &points)
{
    return Sql::execAffectedKept(db,
                                 QStringLiteral("update ICCardMsg set JF_FenShu=round(coalesce(JF_FenShu,0)+?,4) "
                                                "where id=? and coalesce(JF_FenShu,0)+?>=0"),
                                 {bound(points), cardId, bound(points)})
        == 1;
}

} // namespace

CardMoveResult applyCardMove(QSqlDatabase db, const MemberCardMove &move)
{
    // Stored value is tried before points. A zero part is never written, so a card id that is not
    // found is only noticed through a non-zero part.
    if (!move.storedValueTaken.isZero() && !takeStoredValue(db, move.cardId, move.storedValueTaken))
        return CardMoveResult::StoredValueShort;
    if (!move.pointsAdded.isZero() && !addPoints(db, move.cardId, move.pointsAdded))
        return CardMoveResult::PointsShort;
    return CardMoveResult::Applied;
}

void undoCardMove(QSqlDatabase db, const MemberCardMove &move)
{
    // There is no coverage test here: stored value is given back and points are taken off,
    // whatever the balances are now.
    Sql::exec(db,
              QStringLiteral("update ICCardMsg set CZ_JinE=round(coalesce(CZ_JinE,0)+?,4), "
                             "JF_FenShu=round(coalesce(JF_FenShu,0)-?,4) where id=?"),
              {bound(move.storedValueTaken), bound(move.pointsAdded), move.cardId});
}

void writeStoredValueMovement(QSqlDatabase db, const CardMovement &movement, const Decimal &storedValue)
{
    // The amount is bound signed, just as it is passed in.
    Sql::execKept(db,
                  QStringLiteral("insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FType,FCZY,isFlag) "
                                 "values(?,?,?,?,?,?,?,1)"),
                  {movement.period, movement.number, movement.time, movement.cardNo, bound(storedValue), movement.type,
                   movement.operatorName});
}

void writePointsMovement(QSqlDatabase db, const CardMovement &movement, const Decimal &points, const Decimal &paid)
{
    Sql::execKept(db,
                  QStringLiteral("insert into ICJiFen(QiJian,DH,FDate,FCardNo,FJiFen,FXF_JinE,FType,FCZY,isFlag) "
                                 "values(?,?,?,?,?,?,?,?,1)"),
                  {movement.period, movement.number, movement.time, movement.cardNo, bound(points), bound(paid),
                   movement.type, movement.operatorName});
}
