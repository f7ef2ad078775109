/*
 * Runs the till's current sale or return bill over two TFM_Data datasets: header rows for the
 * shift's open bills, and line rows for the current bill. Opening, suspending, resuming and
 * stepping through bills move the header cursor. Entering goods, weighed lines and count items
 * appends lines, while price, quantity and discount edits rewrite the current line and post it.
 * The bill's amount is held in the header from the lines' sum but posted only when the bill is
 * left or re-queried. asOneEntry defers that refresh and keeps the entered goods' discount data
 * until the outermost entry ends. A member card read over the second connection is kept as a
 * read-only dataset, named on the bill and used to re-price every line.
 */
#include "CheckoutBill.h"

#include "GoodsEntry.h"
#include "SaleLineChecks.h"
#include "TFM_Data.h"
#include "TillNumbers.h"
#include "common/db/Lookups.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/settings/SettingDefinitions.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QDate>
#include <QScopeGuard>
#include <QSqlQuery>
#include <exception>

namespace {

const QString On = QStringLiteral("启用");
const Decimal Hundred(100);

// This shift's open till bills: the bills of other tills and the back office's sales documents
// are no business of this checkout.
const QString ShiftBillsSql = QStringLiteral("select * from XS_OutDepot_M where isFlag=0 and BCID=:bcid "
                                             "and FType in ('POS销售', 'POS退货') order by id");
// Ordered by id, so the line a post has just stored stands last.
const QString LinesSql = QStringLiteral("select * from XS_OutDepot_DV where DH=:DH order by id");

Decimal number(const QString &text)
{
    // Empty or unparsable text gives the default Decimal, the zero that setQuantity also compares
    // against, so an unset minimum discount counts as 0.
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

// A line whose new values could not all be worked out (a product beyond the range of numbers)
// goes back to what is stored: no half-made edit is left for the next post to write.
class CancelEditOnThrow
{
public:
    // Records how many exceptions are already in flight, so the destructor cancels only when a new
    // exception unwinds through this scope.
    explicit CancelEditOnThrow(DataSet &rows)
        : m_rows(rows)
        , m_exceptions(std::uncaught_exceptions())
    {
    }
    ~CancelEditOnThrow()
    {
        // Cancelling leaves the row as stored: a half-set rate, price or amount is never posted
        // later.
        if (std::uncaught_exceptions() > m_exceptions && m_rows.isEditing())
            m_rows.cancel();
    }
    CancelEditOnThrow(const CancelEditOnThrow &) = delete;
    CancelEditOnThrow &operator=(const CancelEditOnThrow &) = delete;

private:
    DataSet &m_rows;
    int m_exceptions;
};

// The box's number, or nothing after saying why it is refused.
std::optional<Decimal> taken(const std::optional<Decimal> &value, const QString &refusal)
{
    // The refusal is shown here, so callers only need to check the result.
    if (!value)
        Prompt::instance().inform(refusal);
    return value;
}

} // namespace

CheckoutBill::CheckoutBill(TFM_Data &data, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_data(data)
    , m_settings(settings)
{
    // The callbacks capture this and answer with the bill's state at each call, not a copy taken
    // now.
    m_data.billIsSale = [this] { return m_sale; };
    m_data.defaultClientNo = [this] { return m_defaultClientNo; };
    m_data.clearPoleDisplay = [this] { showOnPole(0, QStringLiteral("0.00")); };
    m_data.openBill();
}

CheckoutBill::~CheckoutBill() = default;

TillSession &CheckoutBill::session() const
{
    return m_data.session();
}

DataSet &CheckoutBill::header() const
{
    return m_data.ADO_XSOutDepot_M();
}

DataSet &CheckoutBill::lines() const
{
    return m_data.ADO_XSOutDepot_D();
}

QString CheckoutBill::setting(const QString &name) const
{
    return m_settings.text(name);
}

void CheckoutBill::showOnPole(int type, const QString &text)
{
    if (poleDisplay)
        poleDisplay(type, text);
}

QString CheckoutBill::defaultClientMessage()
{
    return QStringLiteral("前台默认收款客户设置错误！\n请在“系统设置”->“前台”->“基本设置”->“前台收款默认客户”中设置！");
}

bool CheckoutBill::readDefaultClient()
{
    // As stored now: a client chosen in either program's settings since the start-up counts.
    m_settings.loadItemLists(m_data.ADOConn());
    // Reloads the one setting from the database, so a change made in either program since start-up
    // is seen.
    m_settings.reload(m_data.ADOConn(), SettingDefinitions::DefaultClient);
    const QString name = setting(SettingDefinitions::DefaultClient);
    // An empty setting skips the lookup; an empty client number, from either cause, makes this
    // return false.
    m_defaultClientNo = name.isEmpty() ? QString()
                                       : Lookups::readFieldValue(m_data.ADOConn(), QStringLiteral("ClientMsg"), QStringLiteral("FNo"),
                                                                 {QStringLiteral("FName=?"), {name}});
    return !m_defaultClientNo.isEmpty();
}

QString CheckoutBill::billNo() const
{
    // currentRow is negative when no header row is current, such as after suspend opens its empty
    // query; then there is no bill number.
    return header().currentRow() >= 0 ? header().text(QStringLiteral("DH")) : QString();
}

bool CheckoutBill::hasLines() const
{
    return lines().isOpen() && !lines().isEmpty();
}

bool CheckoutBill::holdsCountItems() const
{
    DataSet &rows = lines();
    const int kind = rows.fieldIndex(QStringLiteral("XFType"));
    // Without an XFType column no line can be a count item.
    if (!rows.isOpen() || kind < 0)
        return false;
    // Fetches every row first, so rowCount covers the whole bill and not only the rows fetched so
    // far.
    rows.fetchAll();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.text(row, kind) == CountItems)
            return true;
    }
    return false;
}

