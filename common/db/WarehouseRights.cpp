/*
 * Turns stored rights text into a full flag or a list of codes, and those codes into bound
 * placeholders.
 */
#include "WarehouseRights.h"

#include "RightsList.h"

namespace {

// Blank pieces are dropped: " 01, ,02 " gives {"01","02"}.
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
    // Only the exact full-rights text, after trimming, counts as full.
    if (trimmed == FullText)
        return fullRights();
    return {false, trimmed.contains(u'\'') ? RightsList::split(trimmed) : plainCodes(trimmed)};
}

QString WarehouseRights::inClause(QVariantList *params) const
{
    if (codes.isEmpty())
        return QStringLiteral("(null)");
    QStringList marks;
    for (const QString &code : codes) {
        marks << QStringLiteral("?");
        // Values are appended in placeholder order, after whatever `params` already holds.
        params->append(code);
    }
    return u'(' + marks.join(u',') + u')';
}
