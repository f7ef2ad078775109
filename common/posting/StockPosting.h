#pragma once

#include "StockLocks.h"
#include "common/text/Decimal.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <optional>

// Posting of document lines into the stock of a warehouse (NowDepot) at moving-average cost, with
// one row of the stock movement journal (JXCMX) per line.
//
// Receipts (purchase, other receipt) add quantity and value and make the unit cost their average;
// every other move changes the quantity and revalues the stock at the unit cost it already has.
// Both programs post through this class; the till's variant is an option.

enum class StockMove {
    Purchase,      // 采购: receipts and, with negative quantity and amount, purchase returns
    Sale,          // 销售: issues and, with negative quantity, sales returns
    TransferIn,    // 调入
    TransferOut,   // 调出
    StocktakeGain, // 盘盈
    StocktakeLoss, // 盘亏
    OtherReceipt,  // 其它入库
    OtherIssue,    // 其它出库
};

// The journal's FLB of a move.
QString journalKind(StockMove move);

// One line as the audit passes it; the caller gives the signs:
//   purchase receipt or return   Purchase      line FSL (negative on a return), FDJ, FJE
//   sales issue or return        Sale          line FSL (negative on a return), FDJ = sales price, FJE
//                                              (only goods of the stock category root "01")
//   transfer, first every line   TransferOut   -FSL, FDJ, -FJE, the source warehouse
//             then every line    TransferIn    FSL, FDJ, FJE, the target warehouse
//   stocktake                    StocktakeGain when FSL > 0, else StocktakeLoss; FSL signed, FDJ, FJE
//   other receipt                OtherReceipt  FSL, FDJ, FJE
//   other issue                  OtherIssue    -FSL, FDJ, FJE (not negated)
struct StockLine
{
    StockMove move = StockMove::Purchase;
    QString goodsCode;
    QString goodsName; // for the refusal message
    QString warehouse;
    Decimal quantity;
    Decimal unitPrice;
    Decimal amount;
};

struct StockPostingOptions
{
    // The setting CG_FuKuCun read through refusesNegativeStock().
    bool refuseNegativeStock = true;
    // The journal's UserName.
    QString operatorName;
    // The journal's FDate; empty: the server's time, read once per posting object.
    std::optional<QDateTime> journalTime;
    // A sale that finds no stock row creates one valued at the sales price (the stock summary
    // relies on that); the till's variant leaves the new row's cost at 0.
    bool saleCreatesRowAtPrice = true;
};

// Whether the text of the setting CG_FuKuCun refuses negative stock (empty counts as "开启").
bool refusesNegativeStock(const QString &settingText);

class StockStatements;

// Posts lines on one connection inside the caller's transaction (it never begins or ends one and
// refuses to run outside one). The stock row is locked while it is read, so two workstations
// posting the same goods and warehouse at once never lose an update; a posting of several lines
// locks all their rows first (lockInOrder), so that two postings meeting on the same goods in
// other orders wait for each other rather than deadlock.
//
// post() throws PostingRefused when the rules refuse a line (stock would go negative, the goods
// code names no goods) and DbError when a statement fails; the caller then rolls back.
class StockPosting
{
public:
    StockPosting(QSqlDatabase db, StockPostingOptions options = {});
    ~StockPosting();

    StockPosting(const StockPosting &) = delete;
    StockPosting &operator=(const StockPosting &) = delete;

    // Locks, before the first post, every row the lines will write (see StockLocks): the goods
    // rows whose cost a receipt sets, then the stock rows. A stock row that does not exist yet is
    // created empty here and takes its first line as a new row would.
    void lockInOrder(const QList<StockLine> &lines);
    // Writes the journal rows of exactly the lines that are then posted, in their order, before
    // their stock rows are locked (a till's bill, whose rows the other tills wait on); post() then
    // writes none of its own. A refused line leaves them to the caller's rollback like the rest.
    void writeJournalFirst(const QList<StockLine> &lines);
    // Posts one line: its row is read (unless lockInOrder read it), written and journalled with
    // statements of its own.
    void post(const StockLine &line);
    // Posts the lines in their order with the same results as post() one by one, in a few
    // statements whatever their number: the rows are locked and read once (lockInOrder), the lines
    // applied to them in memory (the same goods on several lines in line order), then the stock
    // rows, the goods' costs and the journal written each in one statement. A refused line writes
    // nothing. Use it instead of post(), not beside it.
    void postAll(const QList<StockLine> &lines);

private:
    QVariantList journalRow(const StockLine &line);
    QDateTime journalTime();

    QSqlDatabase m_db;
    StockPostingOptions m_options;
    std::unique_ptr<StockStatements> m_statements;
    QSet<StockKey> m_createdEmpty; // rows lockInOrder created that no line has posted into yet
    bool m_journalWritten = false;
    // The stock rows as lockInOrder read them, each taken by the first line that posts into it.
    QHash<StockKey, LockedStockRow> m_lockedRows;
};