void CheckoutBill::reopenShiftBills()
{
    // Posts any pending header edit, such as a held amount, before the header is re-queried.
    writeTotal();
    DataSet &bills = header();
    bills.setSql(ShiftBillsSql);
    bills.setParam(QStringLiteral("bcid"), session().CurBCID);
    bills.open();
}

void CheckoutBill::openBill(bool sale)
{
    m_sale = sale;
    reopenShiftBills();
    DataSet &bills = header();
    // When append fails no bill is opened and the current state is kept.
    if (!bills.append())
        return;
    bills.setValue(QStringLiteral("FDepotNO"), session().PosDepotNo);
    bills.setValue(QStringLiteral("FJE"), QStringLiteral("0")); // the sum of no lines
    // A failed post is cancelled, so no unsaved blank bill stays in the header.
    if (!bills.post()) {
        bills.cancel();
        return;
    }
    // Moves to the new bill, which the id ordering puts last.
    bills.last();
    // A new bill starts with no member card.
    detachCard();
    showOnPole(2, QStringLiteral("0.00"));
    emit billChanged();
}

void CheckoutBill::SetXSD()
{
    openBill(true);
}

void CheckoutBill::SetTHD()
{
    openBill(false);
}

void CheckoutBill::DeleteXSD()
{
    const QString dh = billNo();
    if (dh.isEmpty())
        return;
    // Drops the pending header edit first; the rows are then deleted directly in the database.
    header().cancel(); // the amount it held goes with it
    // Header and lines go together, and never those of a bill settled meanwhile.
    TransactionGuard tx(m_data.ADOConn());
    // isFlag=0 in the same statement keeps a bill settled meanwhile. Its lines are deleted only
    // when exactly one header row went.
    if (Sql::execAffected(m_data.ADOConn(), QStringLiteral("delete from XS_OutDepot_M where DH=? and isFlag=0"), {dh}) == 1)
        Sql::exec(m_data.ADOConn(), QStringLiteral("delete from XS_OutDepot_D where DH=?"), {dh});
    tx.commit();
}

void CheckoutBill::discardIfEmpty()
{
    if (billNo().isEmpty())
        return;
    // A bill with lines keeps its held amount; one without lines is removed rather than left open
    // and empty.
    if (hasLines())
        writeTotal();
    else
        DeleteXSD();
}

void CheckoutBill::followCurrentBill()
{
    // Any type other than the return type counts as a sale.
    m_sale = header().text(QStringLiteral("FType")) != QStringLiteral("POS退货");
    // The amount as stored may lag behind the lines when the till stopped before it was written.
    if (!billNo().isEmpty())
        holdTotal();
    attachBillsCard();
    emit billChanged();
}

bool CheckoutBill::priorBill()
{
    if (!header().prior())
        return false;
    followCurrentBill();
    return true;
}

bool CheckoutBill::nextBill()
{
    if (!header().next())
        return false;
    followCurrentBill();
    return true;
}

