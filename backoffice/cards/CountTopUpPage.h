#pragma once

#include "CardContext.h"
#include "backoffice/masterdata/PickCaller.h"

#include <QWidget>
#include <functional>

class DataGrid;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFM_BasicSet;
class TFM_ICData;

// The count top-up page of the card operations window: a document selling counts of goods or
// services to a count card, its lines from the goods picker, and its audit, void and print.
class CountTopUpPage : public QWidget, public PickTarget
{
    Q_OBJECT
public:
    CountTopUpPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
                   QWidget *parent = nullptr);
    ~CountTopUpPage() override;

    // The page comes into view: an empty document unless a report opened one to be read.
    void showPage(bool drillDown);

    // What the menu and the toolbar hand to the window around the page.
    std::function<void()> openSettings;
    std::function<void(const QString &documentName)> openPrintSettings;
    std::function<void()> print;
    std::function<void()> closeWindow;

    PickOutcome pickGoods(const PickedGoods *goods) override;

    // The amount due as the clerk sees it; the audit and the print take it as shown.
    QString shownDue() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    QWidget *buildToolbar();
    QGroupBox *buildCardGroup();
    QWidget *buildAmounts();
    void connectActions();

    void newDocument();
    void moveTo(bool next);
    void addItems();
    void deleteLine();
    void audit();
    void voidDocument();
    void nextGridColumn();
    void leaveCardBox();
    void checkCard();

    bool openCardView(const QString &text);
    void refuseCard(const QString &message);
    void writeField(const QString &field, const QString &text);
    void writeEdits();
    bool postHeader();
    bool hasHeader() const;
    bool isAudited() const;
    void showDocument();
    void showCard();
    void showAuditedState();

    TFM_ICData &m_data;
    TFM_BasicSet &m_picker;
    std::function<CardContext()> m_context;
    bool m_drillDown = false;

    QLabel *m_number = nullptr;
    QLabel *m_date = nullptr;
    QGroupBox *m_cardGroup = nullptr;
    QWidget *m_amounts = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_memberName = nullptr;
    QLineEdit *m_memberSex = nullptr;
    QLineEdit *m_cardType = nullptr;
    QLineEdit *m_opened = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_due = nullptr;
    QLineEdit *m_received = nullptr;
    QLabel *m_auditedMark = nullptr;
    QPushButton *m_addItems = nullptr;
    DataGrid *m_grid = nullptr;
};
