/*
 * Reads a category table once into the text, names and root types that a catalogue window needs.
 * It also maps a root type to the record editor's page, takes a code from a tree node, and deletes
 * a goods item together with its NowDepot rows in one transaction.
 */
#include "GoodsCatalog.h"

#include "common/db/DataSet.h"
#include "common/db/KeptStatements.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>
#include <QVariant>
#include <exception>

namespace GoodsCatalog {

// Kept prepared: the read runs whenever the catalogue or a picker opens.
CodeRows treeRows(QSqlDatabase db, const QString &table)
{
    Sql::requireIdentifier(table);
    CodeRows rows;
    KeptStatement read(db, QStringLiteral("select FNo, ClsName, ClsType from %1 order by FNo").arg(table));
    QSqlQuery &query = read.run({});
    while (query.next()) {
        const QString code = query.value(0).toString();
        const QString name = query.value(1).toString();
        const QString type = query.value(2).toString();
        // Each row adds one line of code, name and type separated by tabs, so any change to a row
        // changes the text.
        rows.text += code + u'\t' + name + u'\t' + type + u'\n';
        rows.names.insert(code, name);
        if (code.length() == 2)
            rows.rootTypes.insert(code, type);
    }
    return rows;
}

std::optional<int> editorPageOf(const QString &rootType)
{
    if (rootType == QStringLiteral("服务"))
        return 1;
    if (rootType == QStringLiteral("计时"))
        return std::nullopt;
    // Every other type, an empty one included, is edited on the goods page.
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
        // A refused removal returns before the commit, after the stock rows were already deleted
        // inside the transaction.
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
