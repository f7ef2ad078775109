/*
 * Binds the action A_ShouKuan to a modal checkout. When the till's checkout mode is touch, this is
 * the touch checkout made by the plug-ins. Otherwise it is the keyboard TFM_SF, with its credit
 * and telephone labels filled in. Either way run wires in the main window's actions, the
 * payment-dialog layout and the port names from the system ini, then lets plugIn add its parts,
 * and shows the checkout only when prepare succeeds.
 */
#include "CheckoutWindow.h"

#include "TFM_Main.h"
#include "TFM_SF.h"
#include "pos/core/TillSettings.h"
#include "common/db/SystemIni.h"
#include "common/text/IniFile.h"

#include <QLabel>

namespace {

void run(TFM_Main &main, const CheckoutPlugIns &plugIns, TillCheckout &checkout)
{
    checkout.runAction = [&main](const QString &name) { return main.runAction(name); };
    checkout.layoutPaymentDialog = [&main](bool) { main.layoutPaymentDialog(); };
    IniFile ini(SystemIni(main.programDir()).path());
    ini.load();
    checkout.portNames = PortNames::fromIni(ini);
    // plugIn runs after the defaults above, so anything it sets, such as layoutPaymentDialog,
    // replaces what was set here.
    if (plugIns.plugIn)
        plugIns.plugIn(checkout);
    if (checkout.prepare())
        checkout.exec();
}

} // namespace

void registerCheckoutWindow(TFM_Main &main, CheckoutPlugIns plugIns)
{
    main.setActionWindow(QStringLiteral("A_ShouKuan"), [&main, plugIns] {
        if (main.settings().text(TillSettings::CheckoutMode) == TillSettings::TouchMode) {
            if (!plugIns.makeTouchCheckout) {
                main.ShowPrompt(TFM_Main::NotYetMessage);
                return;
            }
            // The touch checkout is owned here and destroyed when the action returns after exec.
            const std::unique_ptr<TillCheckout> touch = plugIns.makeTouchCheckout(main);
            run(main, plugIns, *touch);
            return;
        }
        TFM_SF checkout(*main.data(), main.settings(), &main);
        checkout.control<QLabel>(QStringLiteral("Label2"))->setText(main.startupInfo().checkoutCredit());
        checkout.control<QLabel>(QStringLiteral("Label3"))->setText(main.startupInfo().checkoutTelephone());
        run(main, plugIns, checkout);
    });
}
