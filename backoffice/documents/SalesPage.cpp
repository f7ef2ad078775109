/*
 * Wires a sales document page. Signals from the entry and its edits reach guarded handlers that
 * fill a new document's defaults, price the line, check stock and cost, apply the whole-order
 * discount, and keep the totals and the payment split in step. The money arithmetic comes from
 * SalesRules. Settings are read by name, and header and line values through the page's edits.
 * recalculateTotals is the hub: a document change, the new-document defaults and the whole-order
 * discount all end in it, and it refreshes the shown-only net-received box. A line is appended
 * only when lineMayBeAdded, installed as the page's beforeAppend hook, agrees.
 */
#include "SalesPage.h"

#include "JXCPage.h"
#include "SalesRules.h"
#include "common/db/DataSet.h"
#include "common/posting/StockPosting.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
// The tender chain passed to chainFields, with splitPayment as its callback; only the first four
// of them have function keys in handleKey.
const QStringList TenderFields = {QStringLiteral("XJ_JE"), QStringLiteral("XY_JE"), QStringLiteral("PJ_JE"),
                                  QStringLiteral("QT_JE"), QStringLiteral("GZ_JE")};

} // namespace

SalesPage::SalesPage(JXCPage &page, const Settings &settings)
    : QObject(&page)
    , m_page(page)
    , m_settings(settings)
    , m_netReceived(page.findChild<QLineEdit *>(QStringLiteral("Edit_ShiShou")))
{
    connect(&page.entry(), &DocumentEntry::documentChanged, this, [this] { guarded([this] { recalculateTotals(); }); });
    connect(&page, &JXCPage::newRequested, this, [this] { guarded([this] { applyNewDocumentDefaults(); }); });
    // Returning false keeps the line from being appended; lineMayBeAdded may open the goods picker
    // instead.
    page.beforeAppend = [this] { return lineMayBeAdded(); };

    connect(page.lineEdit(LineRole::ListPrice), &QLineEdit::editingFinished, this, [this] { guarded([this] { listPriceLeft(); }); });
    connect(page.lineEdit(LineRole::Discount), &QLineEdit::editingFinished, this, [this] { guarded([this] { computeLinePrice(); }); });
    connect(field(QStringLiteral("FZK")), &QLineEdit::editingFinished, this,
            [this] { guarded([this] { applyWholeOrderDiscount(); }); });

    auto *discountBox = page.findChild<QCheckBox *>(QStringLiteral("CheckBox_YouHui"));
    // The discount edit starts disabled; only discountToggled enables it.
    field(QStringLiteral("YH_JE"))->setEnabled(false);
    connect(discountBox, &QCheckBox::toggled, this, [this](bool on) { guarded([this, on] { discountToggled(on); }); });
    // textEdited fires on the user's typing only, not on setText, so values the page writes into
    // YH_JE do not come back here.
    connect(field(QStringLiteral("YH_JE")), &QLineEdit::textEdited, this, [this] { guarded([this] { discountTyped(); }); });

    page.chainFields(TenderFields, [this] { splitPayment(); });
}

QLineEdit *SalesPage::field(const QString &column) const
{
    return m_page.fieldEdit(column);
}

QString SalesPage::setting(const char *name) const
{
    return m_settings.text(QLatin1String(name));
}

void SalesPage::applyNewDocumentDefaults()
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.hasDocument() || entry.isReadOnly() || entry.header().state() != DataSet::State::Insert)
        return; // no new document came: the one shown stays as it is
    DataSet &header = entry.header();
    auto *warehouse = qobject_cast<KeyedComboBox *>(m_page.fieldFor(QStringLiteral("FDepotNO")));
    // findText gives -1 when the workstation's warehouse name is not listed; FDepotNO is then
    // cleared. Otherwise the key is read from keys() at the same index as the text.
    const int workstationWarehouse = warehouse->findText(setting("XS_DepotName"));
    header.setValue(QStringLiteral("FDepotNO"), workstationWarehouse < 0 ? QString() : warehouse->keys().value(workstationWarehouse));
    header.setValue(QStringLiteral("DJ_Type"), setting("XS_MoRenDJType"));
    // 100 is the undiscounted whole-order percent, since discountedPrice multiplies by it and
    // divides by 100.
    header.setValue(QStringLiteral("FZK"), QStringLiteral("100"));
    // Only the card, voucher and other tenders are zeroed here.
    for (const char *tender : {"XY_JE", "PJ_JE", "QT_JE"})
        header.setValue(QLatin1String(tender), QStringLiteral("0"));
    // Runs after the defaults are written, so the totals step sees the zeroed tenders and FZK.
    recalculateTotals();
    warehouse->setFocus();
}

