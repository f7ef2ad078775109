#include "CardListQuery.h"

#include "CardValues.h"

#include "common/db/CodeKeys.h"
#include "common/db/GridModel.h"
#include "common/db/SqlDialect.h"

#include <QRegularExpression>

namespace CardListQuery {

ListQuery types(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query{QStringLiteral("select * from ICCardType"), {}, {}, {}};
    const QString k = keyword.trimmed();
    if (!k.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FTypeNo"), QStringLiteral("FTypeName")}, k,
                                        QStringLiteral("k"));
    return query;
}

ListQuery cards(const SqlDialect &dialect, const CardFilter &filter)
{
    ListQuery query{QStringLiteral("select * from ICCardMsg"), {}, {}, {}};
    const QString k = filter.keyword.trimmed();
    if (!k.isEmpty()) {
        // A number is found whole, as a card reader or the printed card gives it; the member's
        // particulars by any part of them. The keyword's case-blind key is worked out here, once,
        // not by the database for every row.
        query.bind(QStringLiteral("no"), k);
        query.bind(QStringLiteral("nno"), k);
        // Written so that the database can answer each test from an index of its own.
        QStringList tests{QStringLiteral("CardNo=:no"), QStringLiteral("(CardNNo=:nno and CardNNo<>'')")};
        // The embedded database reads every card. Its like ignores the case of ASCII letters and of
        // nothing else, so for a keyword without such letters a plain search for the text finds
        // the same cards, and faster.
        const bool plainPart = dialect.isSqlite() && !k.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
        query.bind(QStringLiteral("k"), plainPart ? k : containsPattern(CodeKeys::fold(k)));
        for (const char *column : {"HY_Tel", "HY_HTel", "HY_SFZ", "HY_Name"}) {
            const QString name = QLatin1String(column);
            if (plainPart)
                tests << QStringLiteral("instr(%1, :k)>0").arg(name);
            else
                tests << (dialect.isSqlite() ? name : CodeKeys::keyOf(dialect, name)) + QStringLiteral(" like :k escape '\\'");
        }
        const QString found = tests.join(QStringLiteral(" or "));
        if (dialect.isPostgres()) {
            // A list's cursor is planned for its first rows, which would read every card in turn
            // when few match; the matching cards are gathered through the indexes first.
            query.select = QStringLiteral("with found as materialized (select id from ICCardMsg where ") + found
                           + QStringLiteral(") select c.* from ICCardMsg c join found on found.id=c.id");
        } else {
            query.conditions << found;
        }
    }
    if (!filter.typeNo.isEmpty()) {
        query.conditions << QStringLiteral("CardTypeNo=:type");
        query.bind(QStringLiteral("type"), filter.typeNo);
    }
    // A card without a status is no disabled card: it stays in the list.
    if (!filter.showDisabled) {
        query.conditions << QStringLiteral("coalesce(CardStat,'')<>:off");
        query.bind(QStringLiteral("off"), CardValues::Off);
    }
    return query;
}

QString typeNoOfItem(const QString &item)
{
    if (item == AllTypes)
        return {};
    return item.section(u'|', 0, 0).trimmed();
}

QList<GridColumn> cardColumns(const QString &typeField)
{
    return {
        {QStringLiteral("CardNo"), QStringLiteral("会员卡号"), 90},
        {typeField, QStringLiteral("会员卡类型"), 90},
        {QStringLiteral("HY_Name"), QStringLiteral("会员姓名"), 80},
        {QStringLiteral("HY_Sex"), QStringLiteral("会员性别"), 60},
        {QStringLiteral("CardStat"), QStringLiteral("状态"), 50},
        {QStringLiteral("isCZ"), QStringLiteral("储值"), 50},
        {QStringLiteral("isJF"), QStringLiteral("积分"), 50},
        {QStringLiteral("isZK"), QStringLiteral("折扣"), 50},
        {QStringLiteral("isJC"), QStringLiteral("计次"), 50},
        {QStringLiteral("CZ_JinE"), QStringLiteral("储值余额"), 80},
        {QStringLiteral("JF_FenShu"), QStringLiteral("积分数"), 70},
        {QStringLiteral("HY_Tel"), QStringLiteral("电话"), 100},
        {QStringLiteral("HY_HTel"), QStringLiteral("手机"), 100},
        {QStringLiteral("HY_SFZ"), QStringLiteral("身份证号"), 140},
        {QStringLiteral("HY_SRType"), QStringLiteral("生日类型"), 70},
        {QStringLiteral("HY_ShengRi"), QStringLiteral("生日"), 80},
        {QStringLiteral("KS_Date"), QStringLiteral("开卡日期"), 80},
        {QStringLiteral("YX_Date"), QStringLiteral("有效日期"), 80},
        {QStringLiteral("HY_Address"), QStringLiteral("地址"), 160},
        {QStringLiteral("FMemo"), QStringLiteral("备注"), 160},
    };
}

} // namespace CardListQuery