bool CheckoutBill::suspend()
{
    if (hasLines()) {
        // SetXSD opens a fresh sale bill, so the bill with lines stays stored as an open bill to
        // be resumed later.
        SetXSD();
        Prompt::instance().inform(SuspendedMessage);
        return true;
    }
    // An empty bill is removed rather than suspended.
    if (header().currentRow() >= 0)
        DeleteXSD();
    // No bill is current until the list of suspended bills has given one.
    header().setSql(QStringLiteral("select * from XS_OutDepot_M where id=0"));
    header().open();
    return false;
}

bool CheckoutBill::resume(const QString &dh)
{
    reopenShiftBills();
    // When the number is not among this shift's open bills, nothing is followed and false is
    // returned.
    if (!header().locate(QStringLiteral("DH"), dh))
        return false;
    followCurrentBill();
    return true;
}

void CheckoutBill::reopenLines()
{
    lines().setSql(LinesSql);
    lines().setParam(QStringLiteral("DH"), billNo());
    lines().open();
    // last makes the newest line current.
    lines().last();
}

CheckoutBill::Entry CheckoutBill::AddGoodsLine(const QString &typed)
{
    // No Listed function means any goods found may be entered.
    return addGoodsLine(typed, nullptr);
}

CheckoutBill::Entry CheckoutBill::AddGoodsLine(const QString &typed, const Listed &listed)
{
    return addGoodsLine(typed, &listed);
}

bool CheckoutBill::isListed(const Listed *listed, const QSqlRecord &goods)
{
    if (!listed || (*listed)(goods.value(QStringLiteral("FIncode")).toString()))
        return true;
    Prompt::instance().inform(NotListedMessage);
    return false;
}

CheckoutBill::Entry CheckoutBill::addGoodsLine(const QString &typed, const Listed *listed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return Entry::Nothing;
    // Data read alongside the goods is asked for only inside an entry, because it lives in
    // m_readAlong until the outermost entry ends.
    const std::optional<ReadAlong> alongside =
        readAlongGoods && m_entriesOpen > 0 ? std::optional(readAlongGoods()) : std::nullopt;
    const GoodsEntry::Found found =
        GoodsEntry::find(m_statements, m_data.ADOConn(), text, m_data.billWarehouse(), alongside ? &*alongside : nullptr,
                         listed ? GoodsEntry::Mnemonics::All : GoodsEntry::Mnemonics::InUse);
    // More than one match is left to the caller to choose from.
    if (found.rows > 1)
        return Entry::LookUp;
    if (found.rows == 1) {
        if (!isListed(listed, found.goods))
            return Entry::NotListed;
        if (alongside)
            m_readAlong = found.alongside;
        return enterGoods(found.goods, {found.stock, found.category});
    }
    // No match: the text is offered to the weighed-goods barcode callback. When it accepts, the
    // total is refreshed as for any added line.
    if (weighedGoodsBarcode) {
        if (!weighedGoodsBarcode(text))
            return Entry::NotFound;
        refreshTotal();
        return Entry::Added;
    }
    Prompt::instance().inform(BadBarcodeMessage);
    return Entry::NotFound;
}

CheckoutBill::Entry CheckoutBill::addGoods(const QString &code)
{
    return addGoods(code, Listed());
}

CheckoutBill::Entry CheckoutBill::addGoods(const QString &code, const Listed &listed)
{
    QSqlQuery row = Sql::exec(m_data.ADOConn(), QStringLiteral("select * from Goods where FIncode=?"), {code});
    if (!row.next())
        return Entry::NotFound;
    // An empty Listed becomes nullptr, so isListed lets the goods through.
    if (!isListed(listed ? &listed : nullptr, row.record()))
        return Entry::NotListed;
    return enterGoods(row.record());
}

