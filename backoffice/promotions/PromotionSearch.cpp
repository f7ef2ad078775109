/*
 * Builds the SQL that lists one page's schemes, and the SQL for a special price's lines.
 */
#include "PromotionSearch.h"

#include "common/db/SqlDates.h"

ListQuery promotionQuery(const SqlDialect &dialect, const PromotionSearch &search, QDate today)
{
    const bool special = search.page == PromotionPage::SpecialPrice;
    // Every list query is limited to the page's kind, and the conditions added below go into the
    // same list.
    ListQuery query{QStringLiteral("select * from CuXiao"), {QStringLiteral("CXType=:kind")}, QStringLiteral("id"), {}};
    query.bind(QStringLiteral("kind"), special ? PromotionValues::SpecialPrice : PromotionValues::WholeShopDiscount);
    if (!search.showStoppedOrExpired) {
        // A discount's last day already counts as over; a special price still runs on it.
        query.conditions << QStringLiteral("isQY=1")
                         << (special ? QStringLiteral("eDate>=:sDate") : QStringLiteral("eDate>:sDate"));
        // Today comes from the caller and is compared as the same date text the saves write.
        query.bind(QStringLiteral("sDate"), SqlDates::dateText(today));
    }
    const QString keyword = search.keyword.trimmed();
    if (!keyword.isEmpty()) {
        // The number must match the keyword exactly, while the name only has to contain it. Both
        // tests sit in one condition entry.
        query.conditions << QStringLiteral("CXBH=:number or ") + likeTest(dialect, QStringLiteral("CXName"), QStringLiteral("name"));
        query.bind(QStringLiteral("number"), keyword);
        query.bind(QStringLiteral("name"), containsPattern(keyword));
    }
    return query;
}

QString promotionLinesSql()
{
    return QStringLiteral("select * from CuXiao_DV where CXBH=:CXBH order by id");
}
