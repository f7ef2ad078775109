#pragma once

#include <QString>
#include <QStringList>

// The list form of warehouse rights and module rights: each name in single quotes, a quote inside
// a name doubled as in SQL literals, the names joined with "," ('01','A''B'). Written and read by
// this one rule, a warehouse number holding quotes or commas reads back as itself and never as
// other numbers. Names are trimmed; an empty name is no entry. (Module names hold no quotes, so
// their test for the quoted name, which also finds them in lists written without commas, agrees.)
namespace RightsList {

QString join(const QStringList &names);
// The names of the quoted entries, in order; text outside the quotes is passed over.
QStringList split(const QString &text);

} // namespace RightsList
