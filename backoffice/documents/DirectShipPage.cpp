#include "DirectShipPage.h"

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
    connect(&page.entry(), &DocumentEntry::documentChanged, this, [this] { guarded([this] { recalculateTotals(); }); });
    page.beforeAppend = [this] { return lineMayBeAdded(); };
    page.goodsSalePrice = [this](const PickedGoods &goods) {
        DocumentEntry &entry = m_page.entry();
        const QString client = entry.hasDocument() ? entry.header().text(QStringLiteral("FClientNO")).trimmed() : QString();
        return SalePrice::salesLinePrice(entry.header().database(), m_settings.text(QStringLiteral("XS_ShouJiaType")),
                                         {goods.code, goods.retail, goods.wholesale, QString(), client});
    };
    QLineEdit *paid = page.fieldEdit(QStringLiteral("FKJinE"));
    QLineEdit *received = page.fieldEdit(QStringLiteral("SKJinE"));
    connect(paid, &QLineEdit::editingFinished, this, [this] {
        guarded([this] { cashLeft(QStringLiteral("FKJinE"), QStringLiteral("FKJZJE"), QStringLiteral("FCBJE")); });
    });
    connect(received, &QLineEdit::editingFinished, this, [this] {
        guarded([this] { cashLeft(QStringLiteral("SKJinE"), QStringLiteral("SKJZJE"), QStringLiteral("FJE")); });
    });
    connect(paid, &QLineEdit::returnPressed, received, [received] { received->setFocus(); });
    QLineEdit *receivedOnAccount = page.fieldEdit(QStringLiteral("SKJZJE"));
    connect(received, &QLineEdit::returnPressed, receivedOnAccount, [receivedOnAccount] { receivedOnAccount->setFocus(); });
}

// Each side follows its total: in cash where the page made its split, otherwise the cash typed
// stays and what it leaves goes on account.
void DirectShipPage::recalculateTotals()
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.isEditable())
        return;
    followSide(QStringLiteral("FKJinE"), QStringLiteral("FKJZJE"), QStringLiteral("FCBJE"));
    followSide(QStringLiteral("SKJinE"), QStringLiteral("SKJZJE"), QStringLiteral("FJE"));
}

void DirectShipPage::followSide(const QString &cashColumn, const QString &onAccountColumn, const QString &totalColumn)
{
    DocumentEntry &entry = m_page.entry();
    DataSet &header = entry.header();
    const Decimal cash = header.decimal(cashColumn);
    const Decimal onAccount = header.decimal(onAccountColumn);
    if (!entry.totalsBehindLines(cash + onAccount, totalColumn))
        return; // the split stands as the clerk made it
    const Decimal total = entry.lineTotal(totalColumn);
    if (entry.wasTyped(cashColumn) || !onAccount.isZero()) {
        header.setValue(onAccountColumn, (total - cash).toString());
        return;
    }
    header.setValue(cashColumn, total.toString());
    header.setValue(onAccountColumn, QStringLiteral("0"));
}

void DirectShipPage::cashLeft(const QString &cashColumn, const QString &onAccountColumn, const QString &totalColumn)
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.isEditable())
        return;
    const Decimal total = entry.lines().isOpen() ? entry.lines().sum(totalColumn) : Decimal();
    entry.header().setValue(onAccountColumn, (total - entry.header().decimal(cashColumn)).toString());
}

bool DirectShipPage::lineMayBeAdded()
{
    if (m_settings.text(QStringLiteral("XS_DChengBen")) == QStringLiteral("启用")
        && m_page.lineNumber(LineRole::Cost) > m_page.lineNumber(LineRole::Price)) {
        Prompt::instance().inform(QStringLiteral("零售价低于成本价，不能录入！"));
        return false;
    }
    return true;
}

