#pragma once

#include "TillCheckout.h"

#include <memory>

class TFM_Main;

// The touch checkout that 前台收款 opens when the till works in touch mode.
std::unique_ptr<TillCheckout> makeTouchCheckout(TFM_Main &main);
