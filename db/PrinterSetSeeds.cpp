#include "PrinterSetSeeds.h"

#include "common/db/Sql.h"

namespace PrinterSetSeeds {

const QList<Seed> &seeds()
{
    // The titles are those the documents print when the row gives none. The other receipt and
    // issue are titled by each document's own category, so their rows leave the title empty:
    // a fixed text here would hide that category on every print.
    static const QList<Seed> list = {
        {"采购入库", "入库单", false},
        {"销售出库", "销售单", false},
        {"仓库调拨", "调拨单", false},
        {"仓库盘点", "盘点单", false},
        {"存货调价", "调价单", false},
        {"调货销售", "调货销售单", false},
        {"其它入库", "", false},
        {"其它出库", "", false},
        {"会员卡储值单", "会员卡储值单", false},
        {"积分增减单", "积分增减单", false},
        {"会员卡充次单", "会员卡充次单", false},
        {"会员卡消费单", "会员卡消费单", false},
        {"应收账款单", "应收账款单", false},
        {"收款单", "收款单", false},
        {"应付账款单", "应付账款单", false},
        {"付款单", "付款单", false},
        {"其它收入单", "其它收入单", false},
        {"费用支出单", "费用支出单", false},
        {"POS销售单", "销售单", true},
        {"POS销售汇总", "商品销售汇总表", true},
        {"POS交班单", "交班单", true},
    };
    return list;
}

} // namespace PrinterSetSeeds

void seedPrinterSet(QSqlDatabase db)
{
    const QString exists = QStringLiteral("select count(*) from PrinterSet where MName=?");
    const QString insert = QStringLiteral(
        "insert into PrinterSet(MName,Printer,Printer2,P_MoShi,PCount,BiaoTou,PosPrint,PosPort) "
        "values(?,?,?,?,?,?,?,?)");
    const QVariant noText{QMetaType(QMetaType::QString)};
    for (const PrinterSetSeeds::Seed &seed : PrinterSetSeeds::seeds()) {
        if (Sql::scalar(db, exists, {seed.name}).toInt() > 0)
            continue;
        Sql::exec(db, insert,
                  {seed.name, QStringLiteral("<系统默认打印机>"), QStringLiteral("禁用"), QStringLiteral("预览后打印"), 1,
                   seed.title.isEmpty() ? noText : QVariant(seed.title),
                   seed.pos ? QVariant(QStringLiteral("启用")) : noText,
                   seed.pos ? QVariant(QStringLiteral("LPT1")) : noText});
    }
}
