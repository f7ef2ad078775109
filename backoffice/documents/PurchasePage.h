#pragma once

#include "common/text/Decimal.h"

#include <QObject>

class JXCPage;
class QLineEdit;

// What the purchase page adds to a document page: the totals that follow the lines, the
// discount, the payment split and its keys.
class PurchasePage : public QObject
{
    Q_OBJECT
public:
    explicit PurchasePage(JXCPage &page);

    // Splits the payment when a tender field is left; false (and told) when a receipt pays more
    // than it owes.
    bool splitPayment();
    void applyNewDocumentDefaults();
    // The totals follow the lines: taken again for a new header or when the lines' total moved.
    void recalculateTotals();
    void discountTyped();
    bool followTotals(const Decimal &lineTotal);
    // F1 to F5 while the page shows; true when the key was the page's.
    bool handleKey(int key);

private:
    JXCPage &m_page;
};
