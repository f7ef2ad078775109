#include "CodeKeys.h"

#include "Sql.h"
#include "SqlDialect.h"

namespace CodeKeys {

QString fold(QStringView code)
{
    QString key = code.toString();
    for (QChar &c : key) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return key;
}

int length(QStringView text)
{
    return int(text.toUcs4().size());
}

QString keyOf(const SqlDialect &dialect, const QString &column)
{
    // Under a locale such as en_US.UTF-8 PostgreSQL's upper() would fold every letter and its
    // comparisons would follow the language; the "C" collation keeps both to plain code points.
    return dialect.isPostgres() ? QStringLiteral("upper(%1 collate \"C\")").arg(column)
                                : QStringLiteral("upper(%1)").arg(column);
}

QString indexColumns(const SqlDialect &dialect, const QString &column)
{
    return QStringLiteral("length(%1), %2").arg(column, keyOf(dialect, column));
}

bool taken(QSqlDatabase db, const QString &table, const QString &column, const QString &code, const QVariant &exceptId)
{
    Sql::requireIdentifier(table);
    Sql::requireIdentifier(column);
    QString sql = QStringLiteral("select 1 from %1 where length(%2)=? and %3=?")
                      .arg(table, column, keyOf(SqlDialect::of(db), column));
    QVariantList params{length(code), fold(code)};
    if (exceptId.isValid() && !exceptId.isNull()) {
        sql += QStringLiteral(" and id<>?");
        params << exceptId;
    }
    return !Sql::scalar(db, sql + QStringLiteral(" limit 1"), params).isNull();
}

} // namespace CodeKeys
