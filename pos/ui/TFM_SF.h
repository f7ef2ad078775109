#pragma once

#include "pos/core/CheckoutBill.h"
#include "pos/core/CheckoutScreen.h"
#include "common/devices/PortNames.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>
#include <optional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimer;
class Settings;
class TFM_Data;

// The till's keyboard checkout: one bill at a time, entered with the keyboard, a bar-code
// scanner and a card reader, every function on a key.
class TFM_SF : public QDialog, public CheckoutScreen
{
    Q_OBJECT
public:
    static inline const QString NotYetMessage = QStringLiteral("此功能尚未开放！");
    static inline const QString SingleDiscount = QStringLiteral("单品折扣(%)：");
    static inline const QString WholeDiscount = QStringLiteral("整单折扣(%)：");
    // Leaving with a bill that holds lines.
    static inline const QString LeaveQuestion =
        QStringLiteral("当前单据尚未收款，请选择：\n挂单：保留单据，可用“挂单解挂”取回；\n作废：删除此单据。");
    static inline const QString SuspendAnswer = QStringLiteral("挂单");
    static inline const QString VoidAnswer = QStringLiteral("作废");
    static inline const QString ReceiptFailedPrefix = QStringLiteral("小票打印失败：");

    TFM_Data &data() const { return m_data; }

    TFM_SF(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TFM_SF() override;

    CheckoutBill &bill() { return *m_bill; }
    // The checkout open now, for the windows that act on its bill (look-ups, suspended bills,
    // payment); nullptr while none is open.
    static TFM_SF *shown();

    // The steps of showing: false, after saying so, when the default client is wrong; then no
    // bill has been touched and the checkout must not open.
    bool prepare();

    void SetXSD();
    void SetTHD();
    void DeleteXSD();
    void OpenCashDrawer();
    QString receiptPort() const { return m_receiptPort; }

    // The suspended-bill list's choice.
    bool resumeBill(const QString &billNo);

    // CheckoutScreen
    bool isReturnBill() const override;
    bool holdsCountItems() const override;
    std::optional<AttachedCard> attachedCard() const override;
    bool printAfterSettlement() const override;
    void showOnPoleDisplay(int type, const QString &text) override;
    void printReceipt() override;
    void openNextSale() override;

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

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildScreen();
    QWidget *buildHeader();
    QWidget *buildKeyLegend();
    void buildGrid();
    void buildEntryPanel();
    template <typename T>
    T *add(T *widget, const QString &objectName);
    void previewKeys(QWidget *root);

    bool handleKey(QKeyEvent *event);
    void callAction(const QString &name, const QString &caller = {});
    bool allowed(const QString &right);
    void showBill();
    void showCard();
    void showPanel(const QString &page, QLineEdit *focus, int height = 54);
    void hidePanel();

    void enterLine();
    void enterLineSteps();
    void pay();
    // The checkout window and its entry box take the keyboard back.
    void takeKeyboard();
    void pickSalesperson();
    void pickGoods();
    void countItems();
    void editPrice();
    void editQuantity();
    void editDiscount();
    void memberCard();
    void voidBill();
    bool leaveBill();
    void suspendOrResume();
    void deleteLine();
    void priceEntered();
    void quantityEntered();
    void discountEntered();
    void ReadMemberCard();
    void priceNewLine(int linesBefore);
    void promotion();

    TFM_Data &m_data;
    Settings &m_settings;
    std::unique_ptr<CheckoutBill> m_bill;
    QHash<QString, QWidget *> m_controls;
    DataGrid *m_grid = nullptr;
    QWidget *m_panel = nullptr;        // Panel11
    QStackedWidget *m_pages = nullptr; // SBook
    QTimer *m_swipe = nullptr;         // Timer_ShuaKa
    QString m_receiptPort;
    bool m_prepared = false;
    bool m_receiptFailureTold = false; // once per opening of the checkout
};
