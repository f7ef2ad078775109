#include "ShiftQueryWindows.h"

#include "TFM_JXCFind.h"
#include "TFM_Main.h"
#include "TillDevices.h"

#include <QPointer>
#include <memory>

void registerShiftQueryWindows(TFM_Main &main, TillDevices &devices)
{
    // One window for the whole run, made at its first showing, once the store is connected: it
    // keeps its tabs, status and conditions between showings.
    auto window = std::make_shared<QPointer<TFM_JXCFind>>();
    const auto show = [&main, &devices, window](TFM_JXCFind::Role role) {
        if (!*window) {
            auto *finder = new TFM_JXCFind(*main.data(), main.settings(), main.programDir(), &main);
            finder->printReceipt = [&devices, finder](const PortNames &ports) { return devices.reprintReceipt(ports, finder); };
            finder->reportOutput = [&devices] { return devices.reportOutput(); };
            *window = finder;
        }
        (*window)->setRole(role);
        (*window)->exec();
    };
    const std::pair<const char *, TFM_JXCFind::Role> roles[] = {
        {"A_XSFind", TFM_JXCFind::Role::SalesList},        {"A_SFFind", TFM_JXCFind::Role::Payments},
        {"A_GuaDanJieGua", TFM_JXCFind::Role::SuspendedBills}, {"A_XSHZ", TFM_JXCFind::Role::SalesSummary},
        {"A_PrintXSD", TFM_JXCFind::Role::Reprint},
    };
    for (const auto &[action, role] : roles)
        main.setActionWindow(QString::fromLatin1(action), [show, role] { show(role); });
}
