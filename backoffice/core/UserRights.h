#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The operators' module and warehouse rights as the rights editor reads and
// writes them: "完全权限", or the names as a RightsList ('采购入库','销售出库';
// '01','A''B'). Module names hold no quote: report titles refuse them.
namespace UserRights {

inline const QString OperatorWork = QStringLiteral("系统操作员");
inline const QString AdministratorName = QStringLiteral("管理员");
inline const QString NoOperatorMessage = QStringLiteral("请先选择操作员！");
inline const QString NoWarehouseMessage = QStringLiteral("请选择仓库操作权限！");
inline const QString SavedMessage = QStringLiteral("保存成功！");

struct Module
{
    QString name;
    QString description;
};
struct Operator
{
    QString no;
    QString name;
};
struct Warehouse
{
    QString no;
    QString name;
    QString caption() const { return no + QLatin1Char(' ') + name; }
};
struct Held
{
    QString modules;
    QString warehouses;
    bool full() const;
    bool holdsModule(const QString &name) const;
    bool holdsWarehouse(const QString &no) const;
};

// The modules the back office grants: its own, the membership and the front
// desk's groups, and those of no group.
QList<Module> modules(QSqlDatabase db);
QList<Operator> operators(QSqlDatabase db);
QList<Warehouse> warehouses(QSqlDatabase db);
// The rights of the operator with that number; empty when there is none.
Held held(QSqlDatabase db, const QString &operatorNo);

enum class Saved { Yes, NoOperator, NoWarehouse };
// Writes the operator's rights in one transaction. The administrator always
// keeps full rights; without full rights at least one warehouse must be
// granted, else nothing is written.
Saved save(QSqlDatabase db, const QString &operatorNo, bool full, const QStringList &modules,
           const QStringList &warehouses);

} // namespace UserRights
