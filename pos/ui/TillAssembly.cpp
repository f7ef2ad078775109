/*
 * Builds the running till in one pass. It registers each window on the main window, then the
 * counter's devices, then the checkout window. The checkout window's hook plugs payment, scale,
 * devices and look-ups into each new checkout, and then runs the caller's hook. The devices are
 * registered before the checkout window because that hook and the shift queries use them.
 */
#include "TillAssembly.h"

#include "CheckoutWindow.h"
#include "HandOverAction.h"
#include "LookUpWindows.h"
#include "PaymentWindow.h"
#include "ScaleWindows.h"
#include "SettingsAction.h"
#include "ShiftQueryWindows.h"
#include "TFM_ChuanShu.h"
#include "TFM_Main.h"
#include "TillDevices.h"
#include "TouchCheckoutWindow.h"

TillDevices &assembleTill(TFM_Main &main, std::function<void(TillCheckout &)> onEachCheckout)
{
    registerSettingsWindow(main);
    registerScale(main);
    registerHandOverWindow(main);
    registerLookUpWindows(main);
    registerChainServerWindow(main);
    TillDevices &devices = registerTillDevices(main);
    // The hook captures main and devices by reference, so both must outlive every checkout.
    // onEachCheckout is copied in and runs last, only when it is set.
    registerCheckoutWindow(main, {[&main, &devices, onEachCheckout](TillCheckout &checkout) {
                                      plugInPayment(main, checkout);
                                      plugInScale(main, checkout);
                                      devices.plugIn(checkout);
                                      plugInLookUps(main, checkout);
                                      if (onEachCheckout)
                                          onEachCheckout(checkout);
                                  },
                                  makeTouchCheckout});
    registerShiftQueryWindows(main, devices);
    return devices;
}
