#pragma once

#include <functional>

class TFM_Main;
class TillCheckout;
class TillDevices;

// The till as the program runs it: every window the main window's actions and picture open, the
// devices at the counter, and the plug-ins of each checkout that opens. `onEachCheckout` runs on a
// checkout after its plug-ins, before it shows (the screen walks drive it from there).
TillDevices &assembleTill(TFM_Main &main, std::function<void(TillCheckout &)> onEachCheckout = {});