CheckoutBill::Entry CheckoutBill::enterGoods(const QSqlRecord &goods, ReadWithGoods with)
{
    // With no bill open, nothing can be entered.
    if (billNo().isEmpty())
        return Entry::Refused;
    const QString listPriceText = DataSet::displayText(goods.value(QStringLiteral("FLSJ")), true);
    QString quantityText = QStringLiteral("1");
    // Goods marked isJZ are weighed when a weigh callback is set. A null result cancels the entry,
    // and a blank weight keeps the quantity 1.
    if (goods.value(QStringLiteral("isJZ")).toInt() != 0 && weigh) {
        const std::optional<QString> weight = weigh(listPriceText, goods.value(QStringLiteral("FName")).toString());
        if (!weight)
            return Entry::Cancelled;
        if (!weight->trimmed().isEmpty())
            quantityText = *weight;
        // Time went by while the goods were weighed: other tills may have sold some, a promotion
        // may have begun or ended.
        with.stock.reset();
        m_readAlong.reset();
    }
    // Unparsable weight text falls back to 1. On a return the quantity turns negative: a weight of
    // 0.350 becomes -0.350.
    Decimal quantity = Decimal::parse(quantityText.trimmed()).value_or(Decimal(1));
    if (!m_sale)
        quantity = -quantity;
    const Decimal price = Decimal::fromVariant(goods.value(QStringLiteral("FLSJ")));
    // The expected stock is forgotten on every way out, including an exception from the post.
    const auto forgetStock = qScopeGuard([this] { m_data.forgetExpectedStock(); });
    if (with.stock)
        m_data.expectStock(goods.value(QStringLiteral("FIncode")).toString(), m_data.billWarehouse(), *with.stock);
    // The pole shows the list price text, or 0 when the goods have none.
    return appendLine(goods, quantity, price, Decimal::amountOf(price, quantity), listPriceText.isEmpty() ? QStringLiteral("0") : listPriceText,
                      with.category);
}

CheckoutBill::Entry CheckoutBill::enterWeighedLine(const QSqlRecord &goods, const Decimal &quantity, const Decimal &price,
                                                   const Decimal &amount)
{
    if (billNo().isEmpty())
        return Entry::Refused;
    // The pole shows the amount as the line holds it, rounded by the line rule.
    return appendLine(goods, quantity, price, amount, QString());
}

CheckoutBill::Entry CheckoutBill::appendLine(const QSqlRecord &goods, const Decimal &quantity, const Decimal &price,
                                             const Decimal &amount, const QString &poleText,
                                             const std::optional<QVariant> &category)
{
    DataSet &line = lines();
    if (!line.append())
        return Entry::Refused;
    QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("DH"), billNo()},
        {QStringLiteral("Fincode"), goods.value(QStringLiteral("FIncode"))},
        {QStringLiteral("FSL"), quantity.toString()},
        {QStringLiteral("FYSDJ"), price.toString()},
        {QStringLiteral("FDJ"), price.toString()},
        {QStringLiteral("FJE"), amount.toString()},
        {QStringLiteral("FJJ"), goods.value(QStringLiteral("FJQJ"))},
        {QStringLiteral("FMemo"), goods.value(QStringLiteral("FLeiBie"))},
    };
    if (category)
        values << viewColumns(goods, *category);
    line.setValues(values);
    std::optional<MemberDiscount::Goods> discountGoods;
    // Discount data is gathered only inside an entry, where ApplyDiscount can reuse it instead of
    // reading the goods again.
    if (m_entriesOpen > 0) {
        const auto text = [&](const char *field) { return DataSet::displayText(goods.value(QString::fromLatin1(field)), false).trimmed(); };
        discountGoods = MemberDiscount::Goods{text("FisZK"), text("FZKValue"), text("FLSJ"), text("FHYJ")};
        // Weighed lines (empty pole text) keep their given price and are not discounted before the
        // insert.
        if (!poleText.isEmpty())
            discountBeforeInsert(*discountGoods);
    }
    if (!postLine())
        return Entry::Refused;
    if (discountGoods)
        m_enteredGoods = {line.text(QStringLiteral("Fincode")), *discountGoods};
    // The post read the new line back through the line view: it stands last with its goods' name.
    lines().last();
    // Pole text given for goods is the list price; otherwise it is the amount as stored.
    showOnPole(1, poleText.isEmpty() ? lines().text(QStringLiteral("FJE")) : poleText);
    refreshTotal();
    return Entry::Added;
}

// The line view shows the goods' and the bill's columns beside the line's own. Given from the
// goods just read and from the bill as it stands, they spare the post a read of the new line.
QList<std::pair<QString, QVariant>> CheckoutBill::viewColumns(const QSqlRecord &goods, const QVariant &category)
{
    QList<std::pair<QString, QVariant>> values;
    for (const QString &field : {QStringLiteral("FName"), QStringLiteral("FGuGe"), QStringLiteral("FUnit"), QStringLiteral("FLeiBie")})
        values.append({field, goods.value(field)});
    values.append({QStringLiteral("ClsName"), category});
    values.append({QStringLiteral("DPMemo"), goods.value(QStringLiteral("FLeiBie"))}); // the line's FMemo
    for (const QString &field : {QStringLiteral("FDate"), QStringLiteral("FCardNo"), QStringLiteral("isFlag")})
        values.append({field, header().value(field)});
    return values;
}

