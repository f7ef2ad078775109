#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringView>
#include <QVariant>

class SqlDialect;

// Codes and document numbers as keys. A shop reads "a1" and "A1" as one code, so keys are told
// apart without regard to the case of the ASCII letters; every other character, accented,
// Greek or full-width letters included, is kept as it is. Both engines fold exactly so
// (SQLite's upper(), PostgreSQL's upper() under the "C" collation), whatever the server's locale.
namespace CodeKeys {

// The key of a code as the database computes it: "a1" -> "A1".
QString fold(QStringView code);

// Characters as SQL's length() and substr() count them: code points, not UTF-16 units.
int length(QStringView text);

// SQL of the key of `column` (or of a column expression). Keys compare by code point.
QString keyOf(const SqlDialect &dialect, const QString &column);

// The columns of the case-blind index on `column`: its length, then its key. One code has one
// length in every letter case, so the index is unique where the key is; with the length first,
// numbering reaches the highest number of each length of a stem in one step.
QString indexColumns(const SqlDialect &dialect, const QString &column);

// Whether a row of `table` other than the one with id `exceptId` (when given) holds `code`
// in `column`, in any letter case. The case-blind index answers it.
bool taken(QSqlDatabase db, const QString &table, const QString &column, const QString &code,
           const QVariant &exceptId = {});

} // namespace CodeKeys
