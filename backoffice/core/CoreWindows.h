#pragma once

#include "ShellContext.h"
#include "TFM_ChuShiHua.h"

class TFM_About;
class TFM_EditPass;
class TFM_PrintSet;
class TFM_SysSet;
class TFM_UserSet;

// The shell's own windows (settings, print settings, accounts, password, about) and their actions.
class CoreWindows
{
public:
    explicit CoreWindows(ShellContext shell);

    // Runs the settings action with the window on one of its tabs.
    void openSettings(int tab);
    // Runs the print-settings action for a document kind, with the till's receipt group when asked.
    void openPrintSettings(const QString &printModName, bool withReceiptGroup);

private:
    void registerActions();
    void registerUserSet();
    void registerInitialisation();
    void registerBackupPages();
    void openMaintenancePage(const QString &title, TFM_ChuShiHua::Page page);

    ShellContext m_shell;
    bool m_receiptGroup = false;
    TFM_SysSet *m_sysSet = nullptr;
    TFM_PrintSet *m_printSet = nullptr;
    TFM_ChuShiHua *m_chuShiHua = nullptr;
    TFM_EditPass *m_editPass = nullptr;
    TFM_About *m_about = nullptr;
    TFM_UserSet *m_userSet = nullptr;
};
