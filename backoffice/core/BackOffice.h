#pragma once

#include "TFM_Main.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "common/ui/ScreenSettings.h"

#include <memory>

class DataSet;
class TFM_About;
class TFM_BasicSet;
class TFM_BasicSet_Edit;
class TFM_BSet;
class TFM_ChuShiHua;
class TFM_DataDictionary;
class TFM_EditPass;
class TFM_PrintSet;
class TFM_SysSet;

// Vantory assembled: the main window, the windows it opens and the actions that open them.
class BackOffice
{
public:
    explicit BackOffice(TFM_Main::Environment environment);
    ~BackOffice();

    TFM_Main &main() { return *m_main; }
    Settings &settings() { return m_settings; }

    // Runs the print-settings action for a document kind, with the till's receipt group when asked.
    void openPrintSettings(const QString &printModName, bool withReceiptGroup);

private:
    void createWindows();
    void registerActions();
    void registerMasterDataActions();
    void editRecord(DataSet &rows, int page, const QString &caption);
    void applyScreenSettings();
    void loadSettings();

    TFM_Main::Environment m_env;
    std::unique_ptr<TFM_Main> m_main;
    SystemIni m_ini;
    Settings m_settings;
    ScreenSettings m_screen;
    bool m_receiptGroup = false;

    TFM_DataDictionary *m_dictionary = nullptr;
    TFM_SysSet *m_sysSet = nullptr;
    TFM_PrintSet *m_printSet = nullptr;
    TFM_ChuShiHua *m_chuShiHua = nullptr;
    TFM_EditPass *m_editPass = nullptr;
    TFM_About *m_about = nullptr;
    TFM_BSet *m_bset = nullptr;
    TFM_BasicSet *m_browser = nullptr;
    TFM_BasicSet_Edit *m_editor = nullptr;

    // The record the goods catalogue hands to its editor through the action that guards it.
    struct PendingEdit
    {
        DataSet *rows = nullptr;
        int page = 0;
        QString caption;
    } m_pendingEdit;
};
