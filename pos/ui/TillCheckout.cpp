/*
 * Provides the shared base of the keyboard and touch checkouts. It keeps a CheckoutBill, the
 * settings, and a table of controls by objectName. A file-wide pointer records which checkout is
 * open: becomeShown sets it, while leaveShown and the destructor clear it. Each seam (actions,
 * payment, look-ups, pole display, receipt) is called only when set, and an unset key says the
 * feature is not open yet. The shared steps (pay, void, suspend, line edits, member card) work
 * through the bill, then refresh the boxes.
 */
#include "TillCheckout.h"

#include "pos/core/PickCallers.h"
#include "pos/core/FrontDeskRights.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/Promotions.h"
#include "pos/core/TFM_Data.h"
#include "common/db/Lookups.h"
#include "common/devices/CashDrawer.h"
#include "common/settings/Settings.h"
#include "common/ui/CardSwipeFilter.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

namespace {

// Clearing happens only when the pointer still names this checkout, so a checkout that closes
// never clears another that has since opened.
TillCheckout *openCheckout = nullptr;
// The two names hold the same text. PoleDisplayOn is compared with the WS_KeXianGZ setting, and On
// with a card's count flag.
const QString PoleDisplayOn = QStringLiteral("启用");
const QString On = QStringLiteral("启用");

} // namespace

TillCheckout::TillCheckout(TFM_Data &data, Settings &settings, const QString &objectName, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_data(data)
    , m_settings(settings)
    , m_bill(std::make_unique<CheckoutBill>(data, settings))
{
    setObjectName(objectName);
    setWindowState(Qt::WindowMaximized);
    // The bill reaches the pole display through this checkout, so the poleDisplay seam can be set
    // after construction.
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
    // Resetting the flag at each opening lets one receipt failure be told again in the next
    // opening.
    m_receiptFailureTold = false;
    m_prepared = true;
    openCheckout = this;
}

void TillCheckout::leaveShown()
{
    // m_prepared makes a second call, for example done after a close, return without acting again.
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
        // The display shows a zero amount as soon as it opens.
        showOnPoleDisplay(0, QStringLiteral("0.00"));
    }
}

void TillCheckout::readReceiptPort()
{
    const QString port = Lookups::readFieldValue(m_data.ADOConn(), QStringLiteral("PrinterSet"), QStringLiteral("PosPort"),
                                                 {QStringLiteral("MName=?"), {QStringLiteral("POS销售单")}});
    // A blank or missing port falls back to LPT1; otherwise the trimmed text is used, so " COM2 "
    // gives "COM2".
    m_receiptPort = port.trimmed().isEmpty() ? QStringLiteral("LPT1") : port.trimmed();
}

void TillCheckout::addShownField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *editor)
{
    // Each field takes two grid columns: column 1 puts its caption in grid column 2 and its box in
    // column 3.
    grid->addWidget(new QLabel(caption, editor->parentWidget()), row, column * 2);
    grid->addWidget(editor, row, column * 2 + 1);
    // With no focus, clicks and Tab never take the keyboard from the entry box.
    editor->setFocusPolicy(Qt::NoFocus);
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setReadOnly(true);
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
    // PickCaller is cleared afterwards whether or not an action ran.
    session.PickCaller = caller;
    if (runAction)
        runAction(name);
    else
        Prompt::instance().inform(NotYetMessage);
    session.PickCaller.clear();
}

bool TillCheckout::allowed(const QString &right)
{
    // A refused right is told here, so callers just return on false.
    if (FrontDeskRights::allows(m_data.session().CurModRights, right))
        return true;
    Prompt::instance().inform(RefusedMessage);
    return false;
}

bool TillCheckout::isReturnBill() const
{
    return !m_bill->isSale();
}

