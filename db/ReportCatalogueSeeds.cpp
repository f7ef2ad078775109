/*
 * Seeds the catalogue of report sources: one OutTable row per listed table or view, with its
 * caption and group, and one OutField row per column, with its type word. It also seeds the
 * ModuleMsg right for defining reports. Each insert first counts the row by its key and skips it
 * when found, so a rerun leaves existing and edited rows alone. markWarehouseColumns is a separate
 * pass that only updates OutTable rows that already exist. Those rows come from seed.
 */
#include "ReportCatalogueSeeds.h"

#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"

namespace ReportCatalogueSeeds {

namespace {

// Types, as the editor names them.
constexpr const char *Date = "日期";
constexpr const char *Number = "数字";
constexpr const char *Text = "字符";
constexpr const char *Logical = "逻辑";

// The names, captions and type words here are UTF-8 literals, many of them Chinese, so each one
// passes through here before it is bound.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The right that lets an operator define reports; the rights editor offers it from this row.
void seedDesignRight(QSqlDatabase db)
{
    // Runs first in seed, in the same pass as the catalogue. A row already holding this name is
    // left as it is, description included.
    const QString &right = ModuleRights::ReportDefinition;
    if (Sql::scalar(db, QStringLiteral("select count(*) from ModuleMsg where 模块名称=?"), {right}).toInt() > 0)
        return;
    Sql::exec(db, QStringLiteral("insert into ModuleMsg(模块名称,描述,系统名称) values(?,?,?)"),
              {right, QStringLiteral("添加和修改自定义报表"), QStringLiteral("进销存")});
}

} // namespace

// Each entry gives the source's name, caption, group and typed columns, and optionally a trailing
// warehouse column. The V_ views list Chinese column names; the tables list their own field codes.
// Where the trailing name is given, markWarehouseColumns writes it to DepotField.
const QList<Table> &tables()
{
    static const QList<Table> all = {
        {"V_XS_OutDepot_D", "销售明细", "进销存",
         {{"单号", Text}, {"日期", Date}, {"客户名称", Text}, {"编号", Text}, {"名称", Text}, {"规格", Text},
          {"产地", Text}, {"单位", Text}, {"数量", Number}, {"单价", Number}, {"金额", Number}, {"质保日期", Date},
          {"备注", Text}, {"仓库编号", Text}},
         "仓库编号"},
        {"V_CGGoDepot_D", "采购明细", "进销存",
         {{"单号", Text}, {"日期", Date}, {"供应商", Text}, {"编号", Text}, {"名称", Text}, {"规格", Text},
          {"产地", Text}, {"单位", Text}, {"数量", Number}, {"单价", Number}, {"金额", Number}, {"备注", Text},
          {"仓库编号", Text}},
         "仓库编号"},
        {"V_CGGoDepot_M", "采购入库付款", "进销存",
         {{"单号", Text}, {"原始单号", Text}, {"日期", Date}, {"供应商", Text}, {"金额", Number},
          {"付款方式", Text}, {"付款日期", Date}, {"备注", Text}, {"仓库编号", Text}},
         "仓库编号"},
        {"XS_OutDepot_M", "销售单据", "进销存",
         {{"DH", Text}, {"FDate", Date}, {"QiJian", Text}, {"FType", Text}, {"FDepotNO", Text},
          {"FClientNO", Text}, {"FCZY", Text}, {"FFZR", Text}, {"YS_JE", Number}, {"YH_JE", Number},
          {"FJE", Number}, {"XJ_JE", Number}, {"GZ_JE", Number}, {"XY_JE", Number}, {"PJ_JE", Number},
          {"QT_JE", Number}, {"CZ_JE", Number}, {"isFlag", Logical}, {"FMemo", Text}},
         "FDepotNO"},
        {"CG_GoDepot_M", "采购单据", "进销存",
         {{"DH", Text}, {"FDate", Date}, {"QiJian", Text}, {"FType", Text}, {"FDepot", Text},
          {"FProvider", Text}, {"FCZY", Text}, {"FFZR", Text}, {"FJE", Number}, {"FYFJE", Number},
          {"FYHJE", Number}, {"FK_JE", Number}, {"isFlag", Logical}, {"FMemo", Text}},
         "FDepot"},
        {"jxcmx_v", "进销存明细账", "进销存",
         {{"FDate", Date}, {"Fincode", Text}, {"FName", Text}, {"FGuGe", Text}, {"FUnit", Text},
          {"FLB", Text}, {"FDepotNo", Text}, {"FSL", Number}, {"FJE", Number}, {"FJQJ", Number},
          {"UserName", Text}},
         "FDepotNo"},
        {"JXCMX_Month", "进销存月度流水", "进销存",
         {{"Fincode", Text}, {"FMonth", Text}, {"FDate", Date}, {"FLB", Text}, {"FDepotNo", Text},
          {"FSL", Number}, {"FJE", Number}, {"UserName", Text}},
         "FDepotNo"},
        {"NowDepot_V", "当前库存", "进销存",
         {{"FDepotNo", Text}, {"DepotName", Text}, {"FIncode", Text}, {"FName", Text}, {"FGuGe", Text},
          {"FUnit", Text}, {"FLeiBie", Text}, {"ClsName", Text}, {"FLSJ", Number}, {"FJQJ", Number},
          {"FSL", Number}, {"FDJ", Number}, {"FJE", Number}, {"FCBJE", Number}},
         "FDepotNo"},
        {"ShouKuan", "应收账款", "进销存",
         {{"FDate", Date}, {"QiJian", Text}, {"FGroup", Text}, {"FDanZi", Text}, {"FDH", Text},
          {"FClientNO", Text}, {"FJE", Number}, {"FCZY", Text}, {"isFlag", Logical}, {"FMemo", Text}}},
        {"FuKuan", "应付账款", "进销存",
         {{"FDate", Date}, {"QiJian", Text}, {"FGroup", Text}, {"FDanZi", Text}, {"FDH", Text},
          {"FProviderNO", Text}, {"FJE", Number}, {"FCZY", Text}, {"isFlag", Logical}, {"FMemo", Text}}},
        {"QTShouRu", "其它收入", "进销存",
         {{"DH", Text}, {"FDate", Date}, {"FClientNo", Text}, {"SR_Type", Text}, {"FJE", Number},
          {"FCZY", Text}, {"isFlag", Logical}, {"FMemo", Text}}},
        {"QTZhiChu", "费用支出", "进销存",
         {{"DH", Text}, {"FDate", Date}, {"ZC_Type", Text}, {"FJE", Number}, {"FCZY", Text},
          {"isFlag", Logical}, {"FMemo", Text}}},
        {"ICCardMsg_V", "会员卡资料", "会员",
         {{"CardNo", Text}, {"CardTypeNo", Text}, {"FTypeName", Text}, {"CardStat", Text}, {"HY_Name", Text},
          {"HY_Sex", Text}, {"HY_ShengRi", Date}, {"HY_Tel", Text}, {"KS_Date", Date}, {"YX_Date", Date},
          {"CZ_JinE", Number}, {"JF_FenShu", Number}, {"FZK", Number}}},
        {"ICChuZhi_V", "储值明细", "会员",
         {{"DH", Text}, {"FDate", Date}, {"FCardNo", Text}, {"HY_Name", Text}, {"FCZ_JinE", Number},
          {"FSS_JinE", Number}, {"FType", Text}, {"FCZY", Text}, {"FMemo", Text}}},
        {"ICJiFen_V", "积分明细", "会员",
         {{"DH", Text}, {"FDate", Date}, {"FCardNo", Text}, {"HY_Name", Text}, {"FXF_JinE", Number},
          {"FJiFen", Number}, {"FType", Text}, {"FCZY", Text}, {"FMemo", Text}}},
        {"ICXiaoFei_M", "会员卡消费", "会员",
         {{"DH", Text}, {"FDate", Date}, {"FCardNo", Text}, {"FXF_Type", Text}, {"FYS_JinE", Number},
          {"FYH_JinE", Number}, {"FSS_JinE", Number}, {"FXJ_JE", Number}, {"FCZ_JE", Number},
          {"FJC_JE", Number}, {"FCZY", Text}, {"isFlag", Logical}, {"FMemo", Text}}},
        {"XS_OutDepot_DV", "收银及销售明细", "前台",
         {{"DH", Text}, {"FDate", Date}, {"Fincode", Text}, {"FName", Text}, {"FGuGe", Text}, {"FUnit", Text},
          {"ClsName", Text}, {"FSL", Number}, {"FYSDJ", Number}, {"FZK", Number}, {"FDJ", Number},
          {"FJE", Number}, {"FDepotNo", Text}, {"FCardNo", Text}, {"isFlag", Logical}},
         "FDepotNo"},
        {"SK_RiJie", "收银交班", "前台",
         {{"PosID", Text}, {"BCID", Text}, {"FDate", Date}, {"FCZY", Text}, {"SDate", Date}, {"eDate", Date},
          {"YSJE", Number}, {"SSJE", Number}, {"YHJE", Number}, {"XJ", Number}, {"CZ", Number},
          {"XYK", Number}, {"PJ", Number}, {"QT", Number}, {"JC", Number}, {"isFlag", Logical}}},
    };
    return all;
}

void seed(QSqlDatabase db)
{
    seedDesignRight(db);
    for (const Table &table : tables()) {
        const QString name = text(table.name);
        // The table row and its fields are checked apart. A source already catalogued still gains
        // any listed column that OutField lacks.
        if (Sql::scalar(db, QStringLiteral("select count(*) from OutTable where TName=?"), {name}).toInt() == 0)
            Sql::exec(db, QStringLiteral("insert into OutTable(TName,TValue,TyForm,InputVar) values(?,?,?,?)"),
                      {name, text(table.caption), text(table.group), QString()});
        for (const Column &column : table.columns) {
            // The same pair serves the lookup and, with the type word appended, the first two
            // insert values. The two statements therefore always agree on table and column.
            const QVariantList key{name, text(column.name)};
            if (Sql::scalar(db, QStringLiteral("select count(*) from OutField where TName=? and FName=?"), key).toInt() > 0)
                continue;
            Sql::exec(db, QStringLiteral("insert into OutField(TName,FName,XType) values(?,?,?)"),
                      key + QVariantList{text(column.type)});
        }
    }
}

// Sets DepotField only where it is NULL or empty, so a warehouse column already chosen there
// stays.
void markWarehouseColumns(QSqlDatabase db)
{
    for (const Table &table : tables()) {
        // Entries given no warehouse column are passed over. A name whose OutTable row is absent
        // matches nothing and is left unmarked.
        if (table.warehouseColumn)
            Sql::exec(db, QStringLiteral("update OutTable set DepotField=? where TName=? and coalesce(DepotField,'')=''"),
                      {text(table.warehouseColumn), text(table.name)});
    }
}

} // namespace ReportCatalogueSeeds
