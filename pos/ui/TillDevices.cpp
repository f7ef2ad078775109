/*
 * Plugs the till's pole display and receipt printing into each checkout by filling the checkout's
 * callback slots with lambdas that reach back into this object. Each receipt gets a ReceiptPrinter
 * built for that one call from the main window's data, settings and program directory. Template
 * output goes to the ReportOutput set on this object or, when none is set, to a SystemReportOutput
 * parented on the checkout or the preview widget.
 */
#include "TillDevices.h"

#include "TFM_Main.h"
#include "TillCheckout.h"
#include "pos/core/ReceiptPrinter.h"
#include "common/print/SystemReportOutput.h"

TillDevices::TillDevices(TFM_Main &main)
    : QObject(&main)
    , m_main(main)
    , m_poleDisplay(main.settings())
{
    setObjectName(QStringLiteral("TillDevices"));
}

void TillDevices::plugIn(TillCheckout &checkout)
{
    // These lambdas capture the checkout by reference, so the checkout must outlive the callbacks
    // stored in it.
    checkout.openPoleDisplay = [this, &checkout] { m_poleDisplay.open(checkout.portNames); };
    checkout.closePoleDisplay = [this] { m_poleDisplay.close(); };
    checkout.poleDisplay = [this](int type, const QString &text) { m_poleDisplay.ShowOnPoleDisplay(type, text); };
    checkout.receiptPrinter = [this, &checkout] { return printReceipt(checkout); };
}

std::optional<QString> TillDevices::printReceipt(TillCheckout &checkout)
{
    ReceiptPrinter printer(*m_main.data(), m_main.settings(), checkout.portNames, m_main.programDir());
    SystemReportOutput system(&checkout);
    return printer.PrintReceipt(checkout.bill().card(), m_output ? *m_output : system);
}

std::optional<QString> TillDevices::reprintReceipt(const PortNames &ports, QWidget *previewParent)
{
    ReceiptPrinter printer(*m_main.data(), m_main.settings(), ports, m_main.programDir());
    SystemReportOutput system(previewParent);
    return printer.PrintReceipt(nullptr, m_output ? *m_output : system);
}

TillDevices &registerTillDevices(TFM_Main &main)
{
    // The constructor parents the object to the main window, which then owns it.
    return *new TillDevices(main);
}
