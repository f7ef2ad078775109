#pragma once

class ScalePort;
class TFM_Main;
class TFM_SF;

// The electronic scale of the till: the main window's scale port, opened at the end of the
// start-up and closed with the window, and the weight window it feeds.
ScalePort &registerScale(TFM_Main &main);

// A checkout's weighed goods (the weight window, on the scale registered with the main window)
// and its label-scale bar codes.
void plugInScale(TFM_Main &main, TFM_SF &checkout);
