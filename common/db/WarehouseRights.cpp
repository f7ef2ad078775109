#include "WarehouseRights.h"

#include <QRegularExpression>

namespace {

// A doubled quote inside a quoted number stands for one quote, as in SQL literals.
QStringList quotedCodes(const QString &text)
{
    static const QRegularExpression quoted(QStringLiteral("'((?:[^']|'')*)'"));
    QStringList codes;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString code = it.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'")).trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

QStringList plainCodes(const QString &text)
{
    QStringList codes;
    for (const QString &part : text.split(u',')) {
        const QString code = part.trimmed();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

} // namespace

WarehouseRights WarehouseRights::parse(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed == FullText)
        return fullRights();
    return {false, trimmed.contains(u'\'') ? quotedCodes(trimmed) : plainCodes(trimmed)};
}

QString WarehouseRights::inClause(QVariantList *params) const
{
    if (codes.isEmpty())
        return QStringLiteral("(null)");
    QStringList marks;
    for (const QString &code : codes) {
        marks << QStringLiteral("?");
        params->append(code);
    }
    return u'(' + marks.join(u',') + u')';
}
