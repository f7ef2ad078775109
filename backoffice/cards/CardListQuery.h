#pragma once

#include "backoffice/masterdata/GoodsFilter.h"

#include <QString>

class SqlDialect;

// The queries of the card list window. Every value typed reaches the database bound, and a "%" or
// "_" in a keyword is matched as itself.
namespace CardListQuery {

inline const QString AllTypes = QStringLiteral("全部");

// Card types whose number or name contains the keyword; all of them for an empty keyword.
ListQuery types(const SqlDialect &dialect, const QString &keyword);

struct CardFilter
{
    QString keyword;      // the card's number or inner code, or part of a phone, mobile, identity number or name
    QString typeNo;       // only cards of this type; empty for all types
    bool showDisabled = false; // "显示禁用卡片"; lost cards show either way
};
ListQuery cards(const SqlDialect &dialect, const CardFilter &filter);

// The type number of an item of the "卡类型：" list ("number|name"); empty for "全部".
QString typeNoOfItem(const QString &item);

} // namespace CardListQuery
