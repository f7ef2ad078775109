#pragma once

class CheckoutBill;
class QWidget;
class ScalePort;
class TFM_Main;
class TillCheckout;

// The electronic scale of the till: the main window's scale port, opened at the end of the
// start-up and closed with the window, and the weight window it feeds.
ScalePort &registerScale(TFM_Main &main);

// A checkout's weighed goods (the weight window over `window`, on the scale registered with the
// main window) and its label-scale bar codes; the touch checkout plugs its bill in the same way.
void plugInScale(TFM_Main &main, CheckoutBill &bill, QWidget &window);
void plugInScale(TFM_Main &main, TillCheckout &checkout);