void SalesPage::recalculateTotals()
{
    DocumentEntry &entry = m_page.entry();
    // follow runs only when the stored YS_JE lags the lines' total. On a refusal the clerk is
    // told, but follow has already written FJE and YS_JE.
    if (entry.isEditable() && entry.totalsBehindLines(entry.header().decimal(QStringLiteral("YS_JE")))
        && !followTotals(entry.lineTotal()))
        Prompt::instance().inform(SalesRules::TooMuchReceived);
    // Runs whether or not the totals moved, so switching documents also refreshes the box.
    showNetReceived();
}

// The amount to receive follows, the tenders staying as they are (followAmount). False when they
// now take more than an issue is worth.
bool SalesPage::followTotals(const Decimal &lineTotal)
{
    DocumentEntry &entry = m_page.entry();
    // Passes whether the clerk typed XJ_JE, which followAmount takes when deciding about the cash.
    return SalesRules::follow(entry.header(), lineTotal, entry.wasTyped(QStringLiteral("XJ_JE")), entry.isReturn()).has_value();
}

void SalesPage::showNetReceived()
{
    if (!m_page.entry().hasDocument()) {
        m_netReceived->clear();
        return;
    }
    const DataSet &header = m_page.entry().header();
    // Example: YS_JE 500 and YH_JE 30 show 470. The box shows the stored figures on a read-only
    // document too.
    const Decimal net = header.decimal(QStringLiteral("YS_JE")) - header.decimal(QStringLiteral("YH_JE"));
    m_netReceived->setText(net.toString());
}

bool SalesPage::listPriceLeft()
{
    QLineEdit *listPrice = m_page.lineEdit(LineRole::ListPrice);
    // The cost check only runs when both the cost and the list price edits hold text.
    const bool costGiven = !m_page.lineEdit(LineRole::Cost)->text().trimmed().isEmpty() && !listPrice->text().trimmed().isEmpty();
    // Applies only with the setting "启用". Example: list price 8 and cost 10 are refused and the
    // focus returns to the list price; 10 against 10 passes because the comparison is strict.
    if (setting("XS_DChengBen") == QStringLiteral("启用") && costGiven
        && m_page.lineNumber(LineRole::ListPrice) < m_page.lineNumber(LineRole::Cost)) {
        Prompt::instance().inform(QStringLiteral("售价低于成本，不能出库！"));
        listPrice->setFocus();
        return false;
    }
    // Reached only after the check passes, so a refused list price leaves the line's price as it
    // was.
    computeLinePrice();
    return true;
}

// A line discount left empty is no discount, as a line stores it: the box shows 100 before the
// price is taken, never a price of 0 beside a line that says it is undiscounted.
void SalesPage::computeLinePrice()
{
    // Example: list price 80 with discount 90 gives a price of 72; a blank discount becomes 100
    // and the price stays 80.
    if (QLineEdit *discount = m_page.lineEdit(LineRole::Discount); discount->text().trimmed().isEmpty())
        discount->setText(QStringLiteral("100"));
    m_page.lineEdit(LineRole::Price)
        ->setText(SalesRules::discountedPrice(m_page.lineNumber(LineRole::ListPrice), m_page.lineNumber(LineRole::Discount)).toString());
}

