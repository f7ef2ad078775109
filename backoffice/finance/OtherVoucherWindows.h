#pragma once

#include "OtherVoucherKinds.h"

#include "backoffice/core/ShellContext.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

class OtherVoucherData;
class OtherVoucherPage;
class ReportOutput;
class TFM_BasicSet;
class TFM_CaiWu;

// Other income and expenses in the finance window: their data, their two pages of the window and
// the main window's actions that open them, each testing the module right named after its voucher.
class OtherVoucherWindows
{
public:
    struct Seams
    {
        std::function<void(int tab)> openSettings;
        std::function<void(const QString &voucherName)> openPrintSettings;
        std::function<ReportOutput *()> output; // where prints go instead of the printers (tests)
    };

    OtherVoucherWindows(ShellContext shell, TFM_CaiWu &window, TFM_BasicSet &clientPicker, Seams seams);
    ~OtherVoucherWindows();

    OtherVoucherData &data() { return *m_data; }
    OtherVoucherPage &page(OtherVoucherKind kind) { return *m_pages[int(kind)]; }

    // What a report's drill-down does before it runs the action of a QS or QZ number: the one
    // voucher of that number is loaded, and the page keeps it while "调阅" is set.
    void loadReadOnly(OtherVoucherKind kind, const QString &number);

private:
    void print(OtherVoucherKind kind);

    ShellContext m_shell;
    TFM_CaiWu &m_window;
    Seams m_seams;
    std::unique_ptr<OtherVoucherData> m_data;
    std::array<OtherVoucherPage *, 2> m_pages{};
};
