#include "DocNumbering.h"

#include "CodeKeys.h"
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

// Decimal digits plus one, however many there are: "0999" -> "1000", "99" -> "100".
QString plusOne(QString digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return u'1' + digits;
}

QString withoutLeadingZeros(const QString &digits)
{
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == u'0')
        ++zeros;
    return digits.mid(zeros);
}

// The highest counter among the stem's numbers by its value, leading zeros dropped; "" when the
// stem has none. Counters that are not all digits are passed over. Among counters of one length
// the highest text is the highest value, and the case-blind index leads with the length: so for
// each length the table holds, one index step gives the stem's highest counter of that length.
QString highestCounter(QSqlDatabase db, const QString &table, const QString &column, const QString &base)
{
    const QString key = CodeKeys::keyOf(SqlDialect::of(db), column);
    const int n = CodeKeys::length(base);
    const QString from = CodeKeys::fold(base);
    const QString sql =
        QStringLiteral("with recursive lengths(n) as ("
                       "select max(length(%1)) from %2 where length(%1)>? "
                       "union all "
                       "select (select max(length(%1)) from %2 where length(%1)>? and length(%1)<lengths.n) "
                       "from lengths where lengths.n is not null) "
                       "select (select substr(%1,?) from %2 where length(%1)=lengths.n and %3>=? and %3<? "
                       "and ltrim(substr(%1,?),'0123456789')='' order by %3 desc limit 1) "
                       "from lengths where lengths.n is not null")
            .arg(column, table, key);
    // The stem followed by a digit: from stem+"0" up to stem+":", the character after "9".
    QSqlQuery counters = Sql::exec(db, sql, {n, n, n + 1, from + u'0', from + u':', n + 1});
    QString highest;
    while (counters.next()) {
        const QString value = withoutLeadingZeros(counters.value(0).toString());
        if (value.size() > highest.size() || (value.size() == highest.size() && value > highest))
            highest = value;
    }
    return highest;
}

} // namespace

QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &prefix,
             const QString &posId, const QString &period)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    const QString base = stem(prefix, posId, period);
    SqlDialect::of(db).lockForTransaction(db, QStringLiteral("docno:") + CodeKeys::fold(base));

    // The highest counter already accounts for the stem's numbers; whatever else the table holds,
    // a number already held is stepped over, never handed out.
    QString counter = highestCounter(db, table, column, base);
    QString number;
    do {
        counter = plusOne(counter);
        number = base + counter.rightJustified(CounterDigits, u'0');
    } while (CodeKeys::taken(db, table, column, number));
    return number;
}

QString next(QSqlDatabase db, const Kind &kind, const QString &posId, const QString &period)
{
    return next(db, kind.table, kind.column, kind.prefix, posId, period);
}

} // namespace DocNumbering
