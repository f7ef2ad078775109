#include "MovementQueries.h"

#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"

#include <QStringList>

namespace {

// The summary's quantity columns and the kind each counts, in the grid's order. 期初 rows dated
// inside the range are opening stock entered late (开账前录入), not stock the range began with.
struct KindColumn
{
    const char *quantity;
    const char *amount; // empty: the column has no amount
    QString kind;
};

const QList<KindColumn> &kindColumns()
{
    static const QList<KindColumn> all = {
        {"qclr", "qclrje", JournalKinds::Opening},        {"bqcg", "bqcgje", JournalKinds::Purchase},
        {"bqpy", "bqqyje", JournalKinds::StocktakeGain},  {"bqpk", "bqpkje", JournalKinds::StocktakeLoss},
        {"bqdr", "bqdrje", JournalKinds::TransferIn},     {"bqdc", "bqdcje", JournalKinds::TransferOut},
        {"qtrk", "", JournalKinds::OtherReceipt},         {"qtck", "", JournalKinds::OtherIssue},
        {"bqxs", "bqxsje", JournalKinds::Sale},
    };
    return all;
}

// "column in (:stem0,:stem1,...)" over the operator's warehouses; nothing for full rights.
void limitToRights(ListQuery &query, const QString &column, const WarehouseRights &rights)
{
    if (rights.full)
        return;
    // No warehouse at all matches no row.
    query.conditions << (rights.codes.isEmpty() ? QStringLiteral("1=0")
                                                : column + QStringLiteral(" in (") + query.bindEach(QStringLiteral("right"), rights.codes) + u')');
}

void bindRange(ListQuery &query, const QString &column, QDate from, QDate to)
{
    query.conditions << column + QStringLiteral(">=:sDate and ") + column + QStringLiteral("<:eDate");
    query.bind(QStringLiteral("sDate"), SqlDates::dateText(from));
    query.bind(QStringLiteral("eDate"), SqlDates::rangeEnd(to));
}

} // namespace

ListQuery movementSummaryQuery(const SqlDialect &dialect, const MovementSummaryFilter &filter)
{
    // One pass over the journal up to the end of the range, grouped by goods. It reads the journal
    // table itself, whose rows the goods view only extends by the goods' texts and cost: on the
    // embedded database an index holds every column read, in the goods' order. A keyword chooses
    // the goods by their texts; names and the current cost join the grouped rows.
    QStringList sums{QStringLiteral("sum(case when FDate<:sDate then FSL else 0 end) as qcsl")};
    for (const KindColumn &c : kindColumns())
        sums << QStringLiteral("sum(case when FDate>=:sDate and FLB='%1' then FSL else 0 end) as %2")
                    .arg(c.kind, QLatin1String(c.quantity));
    ListQuery inner{QStringLiteral("select Fincode, ") + sums.join(QStringLiteral(", ")) + QStringLiteral(" from JXCMX"),
                    {QStringLiteral("FDate<:eDate")},
                    {},
                    {}};
    inner.bind(QStringLiteral("sDate"), SqlDates::dateText(filter.from));
    inner.bind(QStringLiteral("eDate"), SqlDates::rangeEnd(filter.to));
    if (!filter.warehouseNo.isEmpty()) {
        inner.conditions << QStringLiteral("FDepotNo=:warehouse");
        inner.bind(QStringLiteral("warehouse"), filter.warehouseNo);
    }
    limitToRights(inner, QStringLiteral("FDepotNo"), filter.rights);
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty())
        inner.conditions << QStringLiteral("Fincode in (select FIncode from Goods where ")
                                + containsAny(dialect, inner,
                                              {QStringLiteral("Fjname"), QStringLiteral("FName"), QStringLiteral("FGuGe"),
                                               QStringLiteral("FChanDi")},
                                              keyword, QStringLiteral("kw"))
                                + u')';

    QStringList columns{QStringLiteral("cc.Fincode as Fincode"), QStringLiteral("g.FName as FName"),
                        QStringLiteral("g.FGuGe as FGuGe"),      QStringLiteral("g.FUnit as FUnit"),
                        QStringLiteral("g.FChanDi as FChanDi"),  QStringLiteral("g.FjName as Fjname"),
                        QStringLiteral("cc.qcsl as qcsl"),       QStringLiteral("g.FJQJ*cc.qcsl as qcje")};
    QStringList closing{QStringLiteral("cc.qcsl")};
    for (const KindColumn &c : kindColumns()) {
        const QString quantity = QLatin1String(c.quantity);
        columns << QStringLiteral("cc.%1 as %1").arg(quantity);
        if (*c.amount)
            columns << QStringLiteral("g.FJQJ*cc.%1 as %2").arg(quantity, QLatin1String(c.amount));
        closing << QStringLiteral("cc.") + quantity;
    }
    const QString qmsl = u'(' + closing.join(u'+') + u')';
    columns << qmsl + QStringLiteral(" as qmsl") << QStringLiteral("g.FJQJ*") + qmsl + QStringLiteral(" as qmje");
    return {QStringLiteral("select ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" from (") + inner.sql()
                + QStringLiteral(" group by Fincode) cc left join Goods g on g.FIncode=cc.Fincode"),
            {},
            QStringLiteral("Fincode"),
            inner.params};
}

ListQuery detailQuery(const SqlDialect &dialect, const DetailFilter &filter)
{
    const bool purchase = filter.list == DetailList::Purchase;
    const QString partner = purchase ? QStringLiteral("供应商") : QStringLiteral("客户名称");
    ListQuery query{purchase ? QStringLiteral("select * from V_CGGoDepot_D") : QStringLiteral("select * from V_XS_OutDepot_D"),
                    {},
                    QStringLiteral("日期 desc"),
                    {}};
    bindRange(query, QStringLiteral("日期"), filter.from, filter.to);
    const QString code = filter.goodsCode.trimmed();
    if (!code.isEmpty()) {
        query.conditions << QStringLiteral("编号=:code");
        query.bind(QStringLiteral("code"), code);
    }
    const QString spec = filter.spec.trimmed();
    if (!spec.isEmpty()) {
        query.conditions << likeTest(dialect, QStringLiteral("规格"), QStringLiteral("spec"));
        query.bind(QStringLiteral("spec"), containsPattern(spec));
    }
    const QString keyword = filter.keyword.trimmed();
    if (!keyword.isEmpty() && filter.exactPartner) {
        query.conditions << partner + QStringLiteral("=:partner");
        query.bind(QStringLiteral("partner"), keyword);
    } else if (!keyword.isEmpty()) {
        query.conditions << containsAny(dialect, query,
                                        {QStringLiteral("编号"), QStringLiteral("规格"), QStringLiteral("名称"),
                                         QStringLiteral("产地"), partner},
                                        keyword, QStringLiteral("kw"));
    }
    limitToRights(query, QStringLiteral("仓库编号"), filter.rights);
    return query;
}
