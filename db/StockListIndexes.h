#pragma once

#include <QSqlDatabase>

// The current-stock lists read the goods in code order and stop at the first screen. Three things
// let them do so on a shop's full catalogue:
// - the goods kept without stock (services, timed items) get a partial index of their own, so the
//   sales list's second half starts at once instead of after reading every goods item;
// - on SQLite, a trigram index of the goods' keyword columns (code, name, mnemonic, model) lets a
//   typed keyword find its few goods without reading the catalogue (PostgreSQL has its trigram
//   indexes already);
// - on SQLite, which plans without statistics until someone runs ANALYZE, statistics describing a
//   shop's shape (many goods, each kept in a few warehouses), so that a list in code order walks
//   the goods' code index and its footer sums walk the warehouse's stock rows. An ANALYZE of the
//   real data replaces them;
// - on PostgreSQL, statistics on the goods' kind (the first two characters of the category), so the
//   server knows the sales list keeps nearly every stock row and reads it in code order.
// The keyword table is Goods_Keywords (rowid = Goods.id), kept by triggers on Goods.
namespace StockListIndexes {

// The caller owns the transaction.
void create(QSqlDatabase db);

} // namespace StockListIndexes