// An entry's line is stored at its discounted price at once, sparing the discount a write of its
// own: the entry's ApplyDiscount then finds the rate in place. Only under the rules of a rate,
// whose price does not hang on the rate the line held before; and not while prices below cost are
// refused, which must leave a line refused at its discounted price at its list price.
void CheckoutBill::discountBeforeInsert(const MemberDiscount::Goods &goods)
{
    const QString rule = m_settings.value(QStringLiteral("ZK_ZKGuZe"));
    // Any other rule, including an empty one, leaves the line at its list price for ApplyDiscount
    // to handle.
    if (rule != MemberDiscount::GoodsFirst && rule != MemberDiscount::MemberFirst && rule != MemberDiscount::Lower)
        return;
    DataSet &line = lines();
    if (setting(SaleLineChecks::BelowCostSetting) == On || line.text(QStringLiteral("XFType")) == CountItems)
        return;
    // Unset, the stored line takes its column's default rate of 100.
    const Decimal rate = line.value(QStringLiteral("FZK")).isNull() ? Hundred : line.decimal(QStringLiteral("FZK"));
    const auto price = MemberDiscount::apply(rule, goods, discountCard(), line.decimal(QStringLiteral("FYSDJ")), rate);
    // No price from the rule: the line is inserted at its list price.
    if (!price)
        return;
    setRateAndPrice(price->rate, price->price);
}

// The line's discount rate and the unit price it gives, and the amount of its quantity at it.
void CheckoutBill::setRateAndPrice(const Decimal &rate, const Decimal &price)
{
    DataSet &line = lines();
    line.setValues({{QStringLiteral("FZK"), rate.toString()},
                    {QStringLiteral("FDJ"), price.toString()},
                    {QStringLiteral("FJE"), Decimal::amountOf(price, line.decimal(QStringLiteral("FSL"))).toString()}});
}

MemberDiscount::Card CheckoutBill::discountCard() const
{
    // With no card attached, the default Card goes to the discount rules.
    if (const auto attached = attachedCard())
        return {true, attached->discountFlag, attached->rate};
    return {};
}

// A line the line rule refuses is cancelled; the bill keeps its other lines.
bool CheckoutBill::postLine()
{
    // If post throws, the guard cancels the edit; if it returns false, the edit is cancelled
    // below.
    const CancelEditOnThrow keepStored(lines());
    if (lines().post())
        return true;
    if (lines().isEditing())
        lines().cancel();
    return false;
}

void CheckoutBill::asOneEntry(const std::function<void()> &steps)
{
    // Counts nested entries, so only the outermost end clears the entry data and refreshes the
    // total.
    ++m_entriesOpen;
    try {
        steps();
    } catch (...) {
        // The count is lowered before rethrowing, so a failed entry never leaves later entries
        // deferred.
        --m_entriesOpen;
        endEntryIfLast();
        throw;
    }
    --m_entriesOpen;
    endEntryIfLast();
}

void CheckoutBill::endEntryIfLast()
{
    if (m_entriesOpen > 0)
        return;
    // Entry data is dropped once the outermost entry ends, so a later edit reads the goods afresh.
    m_enteredGoods.reset();
    m_readAlong.reset();
    // The total is refreshed once here if any step inside the entry asked for it.
    if (m_totalDue)
        refreshTotal();
}

bool CheckoutBill::isEnteredLineCurrent() const
{
    // Matches by goods code, so another line of the same goods also counts as the entered line.
    return m_enteredGoods && lines().currentRow() >= 0 && lines().text(QStringLiteral("Fincode")) == m_enteredGoods->first;
}

const QSqlRecord *CheckoutBill::readAlongEnteredLine() const
{
    return m_readAlong && isEnteredLineCurrent() ? &*m_readAlong : nullptr;
}

std::optional<QString> CheckoutBill::enteredGoodsDiscountFlag() const
{
    return isEnteredLineCurrent() ? std::optional(m_enteredGoods->second.discountFlag) : std::nullopt;
}

void CheckoutBill::refreshTotal()
{
    // Inside an entry the refresh is only noted; endEntryIfLast does it once at the end.
    if (m_entriesOpen > 0) {
        m_totalDue = true;
        return;
    }
    m_totalDue = false;
    if (billNo().isEmpty())
        return;
    holdTotal();
    emit billChanged();
}

