/*
 * Makes a TFM_SF_CP from the main window's data, settings and the window itself.
 */
#include "TouchCheckoutWindow.h"

#include "TFM_Main.h"
#include "TFM_SF_CP.h"

std::unique_ptr<TillCheckout> makeTouchCheckout(TFM_Main &main)
{
    return std::make_unique<TFM_SF_CP>(*main.data(), main.settings(), &main);
}
