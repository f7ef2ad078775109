/*
 * Builds the card module's datasets and attaches each document's rules to them, and keeps every
 * count top-up and consumption header in step with its lines. Each set runs one query; a set given
 * no update table is read-only, and the others post to the table named. Posting or deleting a line
 * runs its header's totals (SumJiCi or SumXiaoFei). The totals sum the line table as stored, set
 * the header's amounts and post the header in a transaction of its own. A header that refuses the
 * totals therefore fails the line's change as well.
 */
#include "TFM_ICData.h"

#include "CardDocumentRules.h"
#include "CardRefusal.h"
#include "CardTypeRules.h"
#include "CardValues.h"
#include "ConsumptionTenders.h"

#include "common/db/DataSet.h"
#include "common/db/Lookups.h"
#include "common/db/ShownRows.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Decimal.h"

namespace {

// True only when the set is open and stands on a row. A closed set, or one whose currentRow is
// below zero, counts as empty, and the totals, splits and deletes below return early on it.
bool hasRow(const DataSet &set)
{
    return set.isOpen() && set.currentRow() >= 0;
}

} // namespace

// Members are initialised in their declared order, so m_db is already set when the later
// initialisers call makeDataSet with it. ICCardMsg_V is read through the view but given ICCardMsg
// as its update table, so its posts reach the base table.
TFM_ICData::TFM_ICData(QSqlDatabase db, std::function<CardContext()> context, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_context(std::move(context))
    , m_cardRules(db)
    , m_icType(makeDataSet(QStringLiteral("select * from ICCardType"), QStringLiteral("ICCardType")))
    , m_cardMsg(makeDataSet(QStringLiteral("select * from ICCardMsg"), QStringLiteral("ICCardMsg")))
    , m_cardMsgView(makeDataSet(QStringLiteral("select * from ICCardMsg_V"), QStringLiteral("ICCardMsg")))
    , m_chuZhi(makeDataSet(QStringLiteral("select * from ICChuZhi"), QStringLiteral("ICChuZhi")))
    , m_chuZhiCard(makeDataSet(QStringLiteral("select * from ICCardMsg_V where CardNo=:FCardNo"), QString()))
    , m_chuZhiList(makeDataSet(QStringLiteral("select * from ICChuZhi_V"), QString()))
    , m_jiFen(makeDataSet(QStringLiteral("select * from ICJiFen"), QStringLiteral("ICJiFen")))
    , m_jiFenCard(makeDataSet(QStringLiteral("select * from ICCardMsg_V where CardNo=:FCardNo"), QString()))
    , m_jiFenList(makeDataSet(QStringLiteral("select * from ICJiFen_V"), QString()))
    , m_jiCiHeader(makeDataSet(QStringLiteral("select * from ICJiCi_M"), QStringLiteral("ICJiCi_M")))
    , m_jiCiLines(makeDataSet(QStringLiteral("select * from ICJiCi_DV where DH=:DH order by id"), QStringLiteral("ICJiCi_D")))
    , m_xiaoFeiHeader(makeDataSet(QStringLiteral("select * from ICXiaoFei_M"), QStringLiteral("ICXiaoFei_M")))
    , m_xiaoFeiLines(makeDataSet(QStringLiteral("select * from ICXiaoFei_DV where DH=:DH order by id"),
                                 QStringLiteral("ICXiaoFei_D")))
    , m_jiCiCards(makeDataSet(QStringLiteral("select * from ICCardMsg_V"), QString()))
    , m_jiCiBalances(makeDataSet(QStringLiteral("select * from ICJiCi_NV where FCardNo=:CardNo"), QString()))
    , m_pub(makeDataSet(QStringLiteral("select * from ICCardMsg"), QStringLiteral("ICCardMsg")))
{
    // Each document header is given the database and the context function itself, not one context
    // value taken now.
    attachCardTypeRules(*m_icType);
    m_cardRules.attach(*m_cardMsg, true);
    m_cardRules.attach(*m_cardMsgView, false);
    attachRechargeRules(*m_chuZhi, db, m_context);
    attachPointsRules(*m_jiFen, db, m_context);
    attachCountTopUpRules(*m_jiCiHeader, db, m_context);
    attachConsumptionRules(*m_xiaoFeiHeader, db, m_context);
    // Line rules are tied to their own header dataset rather than to the database.
    attachCountTopUpLineRules(*m_jiCiLines, *m_jiCiHeader);
    attachConsumptionLineRules(*m_xiaoFeiLines, *m_xiaoFeiHeader);
    // What the windows show and save is written only while the store still holds it.
    for (DataSet *shown : {m_icType, m_cardMsg, m_chuZhi, m_jiFen, m_jiCiHeader, m_jiCiLines, m_xiaoFeiHeader, m_xiaoFeiLines})
        ShownRows::guard(*shown, [] { refuseCardPost(CardChangedElsewhere); });
    // A line goes only with its header's new totals: a header that cannot take them stops the
    // line's transaction too.
    m_jiCiLines->afterPost = [this](DataSet &) {
        // SumJiCi posts and totals the header inside the line's post; a false result is turned
        // into AbortPost.
        if (!SumJiCi())
            throw AbortPost();
    };
    m_xiaoFeiLines->afterPost = [this](DataSet &) {
        if (!SumXiaoFei())
            throw AbortPost();
    };
}

TFM_ICData::~TFM_ICData() = default;

// Every set is created with this module as its QObject parent, so the raw pointers stay valid as
// long as the module. An empty updateTable makes the set read-only, as with the per-card lookups
// and the list views.
DataSet *TFM_ICData::makeDataSet(const QString &sql, const QString &updateTable)
{
    auto *set = new DataSet(m_db, this);
    set->setSql(sql);
    if (updateTable.isEmpty())
        set->setReadOnly(true);
    else
        set->setUpdateTable(updateTable);
    return set;
}

// The set is closed before its SQL and parameter change, then opened and moved to its last line.
// When the header has no current row, DH is bound to an empty QString instead of a header's
// number.
void TFM_ICData::reloadLines(DataSet &lines, const QString &view, const DataSet &header)
{
    lines.close();
    // The view is put into the query text, so the line set can be pointed at a view other than the
    // one given in the constructor.
    lines.setSql(QStringLiteral("select * from %1 where DH=:DH order by id").arg(view));
    lines.setParam(QStringLiteral("DH"), hasRow(header) ? header.text(QStringLiteral("DH")) : QString());
    lines.open();
    lines.last();
}

void TFM_ICData::reloadJiCiLines()
{
    reloadLines(*m_jiCiLines, QStringLiteral("ICJiCi_DV"), *m_jiCiHeader);
}

void TFM_ICData::reloadXiaoFeiLines()
{
    reloadLines(*m_xiaoFeiLines, QStringLiteral("ICXiaoFei_DV"), *m_xiaoFeiHeader);
}

// The line goes with its header's new totals or not at all.
bool TFM_ICData::deleteLine(DataSet &lines, const std::function<bool()> &total)
{
    // With no current line nothing is attempted and no transaction is opened.
    if (!hasRow(lines))
        return false;
    // Returning before commit() leaves both the removal and the header's new totals uncommitted.
    // The total runs after the removal so that the sum no longer counts the removed line.
    TransactionGuard tx(m_db);
    if (!lines.remove() || !total())
        return false;
    tx.commit();
    return true;
}

bool TFM_ICData::deleteJiCiLine()
{
    return deleteLine(*m_jiCiLines, [this] { return SumJiCi(); });
}

bool TFM_ICData::deleteXiaoFeiLine()
{
    return deleteLine(*m_xiaoFeiLines, [this] { return SumXiaoFei(); });
}

bool TFM_ICData::postHeader(DataSet &header)
{
    // refresh runs only after the commit, so a refused post leaves the header as it was being
    // edited.
    TransactionGuard tx(m_db);
    if (!header.post())
        return false;
    tx.commit();
    header.refresh();
    return true;
}

bool TFM_ICData::SumJiCi()
{
    DataSet &lines = *m_jiCiLines;
    // The total below is read from ICJiCi_D in the store, so a line still in the editor must be
    // posted first or it would be left out. A line with an empty Fincode is dropped instead, and a
    // refused post stops the total with false.
    if (lines.isEditing()) {
        if (lines.text(QStringLiteral("Fincode")).isEmpty())
            lines.cancel();
        else if (!lines.post())
            return false;
    }
    // No header row means there is nothing to total. This counts as success, so a line's afterPost
    // does not abort.
    if (!hasRow(*m_jiCiHeader))
        return true;
    totalJiCi();
    return postHeader(*m_jiCiHeader);
}

void TFM_ICData::totalJiCi()
{
    DataSet &header = *m_jiCiHeader;
    if (!hasRow(header))
        return;
    // Sums FJE over the stored lines with the header's DH. For example, lines of 12.50 and 7.50
    // give an amount due of 20.
    const Decimal due = Lookups::sumDecimal(m_db, QStringLiteral("ICJiCi_D"), QStringLiteral("FJE"),
                                            {QStringLiteral("DH=?"), {header.text(QStringLiteral("DH"))}});
    header.setValue(QStringLiteral("FYS_JinE"), cardAmountText(due));
}

bool TFM_ICData::SumXiaoFei()
{
    // Unlike SumJiCi, a line still being edited is not posted first.
    if (!hasRow(*m_xiaoFeiHeader))
        return true;
    totalXiaoFei();
    return postHeader(*m_xiaoFeiHeader);
}

void TFM_ICData::totalXiaoFei()
{
    DataSet &header = *m_xiaoFeiHeader;
    if (!hasRow(header))
        return;
    const Decimal due = Lookups::sumDecimal(m_db, QStringLiteral("ICXiaoFei_D"), QStringLiteral("FJE"),
                                            {QStringLiteral("DH=?"), {header.text(QStringLiteral("DH"))}});
    header.setValue(QStringLiteral("FYS_JinE"), cardAmountText(due));
    // The tenders are split after FYS_JinE is set, so they follow the new amount due.
    splitXiaoFei();
}

// The tenders of the other kind are cleared: a count consumption is paid by counts alone, and an
// ordinary one takes no counts.
void TFM_ICData::splitXiaoFei()
{
    DataSet &header = *m_xiaoFeiHeader;
    if (!hasRow(header))
        return;
    // To pay is due less discount: due 100 with FYH_JinE 15 gives 85 in FSS_JinE. For a count
    // consumption, FJC_JE then takes all 85, and cash and stored value are set to 0.
    const Decimal toPay = header.decimal(QStringLiteral("FYS_JinE")) - header.decimal(QStringLiteral("FYH_JinE"));
    header.setValue(QStringLiteral("FSS_JinE"), cardAmountText(toPay));
    if (header.text(QStringLiteral("FXF_Type")) == CardValues::CountConsumption) {
        header.setValue(QStringLiteral("FJC_JE"), cardAmountText(toPay));
        header.setValue(QStringLiteral("FXJ_JE"), 0);
        header.setValue(QStringLiteral("FCZ_JE"), 0);
        return;
    }
    header.setValue(QStringLiteral("FJC_JE"), 0);
    // The card is whatever row ICCardMsg_V currently stands on. When there is no such row or its
    // isCZ is not on, FCZ_JE and FXJ_JE keep the values they already held.
    const DataSet &card = *m_cardMsgView;
    if (hasRow(card) && card.text(QStringLiteral("isCZ")) == CardValues::On) {
        const StoredValueSplit split = splitStoredValue(toPay, card.decimal(QStringLiteral("CZ_JinE")));
        header.setValue(QStringLiteral("FCZ_JE"), cardAmountText(split.storedValue));
        header.setValue(QStringLiteral("FXJ_JE"), cardAmountText(split.cash));
    }
}
