#pragma once

#include "common/db/SystemIni.h"
#include "common/ui/SettingsWindow.h"

// The till's settings window: six tabs of the till's settings over the store every other till
// window reads. It loads the client names with every load, opens on its first tab, and saves
// behind the busy box; "下发电子称" does nothing.
class TFM_SysSet : public SettingsWindow
{
    Q_OBJECT
public:
    // The caption when the main window's action 参数设置 opens it.
    static inline const QString ActionCaption = QStringLiteral("系统设置-【参数设置】");

    // System.ini is read from the program's folder at each load and save, so a save writes the
    // workstation number into the file as it is then.
    TFM_SysSet(QSqlDatabase db, Settings &settings, const QString &programDir, QWidget *parent = nullptr);

protected:
    void loadSettings() override;
    void prepareControl(const SettingDefinition &definition, QWidget *control) override;
    void beforeShow() override;
    void confirm() override;

private:
    SystemIni m_systemIni;
};