// The header holds the bill's amount as its lines change, and the bill is written when it is left
// or read again (writeTotal): a scan writes its line, not the header as well.
void CheckoutBill::holdTotal()
{
    const Decimal total = lines().sum(QStringLiteral("FJE"));
    // The header is set only when its amount is null or differs: lines of 3.50 and 2.00 give 5.50.
    // An unchanged amount leaves the header untouched.
    if (header().value(QStringLiteral("FJE")).isNull() || header().decimal(QStringLiteral("FJE")) != total)
        header().setValue(QStringLiteral("FJE"), total.toString());
}

void CheckoutBill::writeTotal()
{
    header().post();
}

bool CheckoutBill::ApplyDiscount()
{
    const QString rule = m_settings.value(QStringLiteral("ZK_ZKGuZe"));
    DataSet &line = lines();
    // No rule, rule None, no current line or a count item: nothing to discount, and the call
    // succeeds.
    if (rule.isEmpty() || rule == MemberDiscount::None || line.currentRow() < 0
        || line.text(QStringLiteral("XFType")) == CountItems)
        return true;
    const QString code = line.text(QStringLiteral("Fincode"));
    // The entered goods' data is reused when it is for this code; otherwise the goods are read
    // from the database.
    const auto goods = m_enteredGoods && m_enteredGoods->first == code ? std::optional(m_enteredGoods->second)
                                                                       : MemberDiscount::readGoods(m_data.ADOConn(), code);
    // Goods that cannot be read, or a rule giving no price, leave the line as it is and still
    // succeed.
    if (!goods)
        return true;
    const auto price = MemberDiscount::apply(rule, *goods, discountCard(), line.decimal(QStringLiteral("FYSDJ")),
                                             line.decimal(QStringLiteral("FZK")));
    if (!price)
        return true;
    const CancelEditOnThrow keepStored(line);
    setRateAndPrice(price->rate, price->price);
    const bool posted = postLine();
    // Refreshed even when the post is refused, because the line then goes back to its stored
    // values.
    refreshTotal();
    return posted;
}

bool CheckoutBill::SetLineDiscount(const QString &percentText)
{
    // With no current line there is nothing to discount, and the call succeeds.
    if (lines().currentRow() < 0)
        return true;
    const std::optional<Decimal> asked = taken(TillNumbers::percent(percentText), TillNumbers::WrongPercent);
    return asked && discountLine(*asked);
}

bool CheckoutBill::discountLine(const Decimal &asked)
{
    DataSet &line = lines();
    QString flag = Lookups::readFieldValue(m_data.ADOConn(), QStringLiteral("Goods"), QStringLiteral("FisZK"),
                                           {QStringLiteral("FIncode=?"), {line.text(QStringLiteral("Fincode"))}});
    // A blank flag counts as disabled.
    if (flag.trimmed().isEmpty())
        flag = QStringLiteral("禁用");
    const QString rule = m_settings.value(QStringLiteral("ZK_ZKGuZe"));
    // Goods not enabled for discount, or no discount rule, are skipped and still succeed, so a
    // bill discount goes on to the next line.
    if (flag.trimmed() != On || rule.isEmpty() || rule == MemberDiscount::None)
        return true;
    const CancelEditOnThrow keepStored(line);
    // The setting ZK_ZKL is a floor: asking 80 against a setting of 90 gives 90.
    const Decimal percent = std::max(asked, number(setting(QStringLiteral("ZK_ZKL"))));
    // A list price of 20 at 90 gives a unit price of 18.
    setRateAndPrice(percent, line.decimal(QStringLiteral("FYSDJ")) * percent / Hundred);
    const bool posted = postLine();
    refreshTotal();
    return posted;
}

// A line the line rule refuses ends the discount: the lines after it keep their prices.
bool CheckoutBill::setBillDiscount(const QString &percentText)
{
    if (!hasLines())
        return true;
    const std::optional<Decimal> asked = taken(TillNumbers::percent(percentText), TillNumbers::WrongPercent);
    if (!asked)
        return false;
    // setCurrentRow fails past the last line, which ends the loop.
    for (int row = 0; lines().setCurrentRow(row); ++row) {
        if (!discountLine(*asked))
            return false;
    }
    return true;
}

