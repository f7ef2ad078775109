#pragma once

#include "backoffice/core/ShellContext.h"

class DataSet;
class TFM_BasicSet;
class TFM_BasicSet_Edit;
class TFM_BSet;
class TFM_DataDictionary;

// Master data added to the main window: the code lists, the browser with its picker, the editors,
// the data dictionary and the actions that open them.
class MasterDataWindows
{
public:
    explicit MasterDataWindows(ShellContext shell);

    // The shared goods, client and provider picker (the browser in picker mode).
    TFM_BasicSet &picker() { return *m_browser; }

private:
    void registerActions();
    void editRecord(DataSet &rows, int page, const QString &caption);

    ShellContext m_shell;
    TFM_DataDictionary *m_dictionary = nullptr;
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
