/*
 * Wires a JXCPage to the direct-ship rules. Each document change lets each side's cash and
 * on-account split follow its line totals, and leaving a side's cash edit puts the rest of that
 * side's total on account. Enter moves from paid cash to received cash to received on account. The
 * page also gets two hooks: a check run before a line is appended, and the sale price of a picked
 * goods item, set by the XS_ShouJiaType setting and the client.
 */
#include "DirectShipPage.h"

#include "DirectShipRules.h"
#include "JXCPage.h"
#include "SalePrice.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QLineEdit>

DirectShipPage::DirectShipPage(JXCPage &page, const Settings &settings)
    : QObject(&page)
    , m_page(page)
    , m_settings(settings)
{
    connect(&page.entry(), &DocumentEntry::documentChanged, this,
            [this] { guarded([this] { DirectShipRules::followLines(m_page.entry()); }); });
    page.beforeAppend = [this] { return lineMayBeAdded(); };
    page.goodsSalePrice = [this](const PickedGoods &goods) {
        DocumentEntry &entry = m_page.entry();
        // With no document open the client stays empty, so the price is asked for without one.
        const QString client = entry.hasDocument() ? entry.header().text(QStringLiteral("FClientNO")).trimmed() : QString();
        return SalePrice::salesLinePrice(entry.header().database(), m_settings.text(QStringLiteral("XS_ShouJiaType")),
                                         {goods.code, goods.retail, goods.wholesale, QString(), client});
    };
    QLineEdit *paid = page.fieldEdit(QStringLiteral("FKJinE"));
    QLineEdit *received = page.fieldEdit(QStringLiteral("SKJinE"));
    connect(paid, &QLineEdit::editingFinished, this, [this] {
        guarded([this] { DirectShipRules::cashLeft(m_page.entry(), DirectShipRules::Paid); });
    });
    connect(received, &QLineEdit::editingFinished, this, [this] {
        guarded([this] { DirectShipRules::cashLeft(m_page.entry(), DirectShipRules::Received); });
    });
    // Enter only moves the focus; the split itself is redone on editingFinished.
    connect(paid, &QLineEdit::returnPressed, received, [received] { received->setFocus(); });
    QLineEdit *receivedOnAccount = page.fieldEdit(QStringLiteral("SKJZJE"));
    connect(received, &QLineEdit::returnPressed, receivedOnAccount, [receivedOnAccount] { receivedOnAccount->setFocus(); });
}

bool DirectShipPage::lineMayBeAdded()
{
    // Only when XS_DChengBen reads 启用: a line whose cost figure is above its price figure is
    // refused, and the page is told not to append it.
    if (m_settings.text(QStringLiteral("XS_DChengBen")) == QStringLiteral("启用")
        && m_page.lineNumber(LineRole::Cost) > m_page.lineNumber(LineRole::Price)) {
        Prompt::instance().inform(QStringLiteral("零售价低于成本价，不能录入！"));
        return false;
    }
    return true;
}

