#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Schema step 4: codes and document numbers become keys without regard to letter case. Every
// such column gets an index on its length and case-blind key (CodeKeys::indexColumns), unique
// where the plain index was; the plain index stays for the look-ups that match a code exactly.
namespace CaseBlindKeys {

struct Key
{
    QString table;
    QString column;
    bool unique;  // receipts and payments write several rows per document number
};

// The columns as the step made them.
const QList<Key> &keys();
QString indexName(const Key &key);

// Creates the indexes; throws DbError, naming the codes, when rows already hold one code in two
// letter cases: which of them documents mean cannot be decided here. The caller owns the
// transaction.
void create(QSqlDatabase db);

} // namespace CaseBlindKeys
