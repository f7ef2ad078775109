#pragma once

#include "common/text/Decimal.h"

#include <QObject>

class JXCPage;
class QLineEdit;
class Settings;

// What the sales page adds to a document page: a new document's defaults, line prices after the
// discount, the stock and cost checks of a line, the whole-order discount, the totals and the
// payment split and its keys.
class SalesPage : public QObject
{
    Q_OBJECT
public:
    SalesPage(JXCPage &page, const Settings &settings);

    void applyNewDocumentDefaults();
    void recalculateTotals();
    // The price after the line discount; false (and told) when the list price is below the cost.
    bool listPriceLeft();
    void computeLinePrice();
    bool lineMayBeAdded();
    // Leaving the whole-order discount: every line takes it. False (and told) below the lowest.
    bool applyWholeOrderDiscount();
    void discountTyped();
    void discountToggled(bool on);
    bool splitPayment();
    bool handleKey(int key);

private:
    QLineEdit *field(const QString &column) const;
    void showNetReceived();
    bool followTotals(const Decimal &lineTotal);
    QString setting(const char *name) const;

    JXCPage &m_page;
    const Settings &m_settings;
    QLineEdit *m_netReceived; // 实收金额, shown only
};
