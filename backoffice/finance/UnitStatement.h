#pragma once

#include "common/db/ListQuery.h"

#include <QString>

class SqlDialect;

// The receivable/payable statement (应收应付表): per trading unit the sum of all its rows of the
// receivables (ShouKuan) and of the payables (FuKuan), of every period, as exact decimals. A unit
// that is both client and provider is one row with both sums; rows whose unit number is no
// ClientMsg.FNo (member cards, expenses without provider) are left out.
namespace UnitStatement {

struct Filter
{
    QString keyword;            // the unit's number exactly, or a part of its name (literally)
    bool onlyWithBalance = false; // hide units whose two sums are both 0
};

// Columns 单位编号, 单位名称, 应付金额, 应收金额 and 合计 (receivable less payable), in unit number order.
ListQuery query(const SqlDialect &dialect, const Filter &filter);

} // namespace UnitStatement
