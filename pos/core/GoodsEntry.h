#pragma once

#include "common/db/StatementCache.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// The goods a typed or scanned text names at the till: goods whose code or bar code is the text,
// also when they are disabled, and goods in use whose mnemonic contains it.
namespace GoodsEntry {

struct Found
{
    int rows = 0;      // 0, 1, or 2 for "more than one"
    QSqlRecord goods;  // the goods row when exactly one was found
};

// The statements are prepared once in `statements`, which belongs to `db`.
Found find(StatementCache &statements, QSqlDatabase db, const QString &text);

} // namespace GoodsEntry
