#pragma once

#include "common/ui/SettingsWindow.h"

// The back office's settings window: the shared settings window with the back office's tabs,
// the key filters of its edits, and the controls that other choices enable.
class TFM_SysSet : public SettingsWindow
{
    Q_OBJECT
public:
    TFM_SysSet(QSqlDatabase db, Settings &settings, SystemIni &ini, QWidget *parent = nullptr);

protected:
    void prepareControl(const SettingDefinition &definition, QWidget *control) override;
    // The workstation numbers and client names are read afresh for each show.
    void beforeShow() override;
    void applyReactions() override;

private:
    void stockReserveRule();
    void pointsRule();
    void rechargeRule();
};
