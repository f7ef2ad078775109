/*
 * Splits a schema source into the statements of one engine. Lines are trimmed. Marker lines switch
 * whether the following lines count, and comment and blank lines are dropped. Type tokens are
 * replaced with the dialect's column types, and lines are joined with newlines until one ends in a
 * semicolon.
 */
#include "SchemaScript.h"

#include "DbError.h"

#include <QRegularExpression>

namespace SchemaScript {

namespace {

bool blockApplies(const QString &marker, const SqlDialect &dialect)
{
    if (marker == QLatin1String("@all"))
        return true;
    // A marker for another engine, or one not recognised, turns lines off until the next marker.
    return marker == QLatin1String("@") + dialect.name();
}

QString replaceTokens(const QString &line, const SqlDialect &dialect)
{
    // The captured token keeps its percent sign. For example, "amount %m not null" becomes "amount
    // " + columnType("%m") + " not null".
    static const QRegularExpression token(QStringLiteral("%[a-z]+\\b"));
    QString out;
    qsizetype last = 0;
    for (auto it = token.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        const QString type = dialect.columnType(m.captured());
        // An unknown token throws rather than leaving a percent token in the SQL.
        if (type.isEmpty())
            throw DbError(QStringLiteral("unknown column type ") + m.captured() + QStringLiteral(" in: ") + line);
        out += line.mid(last, m.capturedStart() - last) + type;
        last = m.capturedEnd();
    }
    return out + line.mid(last);
}

} // namespace

QStringList statements(const QString &source, const SqlDialect &dialect)
{
    QStringList result;
    QString current;
    bool active = true;
    for (QString line : source.split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(QLatin1String("-- @"))) {
            // mid(3) drops the "-- ", so "-- @sqlite" yields "@sqlite".
            active = blockApplies(line.mid(3).trimmed(), dialect);
            continue;
        }
        if (!active || line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        current += replaceTokens(line, dialect);
        // Only a semicolon that ends the trimmed line ends a statement; one inside a line stays in
        // the text.
        if (current.endsWith(u';')) {
            current.chop(1);
            result << current.trimmed();
            current.clear();
        } else {
            current += u'\n';
        }
    }
    // A last statement without a semicolon is still returned.
    if (!current.trimmed().isEmpty())
        result << current.trimmed();
    return result;
}

} // namespace SchemaScript
