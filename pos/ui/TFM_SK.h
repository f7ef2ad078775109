#pragma once

#include "pos/core/PaymentAmounts.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/PaymentTerms.h"

#include <QDialog>
#include <QHash>

class CheckoutScreen;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class Settings;
class TFM_Data;
struct TillSession;

// The till's payment dialog over the checkout's current bill: the receivable, a discount, the
// tenders the settings enable, the total tendered and the change; Enter on 确定 or F8 settles the
// bill, Esc closes. The boxes edit the bill's header dataset; the settlement itself is
// TillSettlement's. What the payment may hold besides the typed amounts (the count amount, the
// discount right, the tenders offered) is read from the bill, the settings and the operator as
// the dialog shows (PaymentTerms), and the settlement holds the amounts to it again.
class TFM_SK : public QDialog
{
    Q_OBJECT
public:
    TFM_SK(TFM_Data &data, Settings &settings, TillSession &session, CheckoutScreen &checkout, QWidget *parent = nullptr);

    // Shows the tender rows the layout enables at their places, sizes and colours the dialog.
    void applyLayout(const PaymentDialogLayout &layout);

    // Reopens the header on the current bill alone and proposes the tenders.
    void FormShow();
    // Totals and change after a box was left.
    void Recalculate();
    void FillPaymentDefaults(bool onShow);
    // The settlement (确定(Enter/F8)); true when the bill was settled.
    bool TeThemeButton1Click();

    QLineEdit *box(const QString &objectName) const { return m_boxes.value(objectName); }
    QLabel *boxLabel(const QString &objectName) const { return m_labels.value(objectName); }
    const PaymentAmounts &amounts() const { return m_amounts; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildBoxes();
    void buildButtons();
    void buildKeypad();
    QLineEdit *addRow(const QString &objectName, const QString &caption, const QString &column, int top);
    void placeRow(const QString &objectName, int top);
    void placeClosingRows(int top);

    bool leave(QLineEdit *box);
    bool leaveDiscount(QLineEdit *box);
    bool leaveStoredValue(QLineEdit *box);
    void refuse(QLineEdit *box, const QString &message);
    void readBoxes();
    void showAmounts();
    void writeHeader();
    PaymentDefaultsInput defaultsInput(bool onShow) const;
    bool leaveNonCash(QLineEdit *box);
    QString billNumber() const;
    void enterPressed(QLineEdit *box);
    QLineEdit *nextTender(int after) const;
    bool functionKey(int key);
    void pressKey(int key, const QString &text);
    void cancelPendingEdits();

    TFM_Data &m_data;
    Settings &m_settings;
    TillSession &m_session;
    CheckoutScreen &m_checkout;
    PaymentAmounts m_amounts;
    PaymentTerms m_terms;
    QHash<QString, QLineEdit *> m_boxes;   // by objectName
    QHash<QString, QLabel *> m_labels;     // the label of each box
    QHash<QLineEdit *, QString> m_columns; // the header column of each box
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QWidget *m_panel3 = nullptr;
    QPushButton *m_settle = nullptr; // TeThemeButton1
    QPushButton *m_close = nullptr;  // TeThemeButton2
    int m_rowsEnd = PaymentDialogLayout::FirstTop;
    bool m_leaving = false;
    QLineEdit *m_refused = nullptr; // a box whose leaving was refused: it gets the focus back
    bool m_settling = false;
};
