/*
 * Builds, once, the finder's description of each document page: captions, search conditions,
 * warehouse columns and the columns of its header and line lists with their lookups and footers.
 * makeKinds appends the kinds in DocPage order and finderKind indexes the list by the page's
 * numeric value, so a new page needs its kind at the same position. Line columns are filled for
 * every kind after all headers are set. The sales tender table is a separate fixed list.
 */
#include "FinderKinds.h"

namespace {

using C = FinderCondition;
using F = FinderColumn::Footer;
using L = FinderLookUp;

// A plain column: no lookup and no footer unless given.
FinderColumn col(const char *field, const QString &caption, L lookUp = L::None, F footer = F::None)
{
    return {QString::fromLatin1(field), caption, lookUp, footer};
}

// An amount column totalled in the footer.
FinderColumn sum(const char *field, const QString &caption)
{
    return col(field, caption, L::None, F::Sum);
}

// Every header list starts with the number and the date under the count of documents.
QList<FinderColumn> numberAndDate()
{
    // The number column's footer is a fixed label and the date column's footer the document count,
    // so the two read as one label and its value.
    return {{QStringLiteral("DH"), QStringLiteral("单号"), L::None, F::Text, QStringLiteral("单据数量：")},
            col("FDate", QStringLiteral("日期"), L::None, F::Count)};
}

// Columns shared by several pages; responsible-person codes are looked up among staff.
const FinderColumn Responsible = col("FFZR", QStringLiteral("负责人"), L::Staff);
const FinderColumn Operator = col("FCZY", QStringLiteral("操作员"));
const FinderColumn Memo = col("FMemo", QStringLiteral("备注"));
const FinderColumn Audited = col("isFlag", QStringLiteral("审核"));

QList<FinderColumn> lineColumns(DocPage page)
{
    // Every line list starts with code, name, spec and unit, the record-count label and count
    // under code and name, and ends with the summed amount and the memo.
    QList<FinderColumn> columns = {
        {QStringLiteral("Fincode"), QStringLiteral("编号"), L::None, F::Text, QStringLiteral("记录数：")},
        col("FName", QStringLiteral("名称"), L::None, F::Count), col("FGuge", QStringLiteral("规格型号")),
        col("FUnit", QStringLiteral("单位"))};
    // Stocktake, price adjustment and direct shipping have their own quantity and price columns;
    // purchase, sales, transfer and the other receipt and issue pages share the default pair.
    switch (page) {
    case DocPage::Stocktake:
        columns << col("FSL", QStringLiteral("盈亏数量")) << col("FDJ", QStringLiteral("单价"));
        break;
    case DocPage::PriceAdjustment:
        columns << col("FSL", QStringLiteral("库存数量")) << col("FYDJ", QStringLiteral("原加权单价"))
                << col("FXDJ", QStringLiteral("现加权单价"));
        break;
    case DocPage::DirectShip:
        columns << col("FSL", QStringLiteral("数量")) << col("FJJ", QStringLiteral("成本价"))
                << col("FCBJE", QStringLiteral("成本金额")) << col("FDJ", QStringLiteral("单价"));
        break;
    default:
        columns << col("FSL", QStringLiteral("数量")) << col("FDJ", QStringLiteral("单价"));
    }
    columns << sum("FJE", QStringLiteral("金额")) << Memo;
    return columns;
}

QList<FinderKind> makeKinds()
{
    // The warehouse caption shared by the purchase, sales and other receipt and issue lists;
    // transfer, stocktake and direct shipping use their own.
    const QString warehouseName = QStringLiteral("仓库名称");
    QList<FinderKind> kinds;
    // One kind is reused for each page and reset with {} first, so no field of the previous page
    // carries over.
    FinderKind k;

    k = {};
    k.page = DocPage::Purchase;
    k.caption = QStringLiteral("采购管理-【采购入库查询】");
    k.returnCaption = QStringLiteral("采购管理-【采购退货查询】");
    k.receiptWord = QStringLiteral("采购入库");
    // Purchase searches by warehouse, provider, responsible person and operator; its header list
    // sums the payable, discount, paid amount and each tender.
    k.conditions = {C::Warehouse, C::Provider, C::Responsible, C::Operator};
    k.warehouseColumns = {QStringLiteral("FDepot")};
    k.headerColumns = numberAndDate();
    k.headerColumns << col("FDepot", warehouseName, L::Warehouse) << col("FProVider", QStringLiteral("供应商"), L::Provider)
                    << Responsible << Operator << sum("FYFJE", QStringLiteral("应付金额"))
                    << sum("FYHJE", QStringLiteral("优惠金额")) << sum("FJE", QStringLiteral("实付金额"))
                    << sum("FK_JE", QStringLiteral("现金")) << sum("XY_JE", QStringLiteral("银行卡"))
                    << sum("PJ_JE", QStringLiteral("票券")) << sum("QT_JE", QStringLiteral("其它"))
                    << sum("GZ_JE", QStringLiteral("挂账金额")) << Audited;
    kinds << k;

    k = {};
    k.page = DocPage::Sales;
    k.caption = QStringLiteral("销售管理-【销售出库查询】");
    k.returnCaption = QStringLiteral("销售管理-【销售退货查询】");
    k.receiptWord = QStringLiteral("销售出库");
    k.conditions = {C::Warehouse, C::Client, C::Responsible, C::Operator};
    k.warehouseColumns = {QStringLiteral("FDepotNo")};
    k.headerColumns = numberAndDate();
    // Sales clients are looked up with AllClients, while direct shipping uses Client.
    k.headerColumns << col("FDepotNO", warehouseName, L::Warehouse) << col("FClientNO", QStringLiteral("客户名称"), L::AllClients)
                    << sum("YS_JE", QStringLiteral("应收金额")) << sum("FJE", QStringLiteral("实收金额"))
                    << sum("XJ_JE", QStringLiteral("现金")) << sum("CZ_JE", QStringLiteral("储值卡"))
                    << sum("XY_JE", QStringLiteral("银行卡")) << sum("PJ_JE", QStringLiteral("票券"))
                    << sum("QT_JE", QStringLiteral("其它")) << sum("GZ_JE", QStringLiteral("挂账金额")) << Responsible
                    << Operator << Audited;
    kinds << k;

    k = {};
    k.page = DocPage::Transfer;
    k.caption = QStringLiteral("仓库管理-【仓库调拨查询】");
    k.conditions = {C::Warehouse, C::TargetWarehouse, C::Responsible, C::Operator};
    // Transfer has two warehouse columns, outgoing and incoming, and adds the TargetWarehouse
    // condition.
    k.warehouseColumns = {QStringLiteral("YDepotNo"), QStringLiteral("MDepotNo")};
    k.headerColumns = numberAndDate();
    k.headerColumns << col("YDepotNo", QStringLiteral("调出仓库"), L::Warehouse)
                    << col("MDepotNo", QStringLiteral("调入仓库"), L::Warehouse) << Responsible << Operator << Memo
                    << Audited;
    kinds << k;

    k = {};
    k.page = DocPage::Stocktake;
    k.caption = QStringLiteral("仓库管理-【仓库盘点查询】");
    k.conditions = {C::Warehouse, C::Responsible, C::Operator};
    k.warehouseColumns = {QStringLiteral("FDepotNo")};
    k.headerColumns = numberAndDate();
    k.headerColumns << col("FDepotNO", QStringLiteral("仓库"), L::Warehouse) << Responsible << Operator << Memo << Audited;
    kinds << k;

    k = {};
    k.page = DocPage::PriceAdjustment;
    k.caption = QStringLiteral("仓库管理-【存货调价查询】");
    // Price adjustment has no warehouse condition or warehouse columns, only the person and
    // operator conditions.
    k.conditions = {C::Responsible, C::Operator};
    k.headerColumns = numberAndDate();
    k.headerColumns << Responsible << Operator << Memo << Audited;
    kinds << k;

    k = {};
    k.page = DocPage::DirectShip;
    k.caption = QStringLiteral("销售管理-【调货销售查询】");
    k.returnCaption = QStringLiteral("销售管理-【调货销售退单查询】");
    // Only direct shipping sets a return word; purchase and sales set a return caption alone.
    k.returnWord = QStringLiteral("退");
    k.conditions = {C::Warehouse, C::Provider, C::Client, C::Responsible, C::Operator};
    k.warehouseColumns = {QStringLiteral("FDepot")};
    k.headerColumns = numberAndDate();
    k.headerColumns << col("FDepot", QStringLiteral("仓库"), L::Warehouse)
                    << col("FProVider", QStringLiteral("供应商"), L::Provider)
                    << col("FClientNo", QStringLiteral("客户名称"), L::Client)
                    << sum("FKJinE", QStringLiteral("付款金额")) << sum("FKJZJE", QStringLiteral("应付金额"))
                    << sum("SKJinE", QStringLiteral("收款金额")) << sum("SKJZJE", QStringLiteral("应收金额"))
                    << Responsible << Operator << Audited;
    kinds << k;

    // The other receipt and issue pages share every setting but their caption.
    for (DocPage page : {DocPage::OtherReceipt, DocPage::OtherIssue}) {
        k = {};
        k.page = page;
        k.caption = page == DocPage::OtherReceipt ? QStringLiteral("仓库管理-【其它入库查询】")
                                                  : QStringLiteral("库存管理-【其它出库查询】");
        k.conditions = {C::Warehouse, C::Department, C::Responsible, C::Operator};
        k.warehouseColumns = {QStringLiteral("FDepotNo")};
        k.headerColumns = numberAndDate();
        k.headerColumns << col("FDepotNo", warehouseName, L::Warehouse) << col("FBMNo", QStringLiteral("部门"), L::Department)
                        << Responsible << Operator << Audited;
        kinds << k;
    }

    // Line columns are added last, by each kind's page.
    for (FinderKind &kind : kinds)
        kind.lineColumns = lineColumns(kind.page);
    return kinds;
}

} // namespace

