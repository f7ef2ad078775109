#pragma once

#include "ReadAlong.h"
#include "common/db/StatementCache.h"
#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>

// The goods a typed or scanned text names at the till: goods whose code or bar code is the text,
// also when they are disabled, and goods in use whose mnemonic contains it. The goods' stock in
// the till's warehouse and the name of their category come with them, so that the line they
// enter needs not ask for either again.
namespace GoodsEntry {

struct Found
{
    int rows = 0;      // 0, 1, or 2 for "more than one"
    QSqlRecord goods;  // the goods row when exactly one was found
    Decimal stock;     // its stock in the warehouse; none held is 0
    QVariant category; // the name of its category (ClsName), null when it has none
    QSqlRecord alongside; // the row of the query read along; its values are null when it had none
};

// Which goods a mnemonic finds: those in use (the keyboard checkout), or also disabled ones,
// which the touch checkout turns away afterwards as its goods list holds none.
enum class Mnemonics { InUse, All };

// The statements are prepared once in `statements`, which belongs to `db`. `alongside`, when
// given, is read in the same round trip as the goods.
Found find(StatementCache &statements, QSqlDatabase db, const QString &text, const QString &warehouse,
           const ReadAlong *alongside = nullptr, Mnemonics mnemonics = Mnemonics::InUse);

} // namespace GoodsEntry
