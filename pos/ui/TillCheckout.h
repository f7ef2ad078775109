#pragma once

#include "pos/core/CheckoutBill.h"
#include "pos/core/CheckoutScreen.h"
#include "common/devices/PortNames.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLineEdit;
class CardSwipeFilter;
class QTimer;
class Settings;
class TFM_Data;

// What the till's two checkouts, the keyboard one and the touch one, have in common: the bill they
// ring up, the devices and windows plugged into them, and what the look-ups, the suspended-bill list
// and the payment dialog do to the checkout that is open.
class TillCheckout : public QDialog, public CheckoutScreen
{
    Q_OBJECT
public:
    static inline const QString NotYetMessage = QStringLiteral("此功能尚未开放！");
    static inline const QString RefusedMessage = QStringLiteral("您无此模块操作权限！");
    static inline const QString ReceiptFailedPrefix = QStringLiteral("小票打印失败：");
    static inline const QString SingleDiscount = QStringLiteral("单品折扣(%)：");
    static inline const QString WholeDiscount = QStringLiteral("整单折扣(%)：");
    static inline const QString VoidQuestion = QStringLiteral("确认作废此单据吗？");
    // Leaving with a bill that holds lines.
    static inline const QString LeaveQuestion =
        QStringLiteral("当前单据尚未收款，请选择：\n挂单：保留单据，可用“挂单解挂”取回；\n作废：删除此单据。");
    static inline const QString SuspendAnswer = QStringLiteral("挂单");
    static inline const QString VoidAnswer = QStringLiteral("作废");

    ~TillCheckout() override;

    TFM_Data &data() const { return m_data; }
    Settings &settings() const { return m_settings; }
    CheckoutBill &bill() { return *m_bill; }
    // The checkout open now, for the windows that act on its bill (look-ups, suspended bills,
    // payment); nullptr while none is open.
    static TillCheckout *shown();

    // The steps of showing: false, after saying so, when the default client is wrong; then no
    // bill has been touched and the checkout must not open.
    virtual bool prepare() = 0;

    virtual void SetXSD() = 0;
    virtual void SetTHD() = 0;
    void DeleteXSD();
    void OpenCashDrawer();
    QString receiptPort() const { return m_receiptPort; }

    // The suspended-bill list's choice.
    bool resumeBill(const QString &billNo);

    // What the look-ups hand back to the checkout that asked.
    // The goods picked from the goods list ("POS销售-查商品", "销售收款").
    virtual void takePickedGoods(const QString &code) = 0;
    // The box the member list puts the picked card number into; the checkout then checks it.
    virtual QLineEdit *memberCardBox() const = 0;

    // CheckoutScreen
    bool isReturnBill() const override;
    bool holdsCountItems() const override;
    std::optional<AttachedCard> attachedCard() const override;
    void showOnPoleDisplay(int type, const QString &text) override;
    void printReceipt() override;
    void openNextSale() override;

    void done(int result) override;

    // Seams for the parts of the till that plug in here; unset, the key says it is not open yet
    // (the pole display and the receipt stay silent, having no device).
    std::function<bool(const QString &action)> runAction;  // the main window's actions
    std::function<void(bool withCountRow)> layoutPaymentDialog;
    std::function<void(CheckoutScreen &)> openPayment;
    std::function<void(const QString &text)> openGoodsLookup;      // several goods for a typed text
    std::function<void(const QString &cardNo)> openCountBalances; // the card's count items
    std::function<void(int type, const QString &text)> poleDisplay;
    std::function<void()> openPoleDisplay;
    std::function<void()> closePoleDisplay;
    // Prints the current bill's receipt; what kept it from the printer, when it was not told yet.
    std::function<std::optional<QString>()> receiptPrinter;
    PortNames portNames;

    // Controls by objectName, for the windows that act on this checkout and for tests.
    template <typename T = QWidget>
    T *control(const QString &objectName) const { return qobject_cast<T *>(m_controls.value(objectName)); }

protected:
    TillCheckout(TFM_Data &data, Settings &settings, const QString &objectName, QWidget *parent);

