#pragma once

#include "CardContext.h"
#include "CardPageHooks.h"
#include "CardPageParts.h"
#include "RechargeRules.h"

#include <QWidget>
#include <functional>

class DataSet;
class QGroupBox;
class QLabel;
class QLineEdit;
class Settings;
class TFM_ICData;

// The recharge page (money paid in, value credited to the card) and the points page (points for a
// consumption amount) of the card operations window: single-row documents with the card's
// details, browsing, new documents, the amount rules of the settings, and audit, void and print.
class RechargePage : public QWidget, public CardPageHooks
{
    Q_OBJECT
public:
    enum class Kind { Recharge, Points };

    RechargePage(TFM_ICData &data, Settings &settings, std::function<CardContext()> context, Kind kind,
                 QWidget *parent = nullptr);

    // The page comes into view: an empty document unless a report opened one to be read.
    void showPage(bool drillDown);
    // A report's document, read into the header before the page shows it to be read.
    void loadDocument(const QString &number);
    // A document chosen in the finder, shown to be worked on (read-only once audited) after the
    // card check. False when the document shown could not be saved first (said); it then stays.
    bool showChosen(const QString &number);

    Kind kind() const { return m_kind; }
    QString documentName() const;
    // The amount printed as the page shows it: received on a recharge, consumed on points.
    QString shownAmount() const;

    // The card chosen in the card list: into the card box, checked as if typed, and the clerk goes
    // on where the page's card picking leads.
    void pickCard(const QString &cardNo);

    // The window closes: edits not yet stored are saved or dropped as the clerk answers.
    void closing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void connectActions();
    CardPageParts::HeaderBrowsing browsing();
    void newDocument();
    void moveTo(bool next);
    void audit();
    void voidDocument();
    void leaveCardBox();
    void beginForTypedCard();
    void showArrived();
    void takeTypedCard();
    void refuseCard(const QString &message);
    RechargeSettings rechargeRule() const;
    bool ruledTyped() const;
    AmountRuleResult ruleResult() const;
    void followRule();
    void leaveAmount();
    bool writeEdits();
    bool boxesTyped() const;
    bool isUntouched() const;
    bool hasUnsavedEdits() const;
    bool postHeader();
    void showWhenClosedElsewhere();
    void showDocument();
    bool hasHeader() const;
    bool isAudited() const;
    bool isReadOnly() const;
    QString table() const;
    QString amountField() const; // the amount typed that the rule works from
    QString ruledField() const;  // the amount the rule fills in

    TFM_ICData &m_data;
    Settings &m_settings;
    std::function<CardContext()> m_context;
    Kind m_kind;
    DataSet &m_header;
    DataSet &m_cardView;
    bool m_drillDown = false;
    CardPageParts::StartedDocument m_started;

    QLabel *m_number = nullptr;
    QLabel *m_date = nullptr;
    QLabel *m_auditedMark = nullptr;
    QGroupBox *m_group = nullptr;
    QLineEdit *m_cardNo = nullptr;
    QLineEdit *m_memberName = nullptr;
    QLineEdit *m_memberSex = nullptr;
    QLineEdit *m_cardType = nullptr;
    QLineEdit *m_opened = nullptr;
    QLineEdit *m_balance = nullptr;
    QLineEdit *m_amount = nullptr; // 收款金额 or 消费金额
    QLineEdit *m_ruled = nullptr;  // 储值金额 or 积 分 值
    QLineEdit *m_memo = nullptr;
};
