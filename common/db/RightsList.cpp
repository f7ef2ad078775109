/*
 * Converts between lists of names and the quoted, comma-joined rights text. Quotes are doubled on
 * the way out and undone on the way in.
 */
#include "RightsList.h"

#include <QRegularExpression>

namespace RightsList {

QString join(const QStringList &names)
{
    QStringList entries;
    for (const QString &name : names) {
        const QString trimmed = name.trimmed();
        if (!trimmed.isEmpty())
            entries << u'\'' + QString(trimmed).replace(u'\'', QStringLiteral("''")) + u'\'';
    }
    return entries.join(u',');
}

QStringList split(const QString &text)
{
    // Matches a quote, then any run of non-quotes or doubled quotes, then a quote. For example,
    // "'A''B','C'" yields A'B and C.
    static const QRegularExpression quoted(QStringLiteral("'((?:[^']|'')*)'"));
    QStringList names;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1).replace(QStringLiteral("''"), QStringLiteral("'")).trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

} // namespace RightsList
