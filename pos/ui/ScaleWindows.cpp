/*
 * Creates the scale port as a child of the main window and gives the main window hooks to open and
 * close it. plugInScale later finds that port, weighs a bill's goods through a TFM_ShowZL over the
 * given window, and reads label-scale bar codes.
 */
#include "ScaleWindows.h"

#include "TFM_Main.h"
#include "TillCheckout.h"
#include "TFM_ShowZL.h"
#include "pos/core/WeighedGoodsBarcode.h"
#include "common/db/SystemIni.h"
#include "common/devices/PortNames.h"
#include "common/devices/ScalePort.h"
#include "common/text/IniFile.h"
#include "common/ui/ErrorGuard.h"

#include <QPointer>

ScalePort &registerScale(TFM_Main &main)
{
    auto *port = new ScalePort(&main);
    main.openScalePort = [&main, port] {
        guarded([&main, port] {
            IniFile ini(SystemIni(main.programDir()).path());
            // The port names are read from the system ini again at every open.
            ini.load();
            port->open(ScalePort::Config::fromSettings(main.settings()), PortNames::fromIni(ini));
        });
    };
    main.closeScalePort = [port] { port->close(); };
    return *port;
}

void plugInScale(TFM_Main &main, CheckoutBill &bill, QWidget &window)
{
    // When no port was registered, the pointer is null and weight gives NoWeight; the QPointer
    // also becomes null if the port is deleted later.
    const QPointer<ScalePort> port = main.findChild<ScalePort *>(QString(), Qt::FindDirectChildrenOnly);
    bill.weigh = [&window, port](const QString &price, const QString &name) {
        TFM_ShowZL weighing([port] { return port ? port->weight() : ScalePort::NoWeight; }, &window);
        return weighing.weigh(price, name);
    };
    const Settings &settings = main.settings();
    // settings is held by reference, so the main window must outlive the bill.
    bill.weighedGoodsBarcode = [&bill, &settings](const QString &text) {
        return WeighedGoodsBarcode::enter(bill, settings, text);
    };
}

void plugInScale(TFM_Main &main, TillCheckout &checkout)
{
    plugInScale(main, checkout.bill(), checkout);
}