bool CheckoutBill::setPrice(const QString &text)
{
    DataSet &line = lines();
    if (line.currentRow() < 0)
        return true;
    // Goods are read afresh for their editable-price flag.
    const QString editable = Lookups::readFieldValue(m_data.ADOConn(), QStringLiteral("Goods"), QStringLiteral("FEditPrc"),
                                                     {QStringLiteral("FIncode=?"), {line.text(QStringLiteral("Fincode"))}});
    // Prices of goods not marked editable are left alone, and the call succeeds.
    if (editable.trimmed() != On)
        return true;
    const std::optional<Decimal> price = taken(TillNumbers::price(text), TillNumbers::WrongPrice);
    if (!price)
        return false;
    const CancelEditOnThrow keepStored(line);
    // The line's discount rate still applies: a price of 10 at FZK 80 gives a unit price of 8, and
    // the amount is 8 times the quantity.
    const Decimal unit = *price * line.decimal(QStringLiteral("FZK")) / Hundred;
    line.setValue(QStringLiteral("FYSDJ"), price->toString());
    line.setValue(QStringLiteral("FDJ"), unit.toString());
    line.setValue(QStringLiteral("FJE"), Decimal::amountOf(unit, line.decimal(QStringLiteral("FSL"))).toString());
    const bool posted = postLine();
    refreshTotal();
    return posted;
}

bool CheckoutBill::setQuantity(const QString &text)
{
    DataSet &line = lines();
    if (line.currentRow() < 0)
        return true;
    // A sale sells: a quantity below zero belongs on a return.
    std::optional<Decimal> quantity = TillNumbers::quantity(text);
    if (m_sale && quantity && quantity->isNegative())
        quantity.reset();
    if (!taken(quantity, TillNumbers::WrongQuantity))
        return false;
    // A positive quantity on a return is turned negative: 2 becomes -2. A negative one typed on a
    // return is kept as it is.
    if (!m_sale && *quantity > Decimal())
        *quantity = -*quantity;
    const CancelEditOnThrow keepStored(line);
    line.setValue(QStringLiteral("FSL"), quantity->toString());
    // The amount is worked from the discounted unit price FDJ, not the list price.
    line.setValue(QStringLiteral("FJE"), Decimal::amountOf(line.decimal(QStringLiteral("FDJ")), *quantity).toString());
    const bool posted = postLine();
    refreshTotal();
    return posted;
}

bool CheckoutBill::deleteCurrentLine()
{
    if (!hasLines() || lines().currentRow() < 0)
        return false;
    // Never a line of a bill settled or voided meanwhile.
    const QString sql = QStringLiteral("delete from XS_OutDepot_D where id=? and ") + TFM_Data::openBillCondition(m_data.ADOConn());
    // The extra condition from TFM_Data keeps a line of a settled or voided bill from being
    // deleted.
    const int deleted = Sql::execAffected(m_data.ADOConn(), sql, {lines().value(QStringLiteral("id")), billNo()});
    // Nothing deleted while the bill is still open means the line was already gone, and nothing is
    // shown.
    if (deleted == 0 && !isBillOpen())
        Prompt::instance().inform(TFM_Data::BillClosedMessage);
    // The lines are re-read whatever happened, so the view matches the database.
    reopenLines();
    refreshTotal();
    return deleted > 0;
}

bool CheckoutBill::isBillOpen() const
{
    // True only when exactly one open header row carries this bill number.
    return Sql::scalar(m_data.ADOConn(), QStringLiteral("select count(*) from XS_OutDepot_M where DH=? and isFlag=0"), {billNo()})
               .toInt()
        == 1;
}

void CheckoutBill::detachCard()
{
    if (!m_card)
        return;
    m_card.reset();
    emit cardChanged();
}

void CheckoutBill::attachBillsCard()
{
    const QString named = header().currentRow() >= 0 ? header().text(QStringLiteral("FCardNo")).trimmed() : QString();
    if (named.isEmpty()) {
        detachCard();
        return;
    }
    // The same card is already attached, so it is not read again.
    if (const auto attached = attachedCard(); attached && attached->cardNo == named)
        return;
    // Cards are read over the second connection, like ReadMemberCard.
    auto card = std::make_unique<DataSet>(m_data.ADOConn_PS());
    card->setSql(QStringLiteral("select * from ICCardMsg_V where CardNo=:CardNo order by id"));
    card->setParam(QStringLiteral("CardNo"), named);
    card->setReadOnly(true);
    card->open();
    // A card number with no card row leaves the bill without a card.
    if (card->isEmpty()) {
        detachCard();
        return;
    }
    m_card = std::move(card);
    emit cardChanged();
}

