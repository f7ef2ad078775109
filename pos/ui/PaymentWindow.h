#pragma once

class TFM_Main;
class TillCheckout;

// Plugs the payment dialog into a checkout: the checkout takes the colours of the payment
// layout, and its payment key lays the dialog out for the bill (with the count-card row when the
// bill holds count items) and shows it over the checkout.
void plugInPayment(TFM_Main &main, TillCheckout &checkout);
