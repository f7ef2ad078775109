#pragma once

#include "backoffice/masterdata/GoodsFilter.h"

#include <QList>
#include <QString>

class SqlDialect;
struct GridColumn;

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

// The columns of a list of cards, the type shown by the field given (its number, shown through
// the types' names, or a view's type name). The member's password is no column of a list.
QList<GridColumn> cardColumns(const QString &typeField);

// The type number of an item of the "卡类型：" list ("number|name"); empty for "全部".
QString typeNoOfItem(const QString &item);

} // namespace CardListQuery
