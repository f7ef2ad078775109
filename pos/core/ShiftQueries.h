#pragma once

#include <QString>

class DataSet;

// The bills and the goods sold in the current shift, as the till's shift finder lists them. Every
// value, the shift included, is bound; what a cashier types matches literally (a "%" or "_" is
// that character), and letters match in either case on both engines.
namespace ShiftQueries {

inline const QString AllBills = QStringLiteral("全部");
inline const QString Settled = QStringLiteral("已审核");
inline const QString Open = QStringLiteral("未审核");

struct ListConditions
{
    QString billNo;       // 单号: part of the bill number
    QString operatorName; // 操作员: part of the cashier's name
    QString status;       // 审核状态: Settled, Open, anything else all bills
};

// The shift's bill headers in the order they were opened; the lines follow the current header.
void openList(DataSet &headers, const QString &shift, const ListConditions &conditions);
// The lines of one bill, through the line view, following the headers by bill number.
void followLines(DataSet &lines, DataSet &headers);

struct SummaryConditions
{
    QString billNo; // 单号: part of the bill number
    QString goods;  // 编号/名称/规格型号: part of the code, the name or the specification
};

// The goods totals of the shift's settled bills, by category and goods, in category order.
void openSummary(DataSet &summary, const QString &shift, const SummaryConditions &conditions);

} // namespace ShiftQueries
