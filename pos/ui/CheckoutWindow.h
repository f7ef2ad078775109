#pragma once

#include <functional>

class TFM_Main;
class TFM_SF;

// The main window's action 前台收款: the keyboard checkout, shown modally, unless the till works
// in touch mode.
struct CheckoutPlugIns
{
    // The parts of the till that plug into each new checkout (payment, look-ups, devices).
    std::function<void(TFM_SF &)> plugIn;
    // The touch checkout; unset, touch mode says the window is not open yet.
    std::function<void()> openTouchCheckout;
};

void registerCheckoutWindow(TFM_Main &main, CheckoutPlugIns plugIns = {});
