#pragma once

#include "common/db/ListQuery.h"

#include <QString>

class SqlDialect;

// The goods list of the catalogue and the goods picker.
struct GoodsFilter
{
    QString keyword;          // trimmed; code, mnemonic or name contains it, or the bar code is it
    bool showStopped = false; // "显示停用商品"
    bool stockOnly = false;   // the purchase page's picker: categories under "01"
    QString category = {};    // a category click: codes starting with it
};
ListQuery goodsQuery(const SqlDialect &dialect, const GoodsFilter &filter);
// One goods item by its code, for the pickers' direct choice and the alarm's editor.
ListQuery goodsByCode(const QString &code);

// Staff, never the built-in administrator.
ListQuery staffQuery(const SqlDialect &dialect, const QString &keyword);
ListQuery staffOfDepartment(const QString &departmentCode);

// Trading units. The first load of each page lists its own kind; the keyword query of the
// client page lists every unit that matches, and the refresh lists all units.
ListQuery clientsOnShow();
ListQuery clientsQuery(const SqlDialect &dialect, const QString &keyword);
ListQuery providersOnShow();
ListQuery providersQuery(const SqlDialect &dialect, const QString &keyword);
// The partners of a document's picker opened on the text of its partner box: the number is the
// text, or the mnemonic or name contains it; always within the partner's kind.
ListQuery clientsMatching(const SqlDialect &dialect, const QString &text);
ListQuery providersMatching(const SqlDialect &dialect, const QString &text);
ListQuery allUnits(const QString &view);
