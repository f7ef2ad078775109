/*
 * Reads and writes the rights columns of the operator table. Module rights are kept in M_QuanXian
 * and warehouse rights in D_QuanXian; in each column the text is either ModuleRights::Full or a
 * list built by RightsList::join. Every text read is trimmed. Operators are limited to rows whose
 * GongZuo equals OperatorWork. save runs its lookup and its update inside one transaction.
 */
#include "UserRights.h"

#include "common/db/ModuleRights.h"
#include "common/db/RightsList.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/db/WarehouseRights.h"

#include <QSqlQuery>
#include <QVariant>

namespace UserRights {

bool Held::full() const
{
    return modules == ModuleRights::Full;
}

bool Held::holdsModule(const QString &name) const
{
    // The name is matched inside single quotes, so 销售 matches only '销售' and never '销售单'.
    return modules.contains(u'\'' + name + u'\'');
}

// As the programs read the rights when they limit an operator to warehouses.
bool Held::holdsWarehouse(const QString &no) const
{
    // Full warehouse rights give false for every number; the number is trimmed before the lookup.
    const WarehouseRights rights = WarehouseRights::parse(warehouses);
    return !rights.full && rights.codes.contains(no.trimmed());
}

QList<Module> modules(QSqlDatabase db)
{
    // Modules of the three systems, or with no system name (null or empty), in id order.
    QSqlQuery q = Sql::exec(db, QStringLiteral("select 模块名称,描述 from ModuleMsg "
                                               "where 系统名称 in ('进销存','会员','前台') or 系统名称 is null "
                                               "or 系统名称='' order by id"));
    QList<Module> list;
    while (q.next())
        list.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return list;
}

QList<Operator> operators(QSqlDatabase db)
{
    QSqlQuery q =
        Sql::exec(db, QStringLiteral("select FNo,FName from PerMsg where GongZuo=? order by id"), {OperatorWork});
    QList<Operator> list;
    while (q.next())
        list.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return list;
}

QList<Warehouse> warehouses(QSqlDatabase db)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("select FNo,FName from DepotMsg order by id"));
    QList<Warehouse> list;
    while (q.next())
        list.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return list;
}

Held held(QSqlDatabase db, const QString &operatorNo)
{
    QSqlQuery q = Sql::exec(db, QStringLiteral("select M_QuanXian,D_QuanXian from PerMsg where FNo=? and GongZuo=?"),
                            {operatorNo, OperatorWork});
    // No matching operator gives a default Held.
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
}

Saved save(QSqlDatabase db, const QString &operatorNo, bool full, const QStringList &modules,
           const QStringList &warehouses)
{
    // An empty number is refused before any database work.
    if (operatorNo.isEmpty())
        return Saved::NoOperator;
    TransactionGuard transaction(db);
    QSqlQuery q =
        Sql::exec(db, QStringLiteral("select FName from PerMsg where FNo=? and GongZuo=?"), {operatorNo, OperatorWork});
    // An unknown number, or a row of another GongZuo, returns without commit.
    if (!q.next())
        return Saved::NoOperator;
    // The administrator is always saved with full rights, whatever is ticked.
    if (q.value(0).toString().trimmed() == AdministratorName)
        full = true;
    QString m = ModuleRights::Full;
    QString d = ModuleRights::Full;
    // Full rights write Full in both columns. Otherwise an empty warehouse list refuses the save,
    // while an empty module list is written as it is.
    if (!full) {
        m = RightsList::join(modules);
        d = RightsList::join(warehouses);
        if (d.isEmpty())
            return Saved::NoWarehouse;
    }
    Sql::exec(db,
              QStringLiteral("update PerMsg set M_QuanXian=?,D_QuanXian=? where "
                             "FNo=? and GongZuo=?"),
              {m, d, operatorNo, OperatorWork});
    transaction.commit();
    return Saved::Yes;
}

} // namespace UserRights