    template <typename T>
    T *add(T *widget, const QString &objectName)
    {
        widget->setObjectName(objectName);
        m_controls.insert(objectName, widget);
        return widget;
    }

    // Runs a main-window action with PickCaller set for it; the bill is written first, as the
    // other windows read it from the database.
    void callAction(const QString &name, const QString &caller = {});
    // The first steps of showing: the default client (false, after saying so, when it is wrong), a
    // new sale, the receipt port, the warehouse and salesperson lists, the pole display and the
    // print choice.
    bool openFirstBill();
    // The header's boxes (单据号, 日期, 金额, 仓库, 销售员) and the member boxes as the bill holds them.
    void showHeader();
    void showCard();
    // The box goods codes are typed into; it has the keyboard whenever no other box asks for it.
    virtual QLineEdit *entryBox() const = 0;
    // The header, the card and the kind of the bill as they stand.
    virtual void showBill() = 0;

    // The steps both checkouts take alike.
    // The payment: the bill's amount on the pole display, the drawer, the payment dialog.
    void pay();
    // The checkout window and its entry box take the keyboard back.
    void takeKeyboard();
    void pickSalesperson();
    // The count items of the attached card (a card that counts is needed).
    void countItems();
    // Asked first; OK discards the bill and opens a new sale.
    void voidBill();
    // A bill with lines is kept open and a new sale begins; else the list of suspended bills.
    void suspendOrResume();
    // The rule and the promotion price a line just entered; a discount the line rule refused
    // ends the step there.
    void priceNewLine(int linesBefore);
    void promotion();
    // The card box under "只能刷卡": a hand typing loses its single character at the next tick.
    void makeSwipeFilter(QLineEdit *card);
    void startSwipeFilter();
    CardSwipeFilter *swipeFilter() const { return m_swipe; }
    // Checks the card in the boxes: a refusal empties the box it concerns and puts the cursor there.
    MemberCardCheck::Outcome checkMemberCard(QLineEdit *card, QLineEdit *password);
    // Enter in the line edits' boxes: the price, the quantity (then the promotion) and the discount
    // of the current line, or of every line; an empty price or discount box does nothing. The box's
    // panel then closes (hideLineBoxes) and a refusal ends the step.
    virtual void hideLineBoxes() = 0;
    // 单价 (after the right to change prices) and 数量: the page of the line edits with the box of
    // that name holding the current line's value; nothing on a bill without lines.
    virtual void showLineBox(const QString &page, QLineEdit *box) = 0;
    void editPrice(const QString &boxName);
    void editQuantity(const QString &boxName);
    void priceEntered(QLineEdit *box);
    void quantityEntered(QLineEdit *box);
    void discountEntered(QLineEdit *box, bool wholeBill);
    // Esc, the close button and every other close: a bill with lines is not left behind unasked.
    void closeEvent(QCloseEvent *event) override;
    // Suspended, the bill stays open in this shift and comes back with 挂单解挂; voided, it goes.
    // False: the cashier stays with the bill.
    bool leaveBill();
    // The cashier's right; a refusal is told.
    bool allowed(const QString &right);
    // The receipt port of the "POS销售单" print settings.
    void readReceiptPort();
    // A box of the bill's header the cashier reads but never types into: its caption, then the box,
    // in the grid's row and column pair.
    void addShownField(QGridLayout *grid, int row, int column, const QString &caption, QWidget *editor);
    // Showing and leaving: the checkout becomes the open one, the pole display opens and closes
    // with it, an empty bill is not left behind.
    void becomeShown();
    void leaveShown();
    bool isPrepared() const { return m_prepared; }
    void openPoleDisplayIfOn();

    TFM_Data &m_data;
    Settings &m_settings;
    std::unique_ptr<CheckoutBill> m_bill;
    QHash<QString, QWidget *> m_controls;

private:
    QString m_receiptPort;
    CardSwipeFilter *m_swipe = nullptr;
    bool m_prepared = false;
    bool m_receiptFailureTold = false; // once per opening of the checkout
};
