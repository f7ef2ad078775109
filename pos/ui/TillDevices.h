#pragma once

#include "pos/core/TillPoleDisplay.h"

#include <QObject>
#include <optional>

class PortNames;
class QWidget;
class ReportOutput;
class TFM_Main;
class TillCheckout;

// The devices at the counter for the whole run of the till: the customer pole display, the
// receipt printer and the cash drawer, plugged into each checkout that opens.
class TillDevices : public QObject
{
    Q_OBJECT
public:
    explicit TillDevices(TFM_Main &main);

    // The checkout's pole-display steps and its receipt (the drawer is the checkout's own, on the
    // receipt port it read).
    void plugIn(TillCheckout &checkout);

    TillPoleDisplay &poleDisplay() { return m_poleDisplay; }
    // Where template receipts go; unset, the system's printers and preview.
    void setReportOutput(ReportOutput *output) { m_output = output; }
    ReportOutput *reportOutput() const { return m_output; }

    // The receipt of the bill current in the data module, printed again. No member card is
    // printed on it: a card attached to the checkout's own bill is not that bill's. What kept it
    // from its printer comes back.
    std::optional<QString> reprintReceipt(const PortNames &ports, QWidget *previewParent);

private:
    std::optional<QString> printReceipt(TillCheckout &checkout);

    TFM_Main &m_main;
    TillPoleDisplay m_poleDisplay;
    ReportOutput *m_output = nullptr;
};

// Creates the till's devices, owned by the main window, for main() to plug into each checkout.
TillDevices &registerTillDevices(TFM_Main &main);
