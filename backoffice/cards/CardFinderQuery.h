#pragma once

#include "backoffice/masterdata/GoodsFilter.h"
#include "common/text/Decimal.h"

#include <QDate>
#include <QString>

class SqlDialect;

// The lists of the card document finder. Every typed value is bound; a name or mobile typed
// matches literally, "%" and "_" included.
namespace CardFinderQuery {

// The finder's pages, in notebook order.
enum class Page { Recharges = 0, Points = 1, TopUps = 2, Consumptions = 3, CountBalances = 4 };

// "审核状态": "全部", "已审核", "未审核".
enum class AuditState { All, Audited, Open };

// What the clerk chose on one of the document pages. Empty texts are no condition; the operator
// is "全部" when empty.
struct DocumentConditions
{
    QDate from;
    QDate to;
    AuditState audit = AuditState::All;
    QString card;         // recharges and points: the card's number or inner code; documents: the number stored
    QString memberName;   // recharges and points only
    QString operatorName;
};

// The documents of a page dated from the first day to the end of the last, whatever time of day
// a row carries (the till stamps its movements with the time).
ListQuery documents(const SqlDialect &dialect, Page page, const DocumentConditions &conditions);

// The lines of the document listed, bound to ":DH".
QString linesSql(Page page);

// The count-balance page's conditions; the card type is "全部" when empty.
struct CountCardConditions
{
    QString cardType;
    QString card; // number or inner code
    QString memberName;
    QString mobile;
};

// Enabled cards with counts on.
ListQuery countCards(const SqlDialect &dialect, const CountCardConditions &conditions);

// The balances of the card listed, bound to ":CardNo".
QString balancesSql();

// A count balance picked for a count consumption: the item, the goods' cost, the average price
// the counts were bought at, and the counts left.
struct CountBalance
{
    QString code;
    Decimal cost;
    Decimal price;
    Decimal left;
};

} // namespace CardFinderQuery