bool SalesPage::lineMayBeAdded()
{
    if (m_page.lineEdit(LineRole::Goods)->text().trimmed().isEmpty())
        return true; // the entry says what is missing
    // A code typed without the stock list carries no stock, cost or warehouse: the list is asked
    // for it first, and the row it fills is added with the next "+", through the checks below.
    if (!m_page.goodsTextPicked()) {
        m_page.requestGoodsPicker();
        return false;
    }
    // Repeats the cost check and recomputes the price, the same as leaving the list price edit.
    if (!listPriceLeft())
        return false;
    // Only goods whose category code starts with "01" count as stock goods for the check.
    const bool stockGoods = m_page.lineEdit(LineRole::Category)->text().startsWith(QStringLiteral("01"));
    if (refusesNegativeStock(setting("CG_FuKuCun")) && stockGoods) {
        const Decimal stock = m_page.lineNumber(LineRole::Stock);
        // A missing or unparsable CG_blKuCun reserve counts as 0. Example: stock 10, quantity 8
        // and reserve 3 leave -1, so the line is refused.
        if (!SalesRules::stockSuffices(stock, m_page.lineNumber(LineRole::Quantity), Decimal::parse(setting("CG_blKuCun")).value_or(Decimal()))) {
            Prompt::instance().inform(SalesRules::shortOfStock(stock));
            return false;
        }
    }
    return true;
}

bool SalesPage::applyWholeOrderDiscount()
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.isEditable())
        return true;
    const Decimal percent = entry.header().decimal(QStringLiteral("FZK"));
    // A missing or unparsable ZK_ZKL gives a lowest of 0, so no percent of 0 or above is refused.
    if (const auto refusal = SalesRules::discountRefusal(percent, Decimal::parse(setting("ZK_ZKL")).value_or(Decimal()))) {
        Prompt::instance().inform(*refusal);
        field(QStringLiteral("FZK"))->setFocus();
        return false;
    }
    // A document without a number has no saved lines to reprice; the percent is accepted and
    // nothing else happens.
    if (entry.number().isEmpty())
        return true;
    // On false the database was left unchanged; documentClosedElsewhere deals with the shown
    // document.
    if (!SalesRules::repriceLines(entry.header().database(), entry.number(), percent)) {
        entry.documentClosedElsewhere();
        return false;
    }
    // The lines are read again before the totals, so the line total reflects the new prices.
    entry.lines().refresh();
    recalculateTotals();
    field(QStringLiteral("XJ_JE"))->setFocus();
    return true;
}

void SalesPage::discountToggled(bool on)
{
    QLineEdit *discount = field(QStringLiteral("YH_JE"));
    discount->setEnabled(on);
    if (on) {
        discount->setFocus();
        return;
    }
    // Turning the discount off only disables the edit on a read-only document. On an editable one
    // it clears YH_JE and lets the cash follow the full YS_JE.
    DataSet &header = m_page.entry().header();
    if (!m_page.entry().isEditable())
        return;
    header.setValue(QStringLiteral("YH_JE"), QStringLiteral("0"));
    followTotals(header.decimal(QStringLiteral("YS_JE")));
    showNetReceived();
}

// While a discount is typed the amount received shows what remains; FJE stays the line total, the
// discount being paid as its own tender.
void SalesPage::discountTyped()
{
    DataSet &header = m_page.entry().header();
    if (!m_page.entry().isEditable())
        return;
    followTotals(header.decimal(QStringLiteral("YS_JE"))); // the discount was written by its edit
    showNetReceived();
}

bool SalesPage::splitPayment()
{
    DocumentEntry &entry = m_page.entry();
    if (!entry.isEditable())
        return true;
    // When the tenders exceed what is due, GZ_JE keeps its old value and false is returned.
    const auto rest = SalesRules::onAccount(SalesRules::paymentOf(entry.header()), entry.isReturn());
    if (!rest) {
        Prompt::instance().inform(SalesRules::TooMuchReceived);
        return false;
    }
    entry.header().setValue(QStringLiteral("GZ_JE"), rest->toString());
    return true;
}

bool SalesPage::handleKey(int key)
{
    // F1 to F4 focus the first four tenders in TenderFields order; GZ_JE has no key. Any other key
    // returns false and is left to the page.
    static const QHash<int, QString> tenders = {{Qt::Key_F1, QStringLiteral("XJ_JE")}, {Qt::Key_F2, QStringLiteral("XY_JE")},
                                                {Qt::Key_F3, QStringLiteral("PJ_JE")}, {Qt::Key_F4, QStringLiteral("QT_JE")}};
    if (!tenders.contains(key))
        return false;
    field(tenders.value(key))->setFocus();
    return true;
}
