#include "DocNumbering.h"

#include "Sql.h"
#include "SqlDialect.h"

namespace DocNumbering {

const QList<Kind> &kinds()
{
    static const QList<Kind> all = {
        {"CG", "CG_GoDepot_M", "DH"},  {"CT", "CG_GoDepot_M", "DH"},  {"XS", "XS_OutDepot_M", "DH"},
        {"XT", "XS_OutDepot_M", "DH"}, {"TD", "TiaoDepot_M", "DH"},   {"PD", "PanDepot_M", "DH"},
        {"TJ", "TiaoJia_M", "DH"},     {"TX", "TiaoXiao_M", "DH"},    {"TT", "TiaoXiao_M", "DH"},
        {"QG", "QT_GoDepot_M", "DH"},  {"QO", "QT_OutDepot_M", "DH"}, {"YS", "ShouKuan", "FDH"},
        {"YF", "FuKuan", "FDH"},       {"QS", "QTShouRu", "DH"},      {"QZ", "QTZhiChu", "DH"},
        {"CZ", "ICChuZhi", "DH"},      {"JF", "ICJiFen", "DH"},       {"JC", "ICJiCi_M", "DH"},
        {"XF", "ICXiaoFei_M", "DH"},   {"CX", "CuXiao", "CXBH"},      {"BC", "SK_RiJie", "BCID"},
    };
    return all;
}

std::optional<Kind> kindOf(const QString &prefix)
{
    for (const Kind &k : kinds()) {
        if (k.prefix == prefix)
            return k;
    }
    return std::nullopt;
}

QString stem(const QString &prefix, const QString &posId, const QString &period)
{
    return prefix + u'-' + posId + u'-' + period;
}

namespace {

constexpr int CounterDigits = 5;

bool isCounter(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &prefix,
             const QString &posId, const QString &period)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    const QString base = stem(prefix, posId, period);
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("docno:") + base);

    // Longest first, so a six-digit counter sorts after 99999.
    QSqlQuery query = Sql::exec(db,
        QStringLiteral("select %1 from %2 where substr(%1,1,?)=? order by length(%1) desc, %1 desc")
            .arg(column, table),
        {int(base.size()), base});
    qint64 last = 0;
    while (query.next()) {
        const QString counter = query.value(0).toString().mid(base.size());
        if (isCounter(counter)) {
            last = counter.toLongLong();
            break;
        }
    }
    return base + QString::number(last + 1).rightJustified(CounterDigits, u'0');
}

QString next(QSqlDatabase db, const Kind &kind, const QString &posId, const QString &period)
{
    return next(db, kind.table, kind.column, kind.prefix, posId, period);
}

} // namespace DocNumbering
