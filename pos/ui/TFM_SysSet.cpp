#include "TFM_SysSet.h"

#include "TillSettingsLayout.h"
#include "pos/core/TillSettings.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>

// The base keeps a reference to m_systemIni and uses it only after construction.
TFM_SysSet::TFM_SysSet(QSqlDatabase db, Settings &settings, const QString &programDir, QWidget *parent)
    : SettingsWindow(std::move(db), settings, m_systemIni, parent)
    , m_systemIni(programDir)
{
    build(TillSettingsLayout::tabs());
    QWidget *pluPage = book()->widget(0);
    auto *download = new QPushButton(QStringLiteral("下发电子称"), pluPage);
    download->setObjectName(QStringLiteral("Button6"));
    download->setAutoDefault(false);
    static_cast<QFormLayout *>(pluPage->layout())->addRow(download);
    fillControls();
}

void TFM_SysSet::loadSettings()
{
    m_systemIni.load();
    TillSettings::load(settings(), database(), m_systemIni);
}

// The PLU file is only ever chosen with "+".
void TFM_SysSet::prepareControl(const SettingDefinition &definition, QWidget *control)
{
    if (definition.name == QStringLiteral("DZC_Path"))
        control->setEnabled(false);
}

void TFM_SysSet::beforeShow()
{
    Shel()->setCurrentIndex(0);
}

void TFM_SysSet::confirm()
{
    BusyScope busy;
    // Read afresh so that the save rewrites System.ini's other keys as they stand.
    m_systemIni.load();
    SaveSysSet();
}
