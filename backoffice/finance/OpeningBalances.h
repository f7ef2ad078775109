#pragma once

#include "common/db/ListQuery.h"
#include "common/db/WarehouseRights.h"
#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>

class SqlDialect;

// The balances entered before the accounts are opened: the opening stock of each warehouse (the
// stock row, its single "期初" journal row and the goods' cost) and the opening receivables and
// payables of each trading unit (ledger rows of the period "期初"). Every write runs in one
// transaction of its own and refuses once the accounts are opened; a refusal is thrown as
// PostingRefused after the transaction has been rolled back.
namespace OpeningBalances {

inline const QString AccountsOpenedMessage = QStringLiteral("帐套已经启用，不能再录入期初数据！");
inline const QString OpeningPeriod = QStringLiteral("期初");
inline const QString OpeningSlip = QStringLiteral("初");

enum class Ledger { Receivable, Payable };

struct LedgerInfo
{
    QString table;         // ShouKuan / FuKuan
    QString partnerColumn; // FClientNO / FProviderNO
    QString unitTable;     // ClientMsg / ProviderMsg
    QString unitFilter;    // which units of that table trade on this ledger
    QString group;         // FGroup: 应收 / 应付
    QString prefix;        // YS / YF
};
const LedgerInfo &ledgerInfo(Ledger ledger);

// Whether another workstation (or this one) has opened the accounts.
bool accountsOpened(QSqlDatabase db);

// What the stock dialog sends: the typed cost and quantity as text.
struct StockEntry
{
    QString warehouse;
    QString goodsCode;
    QString cost;
    QString quantity;
};

// The typed numbers read as the stock row keeps them; refused (PostingRefused) when one is not a
// number in range or is negative. Empty text reads as 0.
Decimal parseCost(const QString &text);
Decimal parseQuantity(const QString &text);

// Writes the opening stock of one goods item in one warehouse, locking the goods row, then the
// stock row: the stock row's quantity, unit cost and value, the goods' cost, and the warehouse's
// "期初" journal row (made at the server's time when there is none yet), whose quantity is what
// the other journal rows leave to the typed stock, so that the journal keeps adding up to it.
void saveStock(QSqlDatabase db, const StockEntry &entry, const QString &operatorName);

// Adds the missing stock rows of a warehouse for every goods item in use of a stock category,
// each with its zero "期初" journal row, and marks those goods and the warehouse in use. A second
// run adds nothing. Returns how many stock rows it added.
int generateStock(QSqlDatabase db, const QString &warehouse, const QString &operatorName);

// Adds an audited opening row (amount 0) for every unit of the ledger that has no row in it at
// all; `unit` limits that to one unit. Numbers by the ledger's voucher prefix on the workstation
// and period given. Returns how many rows it added.
int generateLedger(QSqlDatabase db, Ledger ledger, const QString &unit, const QString &operatorName,
                   const QString &posId, const QString &period);

// Sets the amount and memo of an opening ledger row; any other row of the ledger is refused.
void saveLedger(QSqlDatabase db, Ledger ledger, qint64 id, const QString &amount, const QString &memo,
                const QString &operatorName);

// The opening stock of a warehouse; the keyword, when given, is found literally in the code,
// short name, name or model.
ListQuery stockQuery(const SqlDialect &dialect, const QString &warehouse, const QString &keyword);
// The opening rows of a ledger, of one unit or (empty) of all.
ListQuery ledgerQuery(Ledger ledger, const QString &unit);

} // namespace OpeningBalances