// The bill holds its card as the lines hold their prices: written at once.
void CheckoutBill::nameCardOnBill()
{
    const auto card = attachedCard();
    if (billNo().isEmpty() || !card)
        return;
    header().setValue(QStringLiteral("FCardNo"), card->cardNo);
    // Posted at once, together with any held amount.
    writeTotal();
}

MemberCardCheck::Outcome CheckoutBill::ReadMemberCard(const QString &cardText, const QString &password)
{
    const MemberCardCheck::Outcome outcome =
        MemberCardCheck::check(m_data.ADOConn_PS(), cardText.trimmed(), password, QDate::currentDate());
    // Only a refusal is shown here; other outcomes that are not accepted go back to the caller
    // without a message.
    if (outcome.kind == MemberCardCheck::Outcome::Kind::Refused)
        Prompt::instance().inform(outcome.message);
    if (outcome.kind != MemberCardCheck::Outcome::Kind::Accepted)
        return outcome;
    // The accepted card is read again by its id for the full row that attachedCard reads from.
    auto card = std::make_unique<DataSet>(m_data.ADOConn_PS());
    card->setSql(QStringLiteral("select * from ICCardMsg_V where id=:id"));
    card->setParam(QStringLiteral("id"), outcome.cardId);
    card->setReadOnly(true);
    card->open();
    m_card = std::move(card);
    emit cardChanged();
    nameCardOnBill();
    // A line the line rule refuses ends the pricing: the lines after it keep their prices.
    asOneEntry([this] {
        for (int row = 0; lines().setCurrentRow(row); ++row) {
            // applyPromotion is optional; without it, only the member discount is applied.
            if (!ApplyDiscount() || (applyPromotion && !applyPromotion()))
                break;
        }
    });
    return outcome;
}

std::optional<AttachedCard> CheckoutBill::attachedCard() const
{
    // No card, a closed dataset or no row all mean no card.
    if (!m_card || !m_card->isOpen() || m_card->isEmpty())
        return std::nullopt;
    const DataSet &c = *m_card;
    AttachedCard card;
    card.id = c.value(QStringLiteral("id"));
    card.cardNo = c.text(QStringLiteral("CardNo"));
    card.storedValue = c.decimal(QStringLiteral("CZ_JinE"));
    card.points = c.decimal(QStringLiteral("JF_FenShu"));
    card.pointsFlag = c.text(QStringLiteral("isJF")).trimmed();
    card.discountFlag = c.text(QStringLiteral("isZK")).trimmed();
    card.rate = c.text(QStringLiteral("FZK")).trimmed();
    card.countFlag = c.text(QStringLiteral("isJC")).trimmed();
    return card;
}

bool CheckoutBill::appendCountLine(const QSqlRecord &item)
{
    if (billNo().isEmpty())
        return false;
    DataSet &line = lines();
    if (!line.append())
        return false;
    const QVariant price = item.value(QStringLiteral("FDJ"));
    line.setValue(QStringLiteral("DH"), billNo());
    line.setValue(QStringLiteral("Fincode"), item.value(QStringLiteral("FIncode")));
    line.setValue(QStringLiteral("FJJ"), item.value(QStringLiteral("FJQJ")));
    // A count item goes in at rate 100 and quantity 1, with its FDJ as list price, unit price and
    // amount alike.
    line.setValue(QStringLiteral("FZK"), QStringLiteral("100"));
    line.setValue(QStringLiteral("FSL"), QStringLiteral("1"));
    line.setValue(QStringLiteral("FYSDJ"), price);
    line.setValue(QStringLiteral("FDJ"), price);
    line.setValue(QStringLiteral("FJE"), price);
    // Marked as a count item, which the discount paths and holdsCountItems look for.
    line.setValue(QStringLiteral("XFType"), CountItems);
    if (!postLine())
        return false;
    // The lines are re-read here instead of moving to last.
    reopenLines();
    refreshTotal();
    return true;
}

bool CheckoutBill::setSalesperson(const QString &staffNo)
{
    if (billNo().isEmpty())
        return false;
    header().setValue(QStringLiteral("FFZR"), staffNo);
    // Posted at once, unlike the held amount.
    const bool posted = header().post();
    emit billChanged();
    return posted;
}
