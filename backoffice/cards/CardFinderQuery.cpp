/*
 * Builds the card finder's list queries and the SQL of its detail grids. `documents` picks a table
 * or view per page and adds conditions: a half-open date range, an audit filter, a card test that
 * differs between document pages and movement pages, a member-name test for movements only, and
 * the operator. `countCards` lists enabled count cards, narrowed by type, card, name and mobile.
 * `linesSql` and `balancesSql` give the detail queries, each bound to the key of the row picked in
 * the list. Every typed value reaches the database through a named binding.
 */
#include "CardFinderQuery.h"

#include "CardValues.h"

#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"

namespace CardFinderQuery {

namespace {

// Recharges and points read views, while top-ups and consumptions read their header tables;
// CountBalances falls through to the card view.
QString tableOf(Page page)
{
    switch (page) {
    case Page::Recharges: return QStringLiteral("ICChuZhi_V");
    case Page::Points: return QStringLiteral("ICJiFen_V");
    case Page::TopUps: return QStringLiteral("ICJiCi_M");
    case Page::Consumptions: return QStringLiteral("ICXiaoFei_M");
    case Page::CountBalances: break;
    }
    return QStringLiteral("ICCardMsg_V");
}

// Only recharge and point lists are movements; only they carry a member name and may store either
// of a card's numbers.
bool movements(Page page)
{
    return page == Page::Recharges || page == Page::Points;
}

} // namespace

ListQuery documents(const SqlDialect &dialect, Page page, const DocumentConditions &c)
{
    // Rows come ordered by date, then by document number.
    ListQuery query{QStringLiteral("select * from ") + tableOf(page), {}, QStringLiteral("FDate,DH"), {}};
    // A half-open range of days: a row stamped late on the last day is still in it, on both engines.
    query.conditions << QStringLiteral("FDate>=:sDate and FDate<:eDate");
    query.bind(QStringLiteral("sDate"), SqlDates::dateText(c.from));
    // The upper end is SqlDates::rangeEnd of the last day, compared with "<", so the last day
    // itself stays inside the range.
    query.bind(QStringLiteral("eDate"), SqlDates::rangeEnd(c.to));
    // All adds no condition; Audited keeps isFlag=1 and Open keeps isFlag=0.
    if (c.audit != AuditState::All)
        query.conditions << (c.audit == AuditState::Audited ? QStringLiteral("isFlag=1") : QStringLiteral("isFlag=0"));
    const QString card = c.card.trimmed();
    // A card text that is blank after trimming adds no condition on any page.
    if (!card.isEmpty() && !movements(page)) {
        // Documents keep the card's number.
        query.conditions << QStringLiteral("FCardNo=:card");
        query.bind(QStringLiteral("card"), card);
    } else if (!card.isEmpty()) {
        // Movements carry the number as it was entered, the member number or the inner code: either
        // typed finds the card's movements under both.
        // One list of values, so that the movements' card index serves it.
        query.conditions << QStringLiteral("FCardNo in (select cast(:card as text)"
                                           " union select CardNo from ICCardMsg where CardNNo=:byInnerCode"
                                           " union select CardNNo from ICCardMsg where CardNo=:byNumber and CardNNo<>'')");
        // The same text is bound once per placeholder. For example, typing an inner code X finds
        // movements stored under X and under the number of the card whose CardNNo is X; typing a
        // number N finds N and, when set, its inner code.
        query.bind(QStringLiteral("card"), card);
        query.bind(QStringLiteral("byInnerCode"), card);
        query.bind(QStringLiteral("byNumber"), card);
    }
    const QString name = c.memberName.trimmed();
    // A member name narrows only the movement pages; document pages ignore it.
    if (movements(page) && !name.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("HY_Name"), QStringLiteral("name"));
        query.bind(QStringLiteral("name"), containsPattern(name));
    }
    // The operator is compared untrimmed; an empty one means any operator.
    if (!c.operatorName.isEmpty()) {
        query.conditions << QStringLiteral("FCZY=:operator");
        query.bind(QStringLiteral("operator"), c.operatorName);
    }
    return query;
}

QString linesSql(Page page)
{
    // Every page other than TopUps gets consumption lines.
    return page == Page::TopUps ? QStringLiteral("select * from ICJiCi_DV where DH=:DH order by id")
                                : QStringLiteral("select * from ICXiaoFei_DV where DH=:DH order by id");
}

ListQuery countCards(const SqlDialect &dialect, const CountCardConditions &c)
{
    ListQuery query{QStringLiteral("select * from ICCardMsg_V"), {}, QStringLiteral("CardNo"), {}};
    query.conditions << QStringLiteral("CardStat=:state");
    // Only cards whose CardStat equals CardValues::On are listed, ordered by card number.
    query.bind(QStringLiteral("state"), CardValues::On);
    if (!c.cardType.isEmpty()) {
        query.conditions << QStringLiteral("FTypeName=:type");
        query.bind(QStringLiteral("type"), c.cardType);
    }
    const QString card = c.card.trimmed();
    if (!card.isEmpty()) {
        // One typed text is bound under two names, one for each placeholder, so it matches either
        // the number or the inner code.
        query.conditions << QStringLiteral("CardNo=:card or CardNNo=:card2");
        query.bind(QStringLiteral("card"), card);
        query.bind(QStringLiteral("card2"), card);
    }
    const QString name = c.memberName.trimmed();
    if (!name.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("HY_Name"), QStringLiteral("name"));
        query.bind(QStringLiteral("name"), containsPattern(name));
    }
    const QString mobile = c.mobile.trimmed();
    if (!mobile.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("HY_HTel"), QStringLiteral("mobile"));
        query.bind(QStringLiteral("mobile"), containsPattern(mobile));
    }
    // The count flag isJC must also be on.
    query.conditions << QStringLiteral("isJC=:counts");
    query.bind(QStringLiteral("counts"), CardValues::On);
    return query;
}

QString balancesSql()
{
    // A card's balances are listed in Fincode order.
    return QStringLiteral("select * from ICJiCi_NV where FCardNo=:CardNo order by Fincode");
}

} // namespace CardFinderQuery
