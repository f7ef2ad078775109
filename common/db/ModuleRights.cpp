/*
 * Tests module rights held in an operator's rights text, names the right of a user-defined report,
 * and rewrites every operator's stored rights through a given change. The rewrite reads all
 * non-null rights first, then writes back only those that `change` altered.
 */
#include "ModuleRights.h"

#include "Sql.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace ModuleRights {

bool allows(const QString &rights, const QString &moduleName)
{
    // Full rights grant every module. An empty name is never granted otherwise, because it would
    // search for two bare quotes, and a doubled quote inside any listed name would then match.
    return rights == Full || (!moduleName.isEmpty() && rights.contains(u'\'' + moduleName + u'\''));
}

QString reportRight(const QString &reportTitle)
{
    return QStringLiteral("报表:") + reportTitle;
}

void rewriteOperators(QSqlDatabase db, const std::function<QString(const QString &rights)> &change)
{
    QSqlQuery operators = Sql::exec(db, QStringLiteral("select id, M_QuanXian from PerMsg where M_QuanXian is not null"));
    // Changes are gathered and written only after the select has been read to its end, so no
    // update runs on the connection while the select is still being read.
    QList<std::pair<QVariant, QString>> changed;
    while (operators.next()) {
        const QString rights = operators.value(1).toString();
        const QString now = change(rights);
        if (now != rights)
            changed.append({operators.value(0), now});
    }
    for (const auto &[id, rights] : changed)
        Sql::exec(db, QStringLiteral("update PerMsg set M_QuanXian=? where id=?"), {rights, id});
}

} // namespace ModuleRights
