#include "ReportRights.h"

#include "common/db/ModuleRights.h"

#include <QRegularExpression>
#include <QStringList>
#include <functional>

namespace ReportRights {

namespace {

QString quoted(const QString &name)
{
    return u'\'' + name + u'\'';
}

// The quoted entries of a list, in order; full rights and free text are no list.
QStringList entries(const QString &rights)
{
    static const QRegularExpression entry(QStringLiteral("'[^']*'"));
    QStringList found;
    for (auto it = entry.globalMatch(rights); it.hasNext();)
        found << it.next().captured(0);
    return found;
}

QString rewritten(const QString &rights, const QString &name, const std::function<void(QStringList &, qsizetype)> &change)
{
    if (rights.trimmed() == ModuleRights::Full)
        return rights;
    QStringList list = entries(rights);
    const qsizetype at = list.indexOf(quoted(name));
    if (at < 0)
        return rights;
    change(list, at);
    // An operator left with no entry keeps an empty text, not a missing one.
    return list.isEmpty() ? QStringLiteral("") : list.join(u',');
}

} // namespace

QString replaceEntry(const QString &rights, const QString &from, const QString &to)
{
    return rewritten(rights, from, [&](QStringList &list, qsizetype at) {
        list[at] = quoted(to);
        list.removeDuplicates();
    });
}

QString removeEntry(const QString &rights, const QString &name)
{
    return rewritten(rights, name, [&](QStringList &list, qsizetype) { list.removeAll(quoted(name)); });
}

} // namespace ReportRights
