#pragma once

#include "CardDocumentPage.h"
#include "CardFinderQuery.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class Settings;

// The consumption page of the card operations window: a member buys goods or services and pays in
// cash, from the card's stored value or with counts of a count card; the audit takes it all from
// the card in one go.
class ConsumptionPage : public CardDocumentPage
{
    Q_OBJECT
public:
    ConsumptionPage(TFM_ICData &data, TFM_BasicSet &picker, Settings &settings, std::function<CardContext()> context,
                    QWidget *parent = nullptr);

    std::function<void()> openCashDrawer;
    // Asks the member for the password the card stores; true when confirmed.
    std::function<bool(const QString &storedPassword)> askMemberPassword;

    // The count balances of the document's card, where a count consumption picks its items;
    // unset, 添加项目 says they are not there.
    std::function<void(const QString &cardNo)> openCountBalances;
    // One count of the item picked, at the price its counts were bought at; false when refused.
    bool appendCountedItem(const CardFinderQuery::CountBalance &balance);

    PickOutcome pickGoods(const PickedGoods *goods) override;

    // The amount to pay as the clerk sees it; the print takes it as shown.
    QString shownToPay() const;

protected:
    void showFields() override;
    void showCardFields() override;
    bool writeEdits() override;
    QStringList typedFields() const override;
    void audit() override;
    QString cardRefusal() const override;
    void cardAccepted() override;
    void pickItems() override;
    bool lastGridColumn(int column) const override;
    bool enterIn(QObject *box) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildAmounts();
    void connectBoxes();
    bool memberConfirmed(const QString &card, const QString &storedPassword);
    void applyDiscount();
    void lineEdited(DataSet &line, const QString &field);
    void changeKind(const QString &kind);
    void leaveDiscount();
    bool isCountConsumption() const;

    Settings &m_settings;
    QString m_confirmedCard; // the card whose member gave the password on this page

    QLineEdit *m_memberName = nullptr;
    QLineEdit *m_memberSex = nullptr;
    QLineEdit *m_cardType = nullptr;
    QLineEdit *m_storedValueBalance = nullptr;
    QLineEdit *m_pointsBalance = nullptr;
    QComboBox *m_kind = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_due = nullptr;
    QLineEdit *m_toPay = nullptr;
    QCheckBox *m_discountOn = nullptr;
    QLineEdit *m_discount = nullptr;
    QLabel *m_firstTenderLabel = nullptr;
    QLineEdit *m_cash = nullptr;
    QLineEdit *m_countAmount = nullptr;
    QLabel *m_storedValueLabel = nullptr;
    QLineEdit *m_storedValue = nullptr;
};
