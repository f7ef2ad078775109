#pragma once

class TFM_Main;
class TillCheckout;
class TillLookUp;

// The main window's look-up actions A_Goods, A_NowDepot, A_HYFind, A_PerMsg and A_JiCiFind, each
// opening its page of the one look-up window, made at the first use and kept while the
// connections it reads through stay.
void registerLookUpWindows(TFM_Main &main);

// The look-ups a checkout opens itself: the goods of a typed text that named several, and the
// count items of the attached card.
void plugInLookUps(TFM_Main &main, TillCheckout &checkout);

// The look-up window of the main window (made when first asked for, and again when a connection
// it reads through was made anew).
TillLookUp &lookUpWindow(TFM_Main &main);
