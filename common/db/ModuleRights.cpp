#include "ModuleRights.h"

namespace ModuleRights {

bool allows(const QString &rights, const QString &moduleName)
{
    return rights == Full || (!moduleName.isEmpty() && rights.contains(u'\'' + moduleName + u'\''));
}

QString reportRight(const QString &reportTitle)
{
    return QStringLiteral("报表:") + reportTitle;
}

} // namespace ModuleRights
