/*
 * Tests a till right by prefixing its name before the module-rights check.
 */
#include "FrontDeskRights.h"

#include "common/db/ModuleRights.h"

namespace FrontDeskRights {

bool allows(const QString &rights, const QString &name)
{
    return ModuleRights::allows(rights, Prefix + name);
}

} // namespace FrontDeskRights
