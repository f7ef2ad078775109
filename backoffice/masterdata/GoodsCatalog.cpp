#include "GoodsCatalog.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QVariant>
#include <exception>

namespace GoodsCatalog {

namespace {

QHash<QString, QString> pairs(QSqlDatabase db, const QString &sql)
{
    QHash<QString, QString> result;
    QSqlQuery query = Sql::exec(db, sql);
    while (query.next())
        result.insert(query.value(0).toString(), query.value(1).toString());
    return result;
}

} // namespace

QHash<QString, QString> categoryNames(QSqlDatabase db)
{
    return pairs(db, QStringLiteral("select FNo,ClsName from ClsMsg"));
}

QHash<QString, QString> rootTypes(QSqlDatabase db)
{
    return pairs(db, QStringLiteral("select FNo,ClsType from ClsMsg where length(FNo)=2"));
}

QString treeRows(QSqlDatabase db, const QString &table)
{
    Sql::requireIdentifier(table);
    QString rows;
    QSqlQuery query = Sql::exec(db, QStringLiteral("select FNo, ClsName, ClsType from %1 order by FNo").arg(table));
    while (query.next())
        rows += query.value(0).toString() + u'\t' + query.value(1).toString() + u'\t' + query.value(2).toString() + u'\n';
    return rows;
}

std::optional<int> editorPageOf(const QString &rootType)
{
    if (rootType == QStringLiteral("服务"))
        return 1;
    if (rootType == QStringLiteral("计时"))
        return std::nullopt;
    return 0;
}

QString nodeCode(const QString &nodeText, const QVariant &codeRole)
{
    if (codeRole.isValid() && !codeRole.toString().isEmpty())
        return codeRole.toString();
    return nodeText.section(u' ', 0, 0);
}

bool deleteWithStock(DataSet &goods)
{
    const QString code = goods.text(QStringLiteral("FIncode"));
    try {
        TransactionGuard tx(goods.database());
        Sql::exec(goods.database(), QStringLiteral("delete from NowDepot where Fincode=?"), {code});
        if (!goods.remove())
            return false;
        tx.commit();
        return true;
    } catch (const std::exception &) {
        // The row may have left the list before the rollback: read the list again.
        try {
            goods.refresh();
        } catch (const std::exception &) {
        }
        return false;
    }
}

} // namespace GoodsCatalog
