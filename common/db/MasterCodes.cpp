#include "MasterCodes.h"

#include "CodeKeys.h"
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

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// The number part of the newest code of the shape, 0 when there is none. Codes are read from the
// newest row down, a page at a time, and the first of the right shape ends the walk: a filter in
// SQL would let the engine read every code of that length through the case-blind index instead.
qint64 newestNumber(QSqlDatabase db, const QString &table, const QString &column, int digits, const QString &prefix)
{
    const QString key = CodeKeys::fold(prefix);
    const int width = CodeKeys::length(prefix) + digits;
    QVariant below;
    for (int page = 16;; page = qMin(2 * page, 1024)) {
        const QString sql = QStringLiteral("select id, %1 from %2 %3 order by id desc limit %4")
                                .arg(column, table, below.isNull() ? QString() : QStringLiteral("where id<?"))
                                .arg(page);
        QSqlQuery rows = Sql::exec(db, sql, below.isNull() ? QVariantList() : QVariantList{below});
        int read = 0;
        for (; rows.next(); ++read) {
            below = rows.value(0);
            const QString code = rows.value(1).toString();
            // Folding keeps every UTF-16 unit in place, so the number starts where the key ends.
            const QStringView number = QStringView(code).mid(key.size());
            if (CodeKeys::length(code) == width && CodeKeys::fold(code).startsWith(key) && allDigits(number))
                return number.toLongLong();
        }
        if (read < page)
            return 0;
    }
}

} // namespace

QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &digitsText,
             const QString &prefix)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    const int n = digitCount(digitsText);
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("code:") + table + u':' + CodeKeys::fold(prefix));

    // The newest code need not be the highest, so the code after it may be held already.
    qint64 number = newestNumber(db, table, column, n, prefix);
    QString code;
    do {
        code = prefix + QString::number(++number).rightJustified(n, u'0');
    } while (CodeKeys::taken(db, table, column, code));
    return code;
}

} // namespace MasterCodes
