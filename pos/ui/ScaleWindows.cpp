#include "ScaleWindows.h"

#include "TFM_Main.h"
#include "TFM_SF.h"
#include "TFM_ShowZL.h"
#include "pos/core/WeighedGoodsBarcode.h"
#include "common/db/SystemIni.h"
#include "common/devices/PortNames.h"
#include "common/devices/ScalePort.h"
#include "common/text/IniFile.h"

#include <QPointer>

ScalePort &registerScale(TFM_Main &main)
{
    auto *port = new ScalePort(&main);
    main.openScalePort = [&main, port] {
        IniFile ini(SystemIni(main.programDir()).path());
        ini.load();
        port->open(ScalePort::Config::fromSettings(main.settings()), PortNames::fromIni(ini));
    };
    main.closeScalePort = [port] { port->close(); };
    return *port;
}

void plugInScale(TFM_Main &main, TFM_SF &checkout)
{
    const QPointer<ScalePort> port = main.findChild<ScalePort *>(QString(), Qt::FindDirectChildrenOnly);
    checkout.bill().weigh = [&checkout, port](const QString &price, const QString &name) {
        TFM_ShowZL window([port] { return port ? port->weight() : ScalePort::NoWeight; }, &checkout);
        return window.weigh(price, name);
    };
    CheckoutBill &bill = checkout.bill();
    const Settings &settings = main.settings();
    bill.weighedGoodsBarcode = [&bill, &settings](const QString &text) {
        return WeighedGoodsBarcode::enter(bill, settings, text);
    };
}
