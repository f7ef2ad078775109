#pragma once

#include "TillCheckout.h"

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
class TFM_SF : public TillCheckout
{
    Q_OBJECT
public:
    static inline const QString SingleDiscount = QStringLiteral("单品折扣(%)：");
    static inline const QString WholeDiscount = QStringLiteral("整单折扣(%)：");
    // Leaving with a bill that holds lines.
    static inline const QString LeaveQuestion =
        QStringLiteral("当前单据尚未收款，请选择：\n挂单：保留单据，可用“挂单解挂”取回；\n作废：删除此单据。");
    static inline const QString SuspendAnswer = QStringLiteral("挂单");
    static inline const QString VoidAnswer = QStringLiteral("作废");

    TFM_SF(TFM_Data &data, Settings &settings, QWidget *parent = nullptr);
    ~TFM_SF() override;

    bool prepare() override;

    void SetXSD() override;
    void SetTHD() override;

    void takePickedGoods(const QString &code) override;
    QLineEdit *memberCardBox() const override;
    void markCountItems() override;

    // CheckoutScreen
    bool holdsCountItems() const override;
    bool printAfterSettlement() const override;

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
    void previewKeys(QWidget *root);

    bool handleKey(QKeyEvent *event);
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

    DataGrid *m_grid = nullptr;
    QWidget *m_panel = nullptr;        // Panel11
    QStackedWidget *m_pages = nullptr; // SBook
    QTimer *m_swipe = nullptr;         // Timer_ShuaKa
};
