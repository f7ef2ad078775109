#pragma once

#include "PaymentList.h"

#include <QDialog>

class DataGrid;
class DataSet;
class PaymentGridModel;
class GridModel;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class TFM_Data;

// "按单据付款单": the purchase receipts of a date range with their payment status, which the clerk
// sets row by row (saved as the row is left, on "保存付款" and as the window closes) or for every
// listed receipt at once ("全部付款"). The lines of the current receipt show below, read-only.
class TFM_SFKuan : public QDialog
{
    Q_OBJECT
public:
    static inline const QString Caption = QStringLiteral("财务管理-【按单据付款单】");

    explicit TFM_SFKuan(TFM_Data &data, QWidget *parent = nullptr);
    ~TFM_SFKuan() override;

    // What the main window's action does before the window shows.
    void prepare();

    // FormShow: today's dates, every status and provider, and empty lists until the first query.
    void setUpPage();
    // "查  询": the receipts of the filter, the row being edited saved first.
    void query();
    // "保存付款": the row being edited, written; after a failure the list shows what is stored.
    bool savePayment();
    // "全部付款", after the clerk's OK.
    void payAll();

    QTabWidget *Book() const { return m_book; }
    DataSet *ADO_SFKuan() const { return m_list; }
    DataSet *ADO_SFKuan_D() const { return m_lines; }
    DataGrid *headerGrid() const { return m_headerGrid; }
    DataGrid *lineGrid() const { return m_lineGrid; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *buildPage();
    PaymentList::Payment shownPayment() const;
    void writeRow(DataSet &list);
    void dropStaleEdit();
    void reload();

    TFM_Data &m_data;
    QTabWidget *m_book;
    DataSet *m_list;  // ADO_SFKuan
    DataSet *m_lines; // ADO_SFKuan_D
    PaymentGridModel *m_headerModel = nullptr;
    GridModel *m_lineModel = nullptr;
    DataGrid *m_headerGrid = nullptr; // DBGridEh1
    DataGrid *m_lineGrid = nullptr;   // DBGridEh2
    QDateEdit *m_from = nullptr;      // DateTimePicker1
    QDateEdit *m_to = nullptr;        // DateTimePicker2
    QComboBox *m_status = nullptr;    // ComboBox1
    QComboBox *m_provider = nullptr;  // ComboBox2
    QLineEdit *m_original = nullptr;  // Edit1
    QRadioButton *m_byDocumentDate = nullptr; // RadioButton1
    QRadioButton *m_byPaymentDate = nullptr;  // RadioButton2
    bool m_settingUp = false;
    // The payment of the row being edited as the list showed it before the edit.
    PaymentList::Payment m_shown;
    // The row being edited was found changed elsewhere: its edit goes and the list is read again.
    bool m_stale = false;
};
