/*
 * Builds the fixed set of document-window page layouts, one JXCPageLayout per DocPage, and returns
 * a reference to the layout for a given page. makeLayouts fills one scratch layout per page from
 * small builders for the parts pages share: header fields, the common start of the header, the
 * memo field, the grid columns and the usual entry row. It appends each finished layout in turn.
 * pageLayout builds that list once, on its first call, as a function-local static and then indexes
 * it by the page's integer value. A page's position in the list must therefore equal int(page).
 */
#include "JXCPageLayout.h"

namespace {

using K = HeaderField::Kind;
using R = LineRole;
using F = LineColumn::Footer;

// Builds a header field with no choices. When no object name is given, it is derived from the
// column: column "FDate" gives "Field_FDate". Fields without a column, such as a Check or Display
// field, pass their own object name so that they are not all named "Field_".
HeaderField field(const QString &caption, const QString &column, K kind, const QString &objectName = {})
{
    return {caption, column, kind, objectName.isEmpty() ? QStringLiteral("Field_") + column : objectName, {}};
}

// Every page's header starts with the read-only serial number and the date. The read-only period
// field follows unless withPeriod is false, which only the other receipt and other issue pages
// pass.
QList<HeaderField> commonStart(bool withPeriod = true)
{
    QList<HeaderField> fields = {field(QStringLiteral("流 水 号："), QStringLiteral("DH"), K::ReadOnly),
                                 field(QStringLiteral("日  期："), QStringLiteral("FDate"), K::Date)};
    if (withPeriod)
        fields << field(QStringLiteral("期    间"), QStringLiteral("QiJian"), K::ReadOnly);
    return fields;
}

// The memo is a Text field bound to FMemo. Its default object name is "Field_FMemo"; the sales
// page passes DBEdit5 and the direct-ship page passes DBEdit20.
HeaderField memo(const QString &objectName = {})
{
    return field(QStringLiteral("备    注"), QStringLiteral("FMemo"), K::Text, objectName);
}

// There are eight grid columns whose positions matter, because namedTotalColumns patches them by
// index. The code column shows totalCaption as its footer text, the name column counts rows, and
// quantity (index 4) and amount are summed.
QList<LineColumn> plainColumns(const QString &totalCaption)
{
    return {{QStringLiteral("Fincode"), QStringLiteral("编号"), F::Text, totalCaption},
            {QStringLiteral("FName"), QStringLiteral("名称"), F::Count, {}},
            {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), F::None, {}},
            {QStringLiteral("FUnit"), QStringLiteral("单位"), F::None, {}},
            {QStringLiteral("FSL"), QStringLiteral("数量"), F::Sum, {}},
            {QStringLiteral("FDJ"), QStringLiteral("单价"), F::None, {}},
            {QStringLiteral("FJE"), QStringLiteral("金额"), F::Sum, {}},
            {QStringLiteral("FMemo"), QStringLiteral("摘要"), F::None, {}}};
}

// The columns of the pages that total quantity and amount under "合    计" beside the name.
QList<LineColumn> namedTotalColumns(const QString &quantityCaption = QStringLiteral("数量"))
{
    // The caption is empty because column 0's footer is switched off on the next line, so its text
    // is never shown.
    QList<LineColumn> columns = plainColumns(QString());
    columns[0].footer = F::None;
    // The whole entry is replaced rather than just its footer, so the row count moves off and the
    // "合    计" text stands under the name.
    columns[1] = {QStringLiteral("FName"), QStringLiteral("名称"), F::Text, QStringLiteral("合    计")};
    // Index 4 is FSL; the stocktake page passes "盈亏数量" here, and the other pages keep "数量".
    columns[4].caption = quantityCaption;
    return columns;
}

// The usual entry row: goods, model, unit, quantity, price, amount, memo.
QList<LineEdit> plainEntry(const QStringList &names, bool priceEnabled)
{
    // names must hold at least seven object names, in role order: goods, spec, unit, quantity,
    // price, amount and memo. The transfer page passes Edit19 at index 3 for quantity and Edit18
    // at index 4 for price. Spec, unit and amount are always disabled, and only quantity, price
    // and memo are saved into a column.
    return {{R::Goods, QStringLiteral("商品"), names[0], {}},
            {R::Spec, QStringLiteral("规格"), names[1], {}, false},
            {R::Unit, QStringLiteral("单位"), names[2], {}, false},
            {R::Quantity, QStringLiteral("数量"), names[3], QStringLiteral("FSL")},
            {R::Price, QStringLiteral("单价"), names[4], QStringLiteral("FDJ"), priceEnabled},
            {R::Amount, QStringLiteral("金额"), names[5], {}, false},
            {R::Memo, QStringLiteral("摘要"), names[6], QStringLiteral("FMemo")}};
}

