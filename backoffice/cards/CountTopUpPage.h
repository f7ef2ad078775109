#pragma once

#include "CardDocumentPage.h"

class QLineEdit;

// The count top-up page of the card operations window: a document selling counts of goods or
// services to a count card, its lines from the goods picker, and its audit, void and print.
class CountTopUpPage : public CardDocumentPage
{
    Q_OBJECT
public:
    CountTopUpPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
                   QWidget *parent = nullptr);

    PickOutcome pickGoods(const PickedGoods *goods) override;

    // The amount due as the clerk sees it; the audit and the print take it as shown.
    QString shownDue() const;

protected:
    void showFields() override;
    void showCardFields() override;
    bool writeEdits() override;
    QStringList typedFields() const override;
    void audit() override;
    QString cardRefusal() const override;
    void cardAccepted() override;
    bool lastGridColumn(int column) const override;
    bool enterIn(QObject *box) override;

private:
    QWidget *buildAmounts();

    QLineEdit *m_memberName = nullptr;
    QLineEdit *m_memberSex = nullptr;
    QLineEdit *m_cardType = nullptr;
    QLineEdit *m_opened = nullptr;
    QLineEdit *m_expiry = nullptr;
    QLineEdit *m_memo = nullptr;
    QLineEdit *m_due = nullptr;
    QLineEdit *m_received = nullptr;
};
