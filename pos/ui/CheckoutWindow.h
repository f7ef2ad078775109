#pragma once

#include <functional>
#include <memory>

class TFM_Main;
class TillCheckout;

// The main window's action 前台收款: the keyboard checkout, or the touch checkout when the till
// works in touch mode, shown modally.
struct CheckoutPlugIns
{
    // The parts of the till that plug into each new checkout (payment, look-ups, devices).
    std::function<void(TillCheckout &)> plugIn;
    // Makes the touch checkout; unset, touch mode says the window is not open yet.
    std::function<std::unique_ptr<TillCheckout>(TFM_Main &)> makeTouchCheckout;
};

void registerCheckoutWindow(TFM_Main &main, CheckoutPlugIns plugIns = {});
