#include "TillSettings.h"

#include "common/settings/Settings.h"

namespace TillSettings {

namespace {

SettingDefinition combo(const QString &name, const QString &tab, const QStringList &items)
{
    return {name, tab, SettingKind::Combo, items, {}, false, KeyFilter::None, false};
}

QList<SettingDefinition> tillOwn()
{
    const QString general = QStringLiteral("常规");
    const QString sales = QStringLiteral("销售");
    const QString frontDesk = QStringLiteral("前台");
    const QStringList entryRule = {QStringLiteral("允许为空"), QStringLiteral("必须输入")};
    return {
        combo(QStringLiteral("CG_SRKeHuGuZe"), general, entryRule),
        combo(QStringLiteral("CG_SRGongYingShangGZ"), general, entryRule),
        combo(QStringLiteral("CG_SRBuMenGZ"), general, entryRule),
        combo(QStringLiteral("CG_SRFuZeRenGZ"), general, entryRule),
        combo(QStringLiteral("XS_YWYGuZe"), sales, {QStringLiteral("必须输入"), QStringLiteral("允许为空")}),
        combo(QStringLiteral("WS_KeXianXH"), frontDesk, {QStringLiteral("普通八位LED客显"), QStringLiteral("海信VC110客显")}),
        combo(CheckoutMode, frontDesk, {QStringLiteral("普通模式"), TouchMode}),
        combo(TransferMode, frontDesk, {QStringLiteral("本地模式"), QStringLiteral("实时传输"), QStringLiteral("定时传输")}),
        {QStringLiteral("Local_CSPL"), frontDesk, SettingKind::Edit, {}, {}, false, KeyFilter::None, false},
    };
}

} // namespace

const QList<SettingDefinition> &definitions()
{
    static const QList<SettingDefinition> all = [] {
        QList<SettingDefinition> result;
        for (SettingDefinition definition : SettingDefinitions::backOffice()) {
            if (!definition.shared)
                continue;
            if (definition.name == SettingDefinitions::Workstation) {
                definition.kind = SettingKind::Edit;
                definition.freeText = false;
            }
            result << definition;
        }
        return result + tillOwn();
    }();
    return all;
}

void load(Settings &settings, QSqlDatabase db, const SystemIni &ini)
{
    settings.loadItemLists(db);
    settings.load(db, ini);
}

} // namespace TillSettings