QList<JXCPageLayout> makeLayouts()
{
    QList<JXCPageLayout> pages;
    // One scratch layout is reused for every page. The `p = {}` before each page resets every
    // member to its default, so settings such as receipt, enterOrder or listOnly from the previous
    // page do not carry over.
    JXCPageLayout p;

    p = {};
    p.page = DocPage::Purchase;
    p.titleLabels = {QStringLiteral("Label56"), QStringLiteral("Label44")};
    p.title = QStringLiteral("采 购 入 库");
    p.detailCaption = QStringLiteral("入库调阅");
    p.flagEdit = QStringLiteral("DBEdit_isFlag0");
    p.grid = QStringLiteral("DBGridEh1");
    p.header = commonStart();
    p.header << field(QStringLiteral("供 应 商"), QStringLiteral("FProvider"), K::Provider, QStringLiteral("DBComboBoxEh1"))
             << field(QStringLiteral("仓    库"), QStringLiteral("FDepot"), K::Warehouse, QStringLiteral("DBComboBoxEh2"))
             << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh3"))
             << memo()
             << field(QStringLiteral("原始单号"), QStringLiteral("FOld_DH"), K::Text)
             << field(QStringLiteral("总 货 款"), QStringLiteral("Fjd_JinE"), K::Number);
    // The purchase row has no amount edit, and the price edit (Edit4) comes before quantity
    // (Edit5) in layout. enterOrder below still walks quantity first, then price, then memo.
    p.lineEdits = {{R::Goods, QStringLiteral("商品"), QStringLiteral("Edit1"), {}},
                   {R::Spec, QStringLiteral("规格"), QStringLiteral("Edit2"), {}, false},
                   {R::Unit, QStringLiteral("单位"), QStringLiteral("Edit3"), {}, false},
                   {R::Price, QStringLiteral("单价"), QStringLiteral("Edit4"), QStringLiteral("FDJ")},
                   {R::Quantity, QStringLiteral("数量"), QStringLiteral("Edit5"), QStringLiteral("FSL")},
                   {R::Memo, QStringLiteral("摘要"), QStringLiteral("Edit6"), QStringLiteral("FMemo")}};
    p.columns = plainColumns(QStringLiteral("品项合计"));
    // This turns on the sign rule that the header describes for pages with returns; the purchase,
    // sales and direct-ship pages set it.
    p.quantityFollowsKind = true;
    // The discount is a pair of fields: a check box of the window's own with no column, followed
    // by a captionless Number field bound to FYHJE that holds the amount.
    p.payment = {field(QStringLiteral("应付金额"), QStringLiteral("FYFJE"), K::ReadOnly),
                 field(QStringLiteral("实付金额"), QStringLiteral("FJE"), K::ReadOnly),
                 field(QStringLiteral("优惠金额"), QString(), K::Check, QStringLiteral("CheckBox_YouHui")),
                 field(QString(), QStringLiteral("FYHJE"), K::Number),
                 field(QStringLiteral("现    金"), QStringLiteral("FK_JE"), K::Number),
                 field(QStringLiteral("记    账"), QStringLiteral("GZ_JE"), K::ReadOnly),
                 field(QStringLiteral("银 行 卡"), QStringLiteral("XY_JE"), K::Number),
                 field(QStringLiteral("票    券"), QStringLiteral("PJ_JE"), K::Number),
                 field(QStringLiteral("其    它"), QStringLiteral("QT_JE"), K::Number)};
    p.auditable = true;
    p.enterOrder = {QStringLiteral("Edit5"), QStringLiteral("Edit4"), QStringLiteral("Edit6")};
    // Enter walks the header from the date through to the goods edit Edit1, which ends the chain.
    p.headerEnterChains = {{"FDate", "FDepot", "FProvider", "FFZR", "FOld_DH", "Fjd_JinE", "FMemo", "Edit1"}};
    // Entries name columns rather than object names: the warehouse and staff combos refuse typed
    // characters and accept only a pick from their lists.
    p.listOnly = {"FDepot", "FFZR"};
    // With this set, Enter in Edit6, the last edit of enterOrder, presses "+" instead of only
    // moving to it.
    p.memoEnterAppends = true;
    pages << p;

    p = {};
    p.page = DocPage::Sales;
    p.titleLabels = {QStringLiteral("Label8"), QStringLiteral("Label7")};
    p.title = QStringLiteral("销 售 出 库");
    p.detailCaption = QStringLiteral("出库调阅");
    p.flagEdit = QStringLiteral("DBEdit_isFlag1");
    p.grid = QStringLiteral("DBGridEh2");
    p.header = commonStart();
    p.header << field(QStringLiteral("客户名称"), QStringLiteral("FClientNO"), K::Client, QStringLiteral("DBComboBoxEh4"))
             << field(QStringLiteral("仓    库"), QStringLiteral("FDepotNO"), K::Warehouse, QStringLiteral("DBComboBoxEh5"))
             << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh6"))
             << memo(QStringLiteral("DBEdit5"));
    // Choices are filled in after field() because the helper always leaves them empty.
    HeaderField type = field(QStringLiteral("单据类型"), QStringLiteral("DJ_Type"), K::Choice, QStringLiteral("DBComboBoxEh7"));
    type.choices = {QStringLiteral("零售单"), QStringLiteral("批发单")};
    p.header << type;
    // The last five edits have no caption and are invisible and disabled. Of these, only the
    // warehouse (FDepotNo) and the cost (FJJ) are saved into line columns; the category, stock row
    // id and stock edits are shown only.
    p.lineEdits = {{R::Goods, QStringLiteral("商品"), QStringLiteral("Edit8"), {}},
                   {R::Spec, QStringLiteral("规格"), QStringLiteral("Edit36"), {}, false},
                   {R::Quantity, QStringLiteral("数量"), QStringLiteral("Edit11"), QStringLiteral("FSL")},
                   {R::Discount, QStringLiteral("折扣%"), QStringLiteral("Edit10"), QStringLiteral("FZK")},
                   {R::ListPrice, QStringLiteral("原价"), QStringLiteral("Edit13"), QStringLiteral("FYSDJ")},
                   {R::Price, QStringLiteral("单价"), QStringLiteral("Edit14"), QStringLiteral("FDJ"), false},
                   {R::Memo, QStringLiteral("摘要"), QStringLiteral("Edit9"), QStringLiteral("FMemo")},
                   {R::Warehouse, {}, QStringLiteral("Edit37"), QStringLiteral("FDepotNo"), false, false},
                   {R::Cost, {}, QStringLiteral("Edit38"), QStringLiteral("FJJ"), false, false},
                   {R::Category, {}, QStringLiteral("Edit47"), {}, false, false},
                   {R::StockRowId, {}, QStringLiteral("Edit_NowID"), {}, false, false},
                   {R::Stock, {}, QStringLiteral("Edit_NowKC"), {}, false, false}};
    p.columns = {{QStringLiteral("Fincode"), QStringLiteral("编号"), F::None, {}},
                 {QStringLiteral("FName"), QStringLiteral("名称"), F::Text, QStringLiteral("品项合计")},
                 {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), F::Count, {}},
                 {QStringLiteral("FUnit"), QStringLiteral("单位"), F::None, {}},
                 {QStringLiteral("FSL"), QStringLiteral("数量"), F::None, {}},
                 {QStringLiteral("FYSDJ"), QStringLiteral("原始单价"), F::Sum, {}},
                 {QStringLiteral("FZK"), QStringLiteral("折扣%"), F::None, {}},
                 {QStringLiteral("FDJ"), QStringLiteral("单价"), F::None, {}},
                 {QStringLiteral("FJE"), QStringLiteral("金额"), F::Sum, {}},
                 {QStringLiteral("FMemo"), QStringLiteral("摘要"), F::None, {}}};
    p.quantityFollowsKind = true;
    p.payment = {field(QStringLiteral("应收金额"), QStringLiteral("YS_JE"), K::ReadOnly),
                 field(QStringLiteral("整单折扣%"), QStringLiteral("FZK"), K::Number),
                 field(QStringLiteral("优惠金额"), QString(), K::Check, QStringLiteral("CheckBox_YouHui")),
                 field(QString(), QStringLiteral("YH_JE"), K::Number),
                 field(QStringLiteral("实收金额"), QString(), K::Display, QStringLiteral("Edit_ShiShou")),
                 field(QStringLiteral("现    金"), QStringLiteral("XJ_JE"), K::Number),
                 field(QStringLiteral("记    账"), QStringLiteral("GZ_JE"), K::ReadOnly),
                 field(QStringLiteral("银 行 卡"), QStringLiteral("XY_JE"), K::Number),
                 field(QStringLiteral("票    券"), QStringLiteral("PJ_JE"), K::Number),
                 field(QStringLiteral("其    它"), QStringLiteral("QT_JE"), K::Number)};
    p.auditable = true;
    p.enterOrder = {QStringLiteral("Edit11"), QStringLiteral("Edit13"), QStringLiteral("Edit10"), QStringLiteral("Edit9")};
    // There are two chains: the header walk ends by opening the client's picker ("FClientNO*"),
    // and the memo chain leads into the goods edit Edit8.
    p.headerEnterChains = {{"FDepotNO", "FFZR", "DJ_Type", "FClientNO*"}, {"FMemo", "Edit8"}};
    // Sales leaves memoEnterAppends false, so Enter in Edit9 only reaches "+" and does not press
    // it.
    pages << p;

    p = {};
    p.page = DocPage::Transfer;
    p.auditable = true;
    p.titleLabels = {QStringLiteral("Label_TiaoDepot")};
    p.title = QStringLiteral("仓 库 调 拨");
    p.flagEdit = QStringLiteral("DBEdit15");
    p.grid = QStringLiteral("DBGridEh3");
    p.header = commonStart();
    p.header << field(QStringLiteral("调出仓库"), QStringLiteral("YDepotNo"), K::Warehouse, QStringLiteral("DBComboBoxEh9"))
             << field(QStringLiteral("调入仓库"), QStringLiteral("MDepotNo"), K::Warehouse, QStringLiteral("DBComboBoxEh8"))
             << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh10"))
             << memo()
             << field(QStringLiteral("发    货"), QStringLiteral("FFahuo"), K::Text)
             << field(QStringLiteral("收    货"), QStringLiteral("FShouHuo"), K::Text);
    // No enterOrder is set, so Enter walks the enabled edits in layout order. With price disabled,
    // that is Edit19 (quantity) and then Edit21 (memo).
    p.lineEdits = plainEntry({"Edit15", "Edit16", "Edit17", "Edit19", "Edit18", "Edit20", "Edit21"}, false);
    p.columns = namedTotalColumns();
    pages << p;

    p = {};
    p.page = DocPage::Stocktake;
    p.auditable = true;
    p.titleLabels = {QStringLiteral("Label_PanDepot")};
    p.title = QStringLiteral("仓 库 盘 点");
    p.flagEdit = QStringLiteral("DBEdit19");
    p.grid = QStringLiteral("DBGridEh4");
    p.header = commonStart();
    p.header << field(QStringLiteral("仓    库"), QStringLiteral("FDepotNO"), K::Warehouse, QStringLiteral("DBComboBoxEh12"))
             << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh13"))
             << memo();
    p.lineEdits = plainEntry({"Edit22", "Edit23", "Edit24", "Edit26", "Edit25", "Edit27", "Edit28"}, false);
    // namedTotalColumns swaps only the caption of the FSL column to "盈亏数量"; the column is still
    // summed.
    p.columns = namedTotalColumns(QStringLiteral("盈亏数量"));
    pages << p;

    p = {};
    p.page = DocPage::PriceAdjustment;
    p.auditable = true;
    p.titleLabels = {QStringLiteral("Label_TiaoJia")};
    p.title = QStringLiteral("存 货 调 价");
    p.flagEdit = QStringLiteral("DBEdit17");
    p.grid = QStringLiteral("DBGridEh5");
    p.header = commonStart();
    p.header << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh14")) << memo();
    // In the price-adjustment row, stock, old cost and amount are disabled. Only the new cost
    // (FXDJ) and the memo can be typed into.
    p.lineEdits = {{R::Goods, QStringLiteral("商品"), QStringLiteral("Edit29"), {}},
                   {R::Unit, QStringLiteral("单位"), QStringLiteral("Edit30"), {}, false},
                   {R::Stock, QStringLiteral("库存"), QStringLiteral("Edit31"), QStringLiteral("FSL"), false},
                   {R::OldCost, QStringLiteral("原单价"), QStringLiteral("Edit32"), QStringLiteral("FYDJ"), false},
                   {R::NewCost, QStringLiteral("新单价"), QStringLiteral("Edit33"), QStringLiteral("FXDJ")},
                   {R::Amount, QStringLiteral("金额"), QStringLiteral("Edit34"), {}, false},
                   {R::Memo, QStringLiteral("摘要"), QStringLiteral("Edit35"), QStringLiteral("FMemo")}};
    p.columns = {{QStringLiteral("Fincode"), QStringLiteral("编号"), F::None, {}},
                 {QStringLiteral("FName"), QStringLiteral("名称"), F::Text, QStringLiteral("合    计")},
                 {QStringLiteral("FGuGe"), QStringLiteral("规格"), F::None, {}},
                 {QStringLiteral("FUnit"), QStringLiteral("单位"), F::None, {}},
                 {QStringLiteral("FSL"), QStringLiteral("库存"), F::None, {}},
                 {QStringLiteral("FYDJ"), QStringLiteral("原加权价"), F::None, {}},
                 {QStringLiteral("FXDJ"), QStringLiteral("现加权价"), F::None, {}},
                 {QStringLiteral("FJE"), QStringLiteral("金额"), F::Sum, {}},
                 {QStringLiteral("FMemo"), QStringLiteral("摘要"), F::None, {}}};
    pages << p;

    p = {};
    p.page = DocPage::DirectShip;
    p.titleLabels = {QStringLiteral("Label50")};
    p.title = QStringLiteral("调货销售单");
    p.flagEdit = QStringLiteral("DBEdit21");
    p.grid = QStringLiteral("DBGridEh6");
    p.header = commonStart();
    p.header << field(QStringLiteral("供 应 商"), QStringLiteral("FProvider"), K::Provider, QStringLiteral("DBComboBoxEh15"))
             << field(QStringLiteral("仓    库"), QStringLiteral("FDepot"), K::Warehouse, QStringLiteral("DBComboBoxEh16"))
             << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, QStringLiteral("DBComboBoxEh17"))
             << memo(QStringLiteral("DBEdit20"))
             << field(QStringLiteral("客户名称"), QStringLiteral("FClientNO"), K::Client, QStringLiteral("DBComboBoxEh18"));
    p.lineEdits = {{R::Goods, QStringLiteral("商品"), QStringLiteral("Edit12"), {}},
                   {R::Spec, QStringLiteral("规格"), QStringLiteral("Edit39"), {}, false},
                   {R::Unit, QStringLiteral("单位"), QStringLiteral("Edit40"), {}, false},
                   {R::Quantity, QStringLiteral("数量"), QStringLiteral("Edit42"), QStringLiteral("FSL")},
                   {R::Cost, QStringLiteral("成本价"), QStringLiteral("Edit45"), QStringLiteral("FJJ")},
                   {R::CostAmount, QStringLiteral("成本金额"), QStringLiteral("Edit46"), {}, false},
                   {R::Price, QStringLiteral("销售价"), QStringLiteral("Edit41"), QStringLiteral("FDJ")},
                   {R::Amount, QStringLiteral("销售金额"), QStringLiteral("Edit43"), {}, false},
                   {R::Memo, QStringLiteral("摘要"), QStringLiteral("Edit44"), QStringLiteral("FMemo")}};
    p.columns = {{QStringLiteral("Fincode"), QStringLiteral("编号"), F::Text, QStringLiteral("品项合计")},
                 {QStringLiteral("FName"), QStringLiteral("名称"), F::Count, {}},
                 {QStringLiteral("FGuGe"), QStringLiteral("规格型号"), F::None, {}},
                 {QStringLiteral("FUnit"), QStringLiteral("单位"), F::None, {}},
                 {QStringLiteral("FSL"), QStringLiteral("数量"), F::None, {}},
                 {QStringLiteral("FJJ"), QStringLiteral("成本价"), F::None, {}},
                 {QStringLiteral("FCBJE"), QStringLiteral("成本金额"), F::Sum, {}},
                 {QStringLiteral("FDJ"), QStringLiteral("销售价"), F::None, {}},
                 {QStringLiteral("FJE"), QStringLiteral("销售金额"), F::Sum, {}},
                 {QStringLiteral("FMemo"), QStringLiteral("摘要"), F::None, {}}};
    p.quantityFollowsKind = true;
    // The direct-ship page both pays the supplier and takes money from the client, so it fills
    // receipt as well as payment, each with a cash figure and a read-only booked figure.
    p.payment = {field(QStringLiteral("现金付款"), QStringLiteral("FKJinE"), K::Number),
                 field(QStringLiteral("记    账"), QStringLiteral("FKJZJE"), K::ReadOnly)};
    p.receipt = {field(QStringLiteral("现金收款"), QStringLiteral("SKJinE"), K::Number),
                 field(QStringLiteral("记    账"), QStringLiteral("SKJZJE"), K::ReadOnly)};
    p.auditable = true;
    p.enterOrder = {QStringLiteral("Edit42"), QStringLiteral("Edit45"), QStringLiteral("Edit41"), QStringLiteral("Edit44")};
    p.memoEnterAppends = true;
    // The third chain starts and ends on the client: Enter in FClientNO opens that client's own
    // picker.
    p.headerEnterChains = {{"FDate", "FDepot", "FProvider", "FFZR"}, {"FMemo", "Edit12"}, {"FClientNO", "FClientNO*"}};
    p.listOnly = {"FDepot", "FFZR"};
    pages << p;

    // Index 0 holds the names for the other receipt page and index 1 those for the other issue
    // page. They follow plainEntry's order, so quantity sits at index 3 and price at index 4.
    const QStringList otherNames[2] = {{"Edit48", "Edit49", "Edit50", "Edit52", "Edit51", "Edit53", "Edit54"},
                                       {"Edit55", "Edit56", "Edit57", "Edit59", "Edit58", "Edit60", "Edit61"}};
    // The combo names are in header order: document kind, warehouse, department and staff.
    const QStringList otherCombos[2] = {{"DBComboBoxEh22", "DBComboBoxEh19", "DBComboBoxEh20", "DBComboBoxEh21"},
                                        {"DBComboBoxEh26", "DBComboBoxEh23", "DBComboBoxEh24", "DBComboBoxEh25"}};
    for (int i = 0; i < 2; ++i) {
        p = {};
        p.auditable = true;
        p.page = i == 0 ? DocPage::OtherReceipt : DocPage::OtherIssue;
        p.titleLabels = {i == 0 ? QStringLiteral("Label_QTGoDepot") : QStringLiteral("Label_QTOutDepot")};
        p.title = i == 0 ? QStringLiteral("其它入库单") : QStringLiteral("其它出库单");
        p.flagEdit = i == 0 ? QStringLiteral("DBEdit13") : QStringLiteral("DBEdit24");
        p.grid = i == 0 ? QStringLiteral("DBGridEh7") : QStringLiteral("DBGridEh8");
        // Without a period, the header here is serial number, date, kind, warehouse, department,
        // staff and memo.
        p.header = commonStart(false);
        p.header << field(i == 0 ? QStringLiteral("入库类别") : QStringLiteral("出库类别"), QStringLiteral("FType"), K::DocKind,
                          otherCombos[i][0])
                 << field(QStringLiteral("仓    库"), QStringLiteral("FDepotNO"), K::Warehouse, otherCombos[i][1])
                 << field(QStringLiteral("部    门"), QStringLiteral("FBMNo"), K::Department, otherCombos[i][2])
                 << field(QStringLiteral("负 责 人"), QStringLiteral("FFZR"), K::Staff, otherCombos[i][3]) << memo();
        // Only the receipt (i == 0) enables its price edit; on the issue page the price is shown
        // but not typed.
        p.lineEdits = plainEntry(otherNames[i], i == 0);
        p.columns = namedTotalColumns();
        // Only the kind combo (FType) refuses typed characters on these pages.
        p.listOnly = {"FType"};
        p.memoEnterAppends = i == 1; // an issue's memo ends the line; a receipt's only reaches "+"
        pages << p;
    }
    return pages;
}

} // namespace

// The returned reference stays valid for the program's life, because the list is never changed
// after it is built. The page must map to one of the eight built entries, since QList::at performs
// no bounds recovery.
const JXCPageLayout &pageLayout(DocPage page)
{
    // The list is built on the first call only; C++ guarantees that a function-local static is
    // initialised once, even when several threads make the first call together.
    static const QList<JXCPageLayout> layouts = makeLayouts();
    return layouts.at(int(page));
}
