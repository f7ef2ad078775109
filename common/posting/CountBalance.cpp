#include "CountBalance.h"

#include "common/db/Sql.h"

namespace {

QVariant bound(const Decimal &value)
{
    return QVariant::fromValue(value.rounded(4));
}

QVariant boundUnit(const Decimal &value)
{
    return QVariant::fromValue(value);
}

QString itemName(QSqlDatabase db, const QString &item)
{
    const QString name = Sql::scalar(db, QStringLiteral("select FName from Goods where FIncode=?"), {item}).toString();
    return name.isEmpty() ? item : name;
}

void insertBalance(QSqlDatabase db, const CountMove &move)
{
    Sql::exec(db,
              QStringLiteral("insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values(?,?,?,?,?,?,?)"),
              {move.card, move.item, bound(move.count), boundUnit(move.price), boundUnit(move.cost),
               bound(move.count * move.price), bound(move.count * move.cost)});
}

// The averages are worked out from the stored totals once they have moved.
void reaverage(QSqlDatabase db, const QVariant &id)
{
    QSqlQuery row = Sql::exec(db, QStringLiteral("select FSL, FJE, FCBJE from ICJiCi_N where id=?"), {id});
    if (!row.next())
        return;
    const Decimal count = Decimal::fromVariant(row.value(0));
    const Decimal value = Decimal::fromVariant(row.value(1));
    const Decimal costValue = Decimal::fromVariant(row.value(2));
    const Decimal price = count.isZero() ? Decimal() : value / count;
    const Decimal cost = count.isZero() ? Decimal() : costValue / count;
    Sql::exec(db, QStringLiteral("update ICJiCi_N set FDJ=?, FJJ=? where id=?"), {boundUnit(price), boundUnit(cost), id});
}

} // namespace

QString UpdateJiCiBalance(QSqlDatabase db, const CountMove &move)
{
    const QVariant id = Sql::scalar(db, QStringLiteral("select id from ICJiCi_N where FCardNo=? and Fincode=?"),
                                    {move.card, move.item});
    if (id.isNull()) {
        if (move.count.isNegative())
            return itemName(db, move.item);
        insertBalance(db, move);
        return {};
    }
    // In place and guarded, so two workstations taking the last counts cannot both get them.
    const int changed = Sql::execAffected(
        db,
        QStringLiteral("update ICJiCi_N set FSL=FSL+?, FJE=FJE+?, FCBJE=FCBJE+? where id=? and FSL+?>=0"),
        {bound(move.count), bound(move.count * move.price), bound(move.count * move.cost), id, bound(move.count)});
    if (changed != 1)
        return itemName(db, move.item);
    reaverage(db, id);
    return {};
}
