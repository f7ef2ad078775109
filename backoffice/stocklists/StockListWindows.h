#pragma once

#include "backoffice/core/ShellContext.h"

class DocumentWindows;
class TFM_JXCHZ;

// The stock movement summary and the purchase and sales detail lists added to the main window:
// their four actions, and the presets the stock window and the document window hand them.
class StockListWindows
{
public:
    StockListWindows(ShellContext shell, DocumentWindows &documents);

    TFM_JXCHZ &listWindow() { return *m_window; }

private:
    void registerActions();
    void openDetail(const struct MovementDetailPreset &preset);

    ShellContext m_shell;
    TFM_JXCHZ *m_window = nullptr;
};
