#include "MasterCodes.h"

#include "DbError.h"
#include "Sql.h"
#include "SqlDialect.h"

namespace MasterCodes {

const QList<Rule> &rules()
{
    static const QList<Rule> all = {
        {Records::Goods, "Goods", "FIncode", "BM_SPGZ", "BM_SPWS", "BM_SPQZ", {}},
        {Records::ServiceItems, "Goods", "FIncode", "BM_XMGZ", "BM_XMWS", "BM_XMQZ", {}},
        {Records::Staff, "PerMsg", "FNo", "BM_YGGZ", "BM_YGWS", "BM_YGQZ", {}},
        {Records::Clients, "ClientMsg", "FNo", "BM_KHGZ", "BM_KHWS", {}, "KH"},
        {Records::Providers, "ClientMsg", "FNo", "BM_HSGZ", "BM_HSWS", {}, "HS"},
    };
    return all;
}

const Rule &rule(Records records)
{
    for (const Rule &r : rules()) {
        if (r.records == records)
            return r;
    }
    return rules().front();
}

namespace {

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

int digitCount(const QString &digitsText)
{
    bool ok = false;
    const int n = digitsText.trimmed().toInt(&ok);
    if (digitsText.trimmed().isEmpty())
        return DefaultDigits;
    if (!ok || n <= 0 || n > 18)
        throw DbError(QStringLiteral("invalid code width: ") + digitsText);
    return n;
}

} // namespace

QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &digitsText,
             const QString &prefix)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    const int n = digitCount(digitsText);
    const int p = int(prefix.size());
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("code:") + table + u':' + prefix);

    QString sql = QStringLiteral("select %1 from %2 where length(%1)=?").arg(column, table);
    QVariantList params{p + n};
    if (p > 0) {
        sql += QStringLiteral(" and substr(%1,1,?)=?").arg(column);
        params << p << prefix;
    }
    sql += QStringLiteral(" order by id desc");

    QSqlQuery query = Sql::exec(db, sql, params);
    qint64 last = 0;
    while (query.next()) {
        const QString number = query.value(0).toString().mid(p);
        if (!number.isEmpty() && allDigits(number)) {
            last = number.toLongLong();
            break;
        }
    }
    return prefix + QString::number(last + 1).rightJustified(n, u'0');
}

} // namespace MasterCodes
