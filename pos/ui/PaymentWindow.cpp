/*
 * Colours a checkout by the payment-dialog layout and wires its layout and payment hooks. Both
 * lambdas share one layout, first computed without the count row, so the layout that
 * layoutPaymentDialog computes last is the one openPayment applies to the next TFM_SK.
 */
#include "PaymentWindow.h"

#include "ScreenPaint.h"

#include "TFM_Main.h"
#include "TillCheckout.h"
#include "TFM_SK.h"
#include "pos/core/PaymentDialogLayout.h"
#include "common/ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <memory>

namespace {

void colourCheckout(TillCheckout &checkout, const PaymentDialogLayout &layout)
{
    paintBackground(&checkout, layout.panelColour);
    paintBackground(checkout.control(QStringLiteral("Panel2")), layout.panelColour);
    for (const char *box : {"DBEditEh1", "DBDateTimeEditEh1", "DBEditEh3", "DBComboBoxEh1", "DBComboBoxEh2", "DBEditEh6",
                            "DBEditEh7", "DBEditEh4", "DBEditEh5"})
        paintBackground(checkout.control(QString::fromLatin1(box)), layout.inputColour);
    // Only the first DataGrid found under the checkout is painted.
    if (auto *grid = checkout.findChild<DataGrid *>())
        paintBackground(grid, layout.inputColour);
}

} // namespace

void plugInPayment(TFM_Main &main, TillCheckout &checkout)
{
    auto layout = std::make_shared<PaymentDialogLayout>(LayoutPaymentDialog(main.settings(), false));
    colourCheckout(checkout, *layout);
    // Each relayout recolours the checkout as well, so the checkout and the dialog shown next
    // follow the same layout.
    checkout.layoutPaymentDialog = [&main, &checkout, layout](bool withCountRow) {
        *layout = LayoutPaymentDialog(main.settings(), withCountRow);
        colourCheckout(checkout, *layout);
    };
    checkout.openPayment = [&main, &checkout, layout](CheckoutScreen &screen) {
        // The dialog is a child of the checkout and lives only until exec returns.
        TFM_SK dialog(*main.data(), main.settings(), main.session(), screen, &checkout);
        dialog.applyLayout(*layout);
        dialog.exec();
    };
}
