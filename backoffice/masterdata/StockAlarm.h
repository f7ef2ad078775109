#pragma once

#include "GoodsFilter.h"

// The stock alarm: stock rows whose quantity lies above the goods' upper limit or below its lower
// limit. A limit left unset (NULL) compares as unknown and never raises the alarm; the list is
// the same for every operator, whatever warehouses they may work in.
namespace StockAlarm {

enum class Kind { All, High, Low }; // "全部", "高库存", "低库存"

QStringList columns();

// The first list of the page: every row outside its limits.
ListQuery onShow();
// "查 询": the radio's rows, narrowed by a keyword in the warehouse, code, name, model
// or category name.
ListQuery query(const SqlDialect &dialect, Kind kind, const QString &keyword);
// A category click: every row outside its limits under the category (radio and keyword aside).
ListQuery ofCategory(const QString &categoryCode);

} // namespace StockAlarm