bool TillCheckout::holdsCountItems() const
{
    return m_bill->holdsCountItems();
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
    // Only a message the printer returns is shown. Anything stopped inside guarded leaves failure
    // empty.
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

void TillCheckout::done(int result)
{
    // The checkout stops being the open one, and its empty bill is discarded, before the dialog
    // closes.
    leaveShown();
    QDialog::done(result);
}

void TillCheckout::closeEvent(QCloseEvent *event)
{
    bool leave = true;
    // leave starts true, so when leaveBill does not finish, the close goes on.
    guarded([&] { leave = leaveBill(); });
    if (!leave) {
        event->ignore();
        entryBox()->setFocus();
        return;
    }
    QDialog::closeEvent(event);
}

bool TillCheckout::leaveBill()
{
    // A checkout that was never prepared, or a bill without lines, closes without asking.
    if (!isPrepared() || !m_bill->hasLines())
        return true;
    const std::optional<int> choice = Prompt::instance().choose(LeaveQuestion, {SuspendAnswer, VoidAnswer});
    // Dismissing the question keeps the cashier on the bill.
    if (!choice)
        return false;
    // Answer 0 is SuspendAnswer and answer 1 is VoidAnswer. Voiding deletes the bill and opens a
    // new sale.
    if (*choice == 0) {
        m_bill->suspend();
    } else {
        DeleteXSD();
        SetXSD();
    }
    return true;
}

void TillCheckout::pay()
{
    // The tender settings are read afresh at each payment, so changes made since the last payment
    // apply.
    reloadTenderSettings(m_settings, m_data.ADOConn());
    // DBEditEh3 holds the bill's FJE, as showHeader fills it.
    showOnPoleDisplay(2, control<QLineEdit>(QStringLiteral("DBEditEh3"))->text());
    OpenCashDrawer();
    if (layoutPaymentDialog)
        layoutPaymentDialog(holdsCountItems());
    if (openPayment) {
        openPayment(*this);
        // The keyboard is taken back after openPayment returns.
        takeKeyboard();
    } else {
        Prompt::instance().inform(NotYetMessage);
    }
}

// Asked for, not left to the window manager: once the payment dialog has closed, some desktops
// give the keyboard to whatever window lies under the pointer (the back office beside the till).
void TillCheckout::takeKeyboard()
{
    // A checkout that is no longer visible leaves the keyboard where it is.
    if (!isVisible())
        return;
    raise();
    activateWindow();
    entryBox()->setFocus();
}

void TillCheckout::pickSalesperson()
{
    // The bill is shown again so the picked salesperson appears.
    callAction(QStringLiteral("A_PerMsg"), PickCallers::Salesperson);
    showBill();
}

void TillCheckout::countItems()
{
    const std::optional<AttachedCard> card = m_bill->attachedCard();
    if (!card) {
        Prompt::instance().inform(QStringLiteral("请先刷会员卡！"));
        return;
    }
    // The card's count flag must read exactly 启用.
    if (card->countFlag != On) {
        Prompt::instance().inform(QStringLiteral("此会员卡无计次功能！"));
        return;
    }
    TillSession &session = m_data.session();
    session.PickCaller = PickCallers::CountItems;
    if (openCountBalances)
        openCountBalances(card->cardNo);
    else
        Prompt::instance().inform(NotYetMessage);
    session.PickCaller.clear();
}

void TillCheckout::voidBill()
{
    if (!Prompt::instance().confirm(VoidQuestion))
        return;
    DeleteXSD();
    SetXSD();
}

void TillCheckout::suspendOrResume()
{
    // suspend() returning true means the bill was kept and a new sale began. Otherwise the
    // suspended-bill list opens.
    if (m_bill->suspend())
        return;
    callAction(QStringLiteral("A_GuaDanJieGua"), PickCallers::Suspended);
    // After the list, a header with a current row means a bill was resumed and is followed;
    // otherwise a new sale opens.
    if (m_bill->header().isOpen() && m_bill->header().currentRow() >= 0)
        m_bill->followCurrentBill();
    else
        SetXSD();
}

void TillCheckout::promotion()
{
    if (m_bill->applyPromotion)
        m_bill->applyPromotion();
}

void TillCheckout::priceNewLine(int linesBefore)
{
    // Nothing happens unless rows were added: with linesBefore 3 and still 3 rows, the step ends.
    // A refused discount skips the promotion.
    if (m_bill->lines().rowCount() <= linesBefore)
        return;
    if (m_bill->ApplyDiscount())
        promotion();
}

// A card reader delivers the whole number within one interval; a hand typing loses its single
// character.
void TillCheckout::makeSwipeFilter(QLineEdit *card)
{
    m_swipe = new CardSwipeFilter(card, this);
}

void TillCheckout::startSwipeFilter()
{
    // The filter runs only under 只能刷卡. An HYK_PL value that does not parse gives an interval of 0.
    if (m_settings.text(QStringLiteral("HYK_SRGZ")) != QStringLiteral("只能刷卡"))
        return;
    bool ok = false;
    const int milliseconds = m_settings.text(QStringLiteral("HYK_PL")).trimmed().toInt(&ok);
    m_swipe->setInterval(ok ? milliseconds : 0);
    m_swipe->start();
}

MemberCardCheck::Outcome TillCheckout::checkMemberCard(QLineEdit *card, QLineEdit *password)
{
    const MemberCardCheck::Outcome outcome = m_bill->ReadMemberCard(card->text(), password->text());
    if (outcome.kind == MemberCardCheck::Outcome::Kind::Refused) {
        if (outcome.clearCard) {
            card->clear();
            card->setFocus();
        }
        // When both boxes are cleared, the password box gets the cursor, because it is focused
        // last.
        if (outcome.clearPassword) {
            password->clear();
            password->setFocus();
        }
    }
    return outcome;
}

bool TillCheckout::openFirstBill()
{
    // The default client is checked before any bill is touched.
    if (!m_bill->readDefaultClient()) {
        Prompt::instance().warn(CheckoutBill::defaultClientMessage());
        return false;
    }
    SetXSD();
    readReceiptPort();

    const TillSession &session = m_data.session();
    auto *warehouse = control<QComboBox>(QStringLiteral("DBComboBoxEh1"));
    auto *salesperson = control<QComboBox>(QStringLiteral("DBComboBoxEh2"));
    // Each list is cleared first and stays empty when the query returns nothing. Keys are stored
    // as item data, which showHeader matches with findData.
    const auto fill = [&](QComboBox *combo, const QString &table, const Lookups::Where &where) {
        combo->clear();
        const auto items = Lookups::comboItems(m_data.ADOConn(), table, where, QStringLiteral("FNo"), QStringLiteral("FName"),
                                               WarehouseRights::fullRights(), false);
        if (!items)
            return;
        for (int i = 0; i < items->items.size(); ++i)
            combo->addItem(items->items[i], items->keys[i]);
    };
    // The warehouse list holds only the session's PosDepotNo, and the salesperson list leaves out
    // 管理员.
    fill(warehouse, QStringLiteral("DepotMsg"), {QStringLiteral("FNo=?"), {session.PosDepotNo}});
    fill(salesperson, QStringLiteral("PerMsg"), {QStringLiteral("FName<>?"), {QStringLiteral("管理员")}});
    if (warehouse->count() > 0)
        warehouse->setCurrentIndex(0);
    showBill();

    openPoleDisplayIfOn();
    // Only the exact text 保存后打印 checks the box.
    control<QCheckBox>(QStringLiteral("CheckBox1"))->setChecked(m_settings.text(QStringLiteral("XS_SaveDaYin")) == QStringLiteral("保存后打印"));
    return true;
}

void TillCheckout::showHeader()
{
    const DataSet &header = m_bill->header();
    // Without a current header row, every header box is blanked.
    const bool current = header.isOpen() && header.currentRow() >= 0;
    const auto text = [&](const char *field) { return current ? header.text(QString::fromLatin1(field)) : QString(); };
    control<QLineEdit>(QStringLiteral("DBEditEh1"))->setText(text("DH"));
    control<QLineEdit>(QStringLiteral("DBDateTimeEditEh1"))->setText(text("FDate"));
    control<QLineEdit>(QStringLiteral("DBEditEh3"))->setText(text("FJE"));
    for (const auto &[name, field] : {std::pair{QStringLiteral("DBComboBoxEh1"), "FDepotNO"}, std::pair{QStringLiteral("DBComboBoxEh2"), "FFZR"}}) {
        auto *combo = control<QComboBox>(name);
        // A key not in the list gives index -1, which leaves the combo with no selection.
        combo->setCurrentIndex(combo->findData(text(field)));
    }
}

void TillCheckout::showCard()
{
    const DataSet *card = m_bill->card();
    // A missing, closed or empty card blanks all four member boxes.
    const bool attached = card && card->isOpen() && !card->isEmpty();
    const auto text = [&](const char *field) { return attached ? card->text(QString::fromLatin1(field)) : QString(); };
    control<QLineEdit>(QStringLiteral("DBEditEh6"))->setText(text("CardNo"));
    control<QLineEdit>(QStringLiteral("DBEditEh7"))->setText(text("HY_Name"));
    control<QLineEdit>(QStringLiteral("DBEditEh4"))->setText(text("JF_FenShu"));
    control<QLineEdit>(QStringLiteral("DBEditEh5"))->setText(text("CZ_JinE"));
}

void TillCheckout::editPrice(const QString &boxName)
{
    // The right is checked first, and a refusal is told. A bill without lines returns silently.
    if (!allowed(FrontDeskRights::ChangePrice) || !m_bill->hasLines())
        return;
    auto *box = control<QLineEdit>(boxName);
    box->setText(m_bill->lines().text(QStringLiteral("FYSDJ")));
    showLineBox(QStringLiteral("DJ"), box);
}

void TillCheckout::editQuantity(const QString &boxName)
{
    if (!m_bill->hasLines())
        return;
    auto *box = control<QLineEdit>(boxName);
    box->setText(m_bill->lines().text(QStringLiteral("FSL")));
    showLineBox(QStringLiteral("SL"), box);
}

void TillCheckout::priceEntered(QLineEdit *box)
{
    // An empty box leaves the panel open.
    if (box->text().isEmpty())
        return;
    m_bill->setPrice(box->text());
    hideLineBoxes();
}

void TillCheckout::quantityEntered(QLineEdit *box)
{
    // The quantity and the promotion run as one entry. A refused quantity returns before the
    // promotion, though the box has already been hidden.
    m_bill->asOneEntry([&] {
        if (!box->text().isEmpty()) {
            const bool taken = m_bill->setQuantity(box->text());
            hideLineBoxes();
            if (!taken)
                return; // a refused quantity ends the step
        }
        promotion();
    });
}

void TillCheckout::discountEntered(QLineEdit *box, bool wholeBill)
{
    if (box->text().isEmpty())
        return;
    // A line discount is passed on even without lines. A whole-bill discount applies only when the
    // bill has lines.
    if (!wholeBill)
        m_bill->SetLineDiscount(box->text());
    else if (m_bill->hasLines())
        m_bill->setBillDiscount(box->text());
    hideLineBoxes();
}
