#pragma once

#include <functional>

class TFM_JiaoBan;
class TFM_Main;

// Binds the main window's action 收款交班 (A_JiaoBan) to the hand-over window, shown modally; a
// shift handed over closes the main window, which ends the program. plugIn, when set, is given
// each window before it shows.
void registerHandOverWindow(TFM_Main &main, std::function<void(TFM_JiaoBan &)> plugIn = {});
