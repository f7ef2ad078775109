/*
 * Turns dataset rows into plain ReportRow values, and builds sample data to design against.
 * current copies the dataset's current row by field name. all fetches every row and copies each
 * one by column position. sample fills the variables, header, partner and a numbered run of lines
 * with fixed texts.
 */
#include "ReportData.h"

#include "common/db/DataSet.h"

ReportRow::ReportRow(std::initializer_list<std::pair<QString, QString>> fields)
{
    // set lowers each key, so a later pair whose name differs only in case overwrites an earlier
    // one.
    for (const auto &[field, text] : fields)
        set(field, text);
}

ReportRow ReportRow::current(const DataSet &rows)
{
    ReportRow row;
    // An empty dataset gives an empty row, and no field is read.
    if (rows.isEmpty())
        return row;
    for (const QString &field : rows.fieldNames())
        row.set(field, rows.text(field));
    return row;
}

QList<ReportRow> ReportRow::all(DataSet &rows)
{
    QList<ReportRow> result;
    // A dataset that is not open gives an empty list.
    if (!rows.isOpen())
        return result;
    // The rows are fetched before rowCount is read, so reserve and the loop cover the whole
    // dataset.
    rows.fetchAll();
    const QStringList fields = rows.fieldNames();
    result.reserve(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        ReportRow row;
        // Texts are read by row and column index, so fields[c] must name column c in fieldNames
        // order.
        for (int c = 0; c < fields.size(); ++c)
            row.set(fields[c], rows.text(r, c));
        result << row;
    }
    return result;
}

ReportData ReportData::sample(int lineCount)
{
    ReportData data;
    data.variables = {
        {QStringLiteral("单位名称"), QStringLiteral("示例商店")},
        {QStringLiteral("单据名称"), QStringLiteral("销售单")},
        {QStringLiteral("金额大写"), QStringLiteral("壹佰贰拾叁圆肆角伍分")},
        {QStringLiteral("金额小写"), QStringLiteral("123.45")},
        {QStringLiteral("负责人"), QStringLiteral("李四")},
        {QStringLiteral("操作员"), QStringLiteral("张三")},
        {QStringLiteral("页眉"), QStringLiteral("地址：示例路 1 号  电话：0000-0000000")},
        {QStringLiteral("页脚"), QStringLiteral("谢谢惠顾")},
        {QStringLiteral("仓库"), QStringLiteral("总仓")},
    };
    data.header = {{QStringLiteral("DH"), QStringLiteral("XS201008-0001")},
                   {QStringLiteral("FDate"), QStringLiteral("2010-08-18")},
                   {QStringLiteral("FMemo"), QStringLiteral("示例备注")},
                   {QStringLiteral("FJE"), QStringLiteral("123.45")}};
    data.partner = {{QStringLiteral("FNo"), QStringLiteral("C1")},
                    {QStringLiteral("FName"), QStringLiteral("示例客户")},
                    {QStringLiteral("FTel"), QStringLiteral("0000-0000000")},
                    {QStringLiteral("Address"), QStringLiteral("示例路 2 号")}};
    for (int i = 1; i <= lineCount; ++i) {
        data.lines << ReportRow{{QStringLiteral("Fincode"), QStringLiteral("G%1").arg(i)},
                                {QStringLiteral("FName"), QStringLiteral("示例商品%1").arg(i)},
                                {QStringLiteral("FGuGe"), QStringLiteral("500g")},
                                {QStringLiteral("FUnit"), QStringLiteral("袋")},
                                {QStringLiteral("FSL"), QString::number(i)},
                                {QStringLiteral("FDJ"), QStringLiteral("2.5")},
                                {QStringLiteral("FJE"), QString::number(i * 2.5)},
                                {QStringLiteral("FMemo"), QString()}};
    }
    return data;
}
