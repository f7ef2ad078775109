#include "TillCheckout.h"

#include "pos/core/FrontDeskRights.h"
#include "pos/core/Promotions.h"
#include "pos/core/TFM_Data.h"
#include "common/db/Lookups.h"
#include "common/devices/CashDrawer.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace {

TillCheckout *openCheckout = nullptr;
const QString PoleDisplayOn = QStringLiteral("启用");

} // namespace

TillCheckout::TillCheckout(TFM_Data &data, Settings &settings, const QString &objectName, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_data(data)
    , m_settings(settings)
    , m_bill(std::make_unique<CheckoutBill>(data, settings))
{
    setObjectName(objectName);
    setWindowState(Qt::WindowMaximized);
    m_bill->poleDisplay = [this](int type, const QString &text) { showOnPoleDisplay(type, text); };
    plugInPromotions(*m_bill, std::make_shared<Promotions>(data.ADOConn()));
}

TillCheckout::~TillCheckout()
{
    if (openCheckout == this)
        openCheckout = nullptr;
}

TillCheckout *TillCheckout::shown()
{
    return openCheckout;
}

void TillCheckout::becomeShown()
{
    m_receiptFailureTold = false;
    m_prepared = true;
    openCheckout = this;
}

void TillCheckout::leaveShown()
{
    if (!m_prepared)
        return;
    m_prepared = false;
    if (openCheckout == this)
        openCheckout = nullptr;
    guarded([this] { m_bill->discardIfEmpty(); });
    if (m_settings.text(QStringLiteral("WS_KeXianGZ")) == PoleDisplayOn && closePoleDisplay)
        closePoleDisplay();
}

void TillCheckout::openPoleDisplayIfOn()
{
    if (m_settings.text(QStringLiteral("WS_KeXianGZ")) == PoleDisplayOn && openPoleDisplay) {
        openPoleDisplay();
        showOnPoleDisplay(0, QStringLiteral("0.00"));
    }
}

void TillCheckout::readReceiptPort()
{
    const QString port = Lookups::readFieldValue(m_data.ADOConn(), QStringLiteral("PrinterSet"), QStringLiteral("PosPort"),
                                                 {QStringLiteral("MName=?"), {QStringLiteral("POS销售单")}});
    m_receiptPort = port.trimmed().isEmpty() ? QStringLiteral("LPT1") : port.trimmed();
}

void TillCheckout::DeleteXSD()
{
    m_bill->DeleteXSD();
}

bool TillCheckout::resumeBill(const QString &billNo)
{
    return m_bill->resume(billNo);
}

void TillCheckout::OpenCashDrawer()
{
    CashDrawer::open(m_settings, portNames, m_receiptPort);
}

void TillCheckout::callAction(const QString &name, const QString &caller)
{
    m_bill->writeTotal();
    TillSession &session = m_data.session();
    session.PickCaller = caller;
    if (runAction)
        runAction(name);
    else
        Prompt::instance().inform(NotYetMessage);
    session.PickCaller.clear();
}

bool TillCheckout::allowed(const QString &right)
{
    if (FrontDeskRights::allows(m_data.session().CurModRights, right))
        return true;
    Prompt::instance().inform(RefusedMessage);
    return false;
}

bool TillCheckout::isReturnBill() const
{
    return !m_bill->isSale();
}

std::optional<AttachedCard> TillCheckout::attachedCard() const
{
    return m_bill->attachedCard();
}

void TillCheckout::showOnPoleDisplay(int type, const QString &text)
{
    if (poleDisplay)
        poleDisplay(type, text);
}

// The sale stands whatever becomes of its receipt. A receipt that cannot reach its printer is
// told once while the checkout is open, not at every sale after it.
void TillCheckout::printReceipt()
{
    if (!receiptPrinter)
        return;
    std::optional<QString> failure;
    guarded([&] { failure = receiptPrinter(); });
    if (!failure || m_receiptFailureTold)
        return;
    m_receiptFailureTold = true;
    Prompt::instance().warn(ReceiptFailedPrefix + *failure);
}

void TillCheckout::openNextSale()
{
    SetXSD();
}
