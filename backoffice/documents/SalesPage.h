#pragma once

#include "DocumentAudit.h"

#include <QObject>
#include <functional>

class JXCPage;
class QLineEdit;
class Settings;

// What the sales page adds to a document page: a new document's defaults, line prices after the
// discount, the stock and cost checks of a line, the whole-order discount, the totals and the
// payment split, the audit and its keys.
class SalesPage : public QObject
{
    Q_OBJECT
public:
    SalesPage(JXCPage &page, const Settings &settings, std::function<AuditSettings()> auditSettings,
              std::function<DocumentContext()> context);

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
    void audit();
    bool handleKey(int key);

private:
    QLineEdit *field(const QString &column) const;
    QLineEdit *edit(const char *name) const;
    void showNetReceived();
    QString setting(const char *name) const;

    JXCPage &m_page;
    const Settings &m_settings;
    std::function<AuditSettings()> m_auditSettings;
    std::function<DocumentContext()> m_context;
};
