/*
 * Returns one static list of three group names, built on the first call.
 */
#include "ModuleGroups.h"

namespace ModuleGroups {

const QStringList &ModGroupFilter()
{
    static const QStringList groups = {QStringLiteral("进销存"), QStringLiteral("会员"), QStringLiteral("前台")};
    return groups;
}

} // namespace ModuleGroups
