#include "PurchasePage.h"

#include "JXCPage.h"
#include "PurchaseRules.h"
#include "common/db/DataSet.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QStringList TenderFields = {QStringLiteral("FK_JE"), QStringLiteral("XY_JE"), QStringLiteral("PJ_JE"),
                                  QStringLiteral("QT_JE"), QStringLiteral("GZ_JE")};
} // namespace

PurchasePage::PurchasePage(JXCPage &page)
    : QObject(&page)
    , m_page(page)
{
    connect(&page.entry(), &DocumentEntry::documentChanged, this, [this] { guarded([this] { recalculateTotals(); }); });
    connect(&page.entry(), &DocumentEntry::newStarted, this, [this] { guarded([this] { applyNewDocumentDefaults(); }); });

    auto *discountBox = page.findChild<QCheckBox *>(QStringLiteral("CheckBox_YouHui"));
    QLineEdit *discount = page.fieldEdit(QStringLiteral("FYHJE"));
    discount->setEnabled(false);
    connect(discountBox, &QCheckBox::toggled, this, [discount](bool on) {
        discount->setEnabled(on);
        if (on)
            discount->setFocus();
    });
    connect(discount, &QLineEdit::textEdited, this, [this] { guarded([this] { discountTyped(); }); });
    connect(discount, &QLineEdit::returnPressed, this, [this] { m_page.fieldEdit(QStringLiteral("FK_JE"))->setFocus(); });

    // Enter moves cash → bank card → voucher → other → on account; leaving a tender splits again.
    page.chainFields(TenderFields, [this] { splitPayment(); });
}

// A new document takes the first warehouse, provider and responsible person, and the date is
// where the clerk starts.
void PurchasePage::applyNewDocumentDefaults()
{
    DocumentEntry &entry = m_page.entry();
    for (const char *column : {"FDepot", "FProvider", "FFZR"}) {
        const auto *combo = qobject_cast<KeyedComboBox *>(m_page.fieldFor(QLatin1String(column)));
        if (combo && !combo->keys().isEmpty())
            entry.header().setValue(QLatin1String(column), combo->keys().constFirst());
    }
    if (QWidget *date = m_page.fieldFor(QStringLiteral("FDate")))
        date->setFocus();
}

void PurchasePage::recalculateTotals()
{
    DocumentEntry &entry = m_page.entry();
    if (entry.isEditable() && entry.totalsBehindLines(entry.header().decimal(QStringLiteral("FYFJE")))
        && !followTotals(entry.lineTotal()))
        Prompt::instance().inform(PurchaseRules::TooMuchPaid);
}

// The amount to pay follows, the tenders staying as they are (followAmount). False when they now
// pay more than a receipt owes.
bool PurchasePage::followTotals(const Decimal &lineTotal)
{
    DocumentEntry &entry = m_page.entry();
    return PurchaseRules::follow(entry.header(), lineTotal, entry.wasTyped(QStringLiteral("FK_JE")), entry.isReturn()).has_value();
}

// While a discount is typed the amount to pay follows it, and the cash where it is the page's
// own figure; leaving the cash says what is wrong with the split.
void PurchasePage::discountTyped()
{
    if (m_page.entry().isEditable()) // the discount itself was written by its edit
        followTotals(m_page.entry().header().decimal(QStringLiteral("FYFJE")));
}

bool PurchasePage::splitPayment()
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.isEditable())
        return true;
    const auto rest = PurchaseRules::onAccount(PurchaseRules::paymentOf(entry.header()), entry.isReturn());
    if (!rest) {
        Prompt::instance().inform(PurchaseRules::TooMuchPaid);
        return false;
    }
    entry.header().setValue(QStringLiteral("GZ_JE"), rest->toString());
    return true;
}

bool PurchasePage::handleKey(int key)
{
    const auto press = [this](const char *button) {
        if (auto *b = m_page.findChild<QPushButton *>(QLatin1String(button)); b && b->isEnabled())
            b->click();
        return true;
    };
    switch (key) {
    case Qt::Key_F1:
        if (m_page.entry().hasDocument() && !m_page.entry().number().isEmpty() && !m_page.entry().isAudited())
            m_page.fieldEdit(QStringLiteral("FK_JE"))->setFocus();
        return true;
    case Qt::Key_F2:
        return press("NewButton");
    case Qt::Key_F3:
        return press("VoidButton");
    case Qt::Key_F4:
        return press("FindButton");
    case Qt::Key_F5:
        return press("AuditButton");
    case Qt::Key_F6:
        return press("PrintButton");
    default:
        return false;
    }
}
