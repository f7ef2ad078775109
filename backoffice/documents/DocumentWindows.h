#pragma once

#include "backoffice/core/ShellContext.h"

#include <QString>
#include <functional>

class TFM_BasicSet;
class TFM_Group;
class TFM_JXC;
class TFM_NowDepot;

// The stock documents added to the main window: the document entry window and the actions that
// open it on each page.
class DocumentWindows
{
public:
    // openSettings opens the settings window on a tab, openPrintSettings the print settings of a
    // document name, each through its action.
    DocumentWindows(ShellContext shell, TFM_BasicSet &goodsPicker, std::function<void(int tab)> openSettings,
                    std::function<void(const QString &documentName)> openPrintSettings);

    TFM_JXC &documentWindow() { return *m_jxc; }
    TFM_NowDepot &stockWindow() { return *m_nowDepot; }

private:
    void registerActions();

    ShellContext m_shell;
    TFM_JXC *m_jxc = nullptr;
    TFM_NowDepot *m_nowDepot = nullptr;
    TFM_Group *m_group = nullptr;
};
