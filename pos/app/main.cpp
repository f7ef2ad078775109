// Tillrex, the front-desk point-of-sale program.

#include "pos/ui/CheckoutWindow.h"
#include "pos/ui/HandOverAction.h"
#include "pos/ui/LookUpWindows.h"
#include "pos/ui/PaymentWindow.h"
#include "pos/ui/ScaleWindows.h"
#include "pos/ui/SettingsAction.h"
#include "pos/ui/ShiftQueryWindows.h"
#include "pos/ui/TFM_ChuanShu.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TillDevices.h"
#include "pos/ui/TouchCheckoutWindow.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/GuardedApplication.h"
#include "common/ui/InputBoundary.h"
#include "common/ui/SingleInstance.h"

#include <QTimer>

int main(int argc, char **argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tillrex"));
    ProgramLocale::InstallQtTranslations();
    InputBoundary::install(&app);

    // A second copy ends without a word.
    SingleInstance instance(QStringLiteral("Tillrex.exe"));
    if (!instance.isFirst())
        return 0;

    TFM_Main window({QCoreApplication::applicationDirPath(), {}});
    registerSettingsWindow(window);
    registerScale(window);
    registerHandOverWindow(window);
    registerLookUpWindows(window);
    registerChainServerWindow(window);
    TillDevices &devices = registerTillDevices(window);
    registerCheckoutWindow(window, {[&window, &devices](TillCheckout &checkout) {
                                        plugInPayment(window, checkout);
                                        plugInScale(window, checkout);
                                        devices.plugIn(checkout);
                                        plugInLookUps(window, checkout);
                                    },
                                    makeTouchCheckout});
    registerShiftQueryWindows(window, devices);
    window.showMaximized();
    QTimer::singleShot(0, &window, [&window] {
        if (!window.startUp())
            QApplication::quit();
    });
    return app.exec();
}
