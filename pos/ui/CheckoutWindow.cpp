#include "CheckoutWindow.h"

#include "TFM_Main.h"
#include "TFM_SF.h"
#include "pos/core/TillSettings.h"
#include "common/db/SystemIni.h"
#include "common/text/IniFile.h"

#include <QLabel>

void registerCheckoutWindow(TFM_Main &main, CheckoutPlugIns plugIns)
{
    main.setActionWindow(QStringLiteral("A_ShouKuan"), [&main, plugIns] {
        if (main.settings().text(TillSettings::CheckoutMode) == TillSettings::TouchMode) {
            if (plugIns.openTouchCheckout)
                plugIns.openTouchCheckout();
            else
                main.ShowPrompt(TFM_Main::NotYetMessage);
            return;
        }
        TFM_SF checkout(*main.data(), main.settings(), &main);
        checkout.runAction = [&main](const QString &name) { return main.runAction(name); };
        checkout.layoutPaymentDialog = [&main](bool) { main.layoutPaymentDialog(); };
        IniFile ini(SystemIni(main.programDir()).path());
        ini.load();
        checkout.portNames = PortNames::fromIni(ini);
        checkout.control<QLabel>(QStringLiteral("Label2"))->setText(main.startupInfo().checkoutCredit());
        checkout.control<QLabel>(QStringLiteral("Label3"))->setText(main.startupInfo().checkoutTelephone());
        if (plugIns.plugIn)
            plugIns.plugIn(checkout);
        if (checkout.prepare())
            checkout.exec();
    });
}
