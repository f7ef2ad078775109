/*
 * Builds, once, the list of settings the till keeps, and loads their values from the database and
 * System.ini.
 */
#include "TillSettings.h"

#include "common/settings/Settings.h"

namespace TillSettings {

const QList<SettingDefinition> &definitions()
{
    // The list is built on the first call and kept for every later call.
    static const QList<SettingDefinition> all = [] {
        QList<SettingDefinition> result;
        for (SettingDefinition definition : SettingDefinitions::backOffice()) {
            // Back-office settings that are not shared are left out.
            if (!definition.shared)
                continue;
            if (definition.name == SettingDefinitions::Workstation) {
                definition.kind = SettingKind::Edit;
                definition.freeText = false;
            }
            result << definition;
        }
        // The till's own definitions come after the shared ones.
        return result + SettingDefinitions::tillOwn();
    }();
    return all;
}

void load(Settings &settings, QSqlDatabase db, const SystemIni &ini)
{
    // The item lists are loaded before the rows because a stored index is read against them.
    settings.loadItemLists(db);
    settings.load(db, ini);
}

} // namespace TillSettings