const FinderKind &finderKind(DocPage page)
{
    // Built on the first call and kept for the rest of the run; a function-local static is
    // initialised only once, even across threads.
    static const QList<FinderKind> kinds = makeKinds();
    // The index is the page's numeric value, which must match the order the kinds were appended in
    // makeKinds.
    return kinds.at(int(page));
}

QString finderCaption(DocPage page, bool isReturn)
{
    const FinderKind &kind = finderKind(page);
    // A return search falls back to the normal caption on pages with no return caption, such as
    // transfer.
    return isReturn && !kind.returnCaption.isEmpty() ? kind.returnCaption : kind.caption;
}

const QList<TenderColumn> &salesTenderColumns()
{
    // Five tenders in the order the sales header list shows them; each pairs the header amount
    // column with two more column names and a caption, and only cash sets the last flag.
    static const QList<TenderColumn> columns = {
        {QStringLiteral("XJ_JE"), QStringLiteral("SK_XJ"), QStringLiteral("SK_XJXS"), QStringLiteral("现金"), true},
        {QStringLiteral("CZ_JE"), QStringLiteral("SK_CZ"), QStringLiteral("SK_CZXS"), QStringLiteral("储值卡"), false},
        {QStringLiteral("XY_JE"), QStringLiteral("SK_YH"), QStringLiteral("SK_YHXS"), QStringLiteral("银行卡"), false},
        {QStringLiteral("PJ_JE"), QStringLiteral("SK_PJ"), QStringLiteral("SK_PJXS"), QStringLiteral("票券"), false},
        {QStringLiteral("QT_JE"), QStringLiteral("SK_QT"), QStringLiteral("SK_QTXS"), QStringLiteral("其它"), false},
    };
    return columns;
}
