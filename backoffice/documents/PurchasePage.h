#pragma once

#include "DocumentAudit.h"

#include <QObject>
#include <functional>

class JXCPage;
class QLineEdit;

// What the purchase page adds to a document page: the totals that follow the lines, the
// discount, the payment split, the goods look-up of its goods edit, the audit and its keys.
class PurchasePage : public QObject
{
    Q_OBJECT
public:
    PurchasePage(JXCPage &page, std::function<AuditSettings()> settings, std::function<DocumentContext()> context);

    // Splits the payment when a tender field is left; false (and told) when a receipt pays more
    // than it owes.
    bool splitPayment();
    void recalculateTotals();
    void discountTyped();
    void audit();
    // F1, F2, F3 and F5 while the page shows; true when the key was the page's.
    bool handleKey(int key);

private:
    QLineEdit *field(const QString &column) const;

    JXCPage &m_page;
    std::function<AuditSettings()> m_settings;
    std::function<DocumentContext()> m_context;
};
