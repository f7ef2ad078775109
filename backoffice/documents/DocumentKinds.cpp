/*
 * Builds, once, the eight kinds of stock document the window and its rules work from, and hands
 * them out by page. Each kind is filled field by field in the same order as DocPage, because
 * lookup is by position and not by searching. A final pass derives every kind's header, lines and
 * view table names from one base name. The list lives for the program's life, so callers may keep
 * the references they get.
 */
#include "DocumentKinds.h"

#include "StockPick.h"
#include "backoffice/masterdata/PickCaller.h"

namespace {

const QString NoWarehouse = QStringLiteral("仓库不能为空！请选择！");

// The kinds are appended in DocPage order, Purchase to OtherIssue. documentKind indexes by that
// order, so inserting or reordering a block here moves every page onto another kind.
QList<DocumentKind> makeKinds()
{
    QList<DocumentKind> kinds;
    DocumentKind k;

    // Resetting to a value-initialized kind keeps the previous block's captions, return prefix,
    // pickers or required fields from carrying over. It also puts typeTiming back to EverySave.
    k = {};
    k.page = DocPage::Purchase;
    k.pageName = QStringLiteral("CG_GoDepot");
    k.prefix = QStringLiteral("CG");
    k.returnPrefix = QStringLiteral("CT");
    k.typeText = QStringLiteral("采购入库");
    k.returnTypeText = QStringLiteral("采购退货");
    k.required = {{QStringLiteral("FDepot"), NoWarehouse}};
    k.receiptCaption = QStringLiteral("采 购 入 库");
    k.returnCaption = QStringLiteral("采 购 退 货");
    k.goodsPickCaller = PickCallers::Purchase;
    kinds << k;

    k = {};
    k.page = DocPage::Sales;
    k.pageName = QStringLiteral("SS_OutDepot");
    // Only Sales names its header table. The loop below then takes its base from this name rather
    // than from pageName.
    k.headerTable = QStringLiteral("XS_OutDepot_M");
    k.prefix = QStringLiteral("XS");
    k.returnPrefix = QStringLiteral("XT");
    k.typeText = QStringLiteral("销售出库");
    k.returnTypeText = QStringLiteral("销售退货");
    k.required = {{QStringLiteral("FDepotNO"), NoWarehouse}};
    k.receiptCaption = QStringLiteral("销 售 出 库");
    k.returnCaption = QStringLiteral("销 售 退 货");
    k.stockPickCaller = NowDepotCallers::Sales;
    k.stockWarehouseColumn = QStringLiteral("FDepotNO");
    kinds << k;

    k = {};
    k.page = DocPage::Transfer;
    k.pageName = QStringLiteral("TiaoDepot");
    k.prefix = QStringLiteral("TD");
    // Both warehouses are checked at every save in list order, so a missing source warehouse is
    // reported before a missing destination.
    k.required = {{QStringLiteral("YDepotNo"), QStringLiteral("调出仓库不能为空！请选择！")},
                  {QStringLiteral("MDepotNo"), QStringLiteral("调入仓库不能为空！请选择！")}};
    k.stockPickCaller = NowDepotCallers::Transfer;
    k.stockWarehouseColumn = QStringLiteral("YDepotNo");
    kinds << k;

    k = {};
    k.page = DocPage::Stocktake;
    k.pageName = QStringLiteral("PanDepot");
    k.prefix = QStringLiteral("PD");
    k.required = {{QStringLiteral("FDepotNO"), NoWarehouse}};
    k.stockPickCaller = NowDepotCallers::Stocktake;
    k.stockWarehouseColumn = QStringLiteral("FDepotNO");
    kinds << k;

    k = {};
    k.page = DocPage::PriceAdjustment;
    k.pageName = QStringLiteral("TiaoJia");
    k.prefix = QStringLiteral("TJ");
    k.goodsPickCaller = PickCallers::PriceAdjustment;
    kinds << k;

    k = {};
    k.page = DocPage::DirectShip;
    k.pageName = QStringLiteral("TiaoXiao");
    k.prefix = QStringLiteral("TX");
    k.returnPrefix = QStringLiteral("TT");
    k.typeText = QStringLiteral("调货销售");
    k.returnTypeText = QStringLiteral("调货销售退货");
    // Here the kind text and checks belong only to the save that numbers the document.
    k.typeTiming = HeaderRuleTiming::Numbering;
    k.required = {{QStringLiteral("FDepot"), NoWarehouse},
                  {QStringLiteral("FProvider"), QStringLiteral("供货商不能为空！")},
                  {QStringLiteral("FClientNO"), QStringLiteral("客户不能为空！")}};
    k.receiptCaption = QStringLiteral("调货销售单");
    k.returnCaption = QStringLiteral("调货销售退单");
    k.goodsPickCaller = PickCallers::DirectShip;
    kinds << k;

    k = {};
    k.page = DocPage::OtherReceipt;
    k.pageName = QStringLiteral("QT_GoDepot");
    k.prefix = QStringLiteral("QG");
    k.required = {{QStringLiteral("FDepotNO"), NoWarehouse}};
    k.goodsPickCaller = PickCallers::OtherReceipt;
    k.dictionaryList = QStringLiteral("入库类别");
    kinds << k;

    k = {};
    k.page = DocPage::OtherIssue;
    k.pageName = QStringLiteral("QT_OutDepot");
    k.prefix = QStringLiteral("QO");
    k.required = {{QStringLiteral("FDepotNO"), NoWarehouse}};
    k.dictionaryList = QStringLiteral("出库类别");
    k.stockPickCaller = NowDepotCallers::OtherIssue;
    k.stockWarehouseColumn = QStringLiteral("FDepotNO");
    kinds << k;

    // Example: Purchase has no headerTable, so its base is "CG_GoDepot", giving CG_GoDepot_M, _D
    // and _DV. Sales has "XS_OutDepot_M"; chopped(2) drops "_M" and the base becomes
    // "XS_OutDepot".
    for (DocumentKind &kind : kinds) {
        const QString base = kind.headerTable.isEmpty() ? kind.pageName : kind.headerTable.chopped(2);
        kind.headerTable = base + QStringLiteral("_M");
        kind.linesTable = base + QStringLiteral("_D");
        kind.lineView = base + QStringLiteral("_DV");
    }
    return kinds;
}

} // namespace

const QList<DocumentKind> &documentKinds()
{
    // A function-local static is built on the first call only, and C++ makes that first
    // construction happen once even across threads.
    static const QList<DocumentKind> kinds = makeKinds();
    return kinds;
}

const DocumentKind &documentKind(DocPage page)
{
    return documentKinds().at(int(page));
}
