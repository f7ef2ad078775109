#pragma once

#include <QSqlDatabase>
#include <QStringList>

// The business summary's statement in R_SQL (RName '经营状况表'), one line per row, one statement
// per engine (FEngine 'sqlite' or 'postgres'), each marked as the program's own (isOwn = 1): the
// summary runs no other rows. The statement reads the days from :sDate up to, not including,
// :eDate and returns one row per figure: 项目, 数量 and 金额, exact to four decimals.
//
// Figures of the stock journal: 采购入库 and 销售出库 at the journal's amounts (purchase value, sales
// value), 销售成本 and 销售毛利 at the goods' cost, the stock movements 盘盈, 盘亏, 其它入库 and 其它出库
// at the goods' cost. Figures of the ledgers (audited rows, opening balances left out): 新增应收,
// 收款, 新增应付, 付款, 其它收入 (receivables of other-income vouchers) and 费用支出.
//
// Also the indexes the summary and the receivable/payable statement read through.
namespace BusinessSummarySeeds {

// The lines for the engine named "sqlite" or "postgres".
QStringList statementLines(const QString &engine);

// The caller owns the transaction and has added R_SQL's columns isOwn and FEngine. Replaces the
// program's own rows; other rows stay as they are.
void apply(QSqlDatabase db);

} // namespace BusinessSummarySeeds
