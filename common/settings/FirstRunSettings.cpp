/*
 * Seeds a store's DataDictionary settings rows, its first warehouse and its walk-in client, adding
 * only what is missing. Each setting row is keyed by 名称 equal to SettingDefinitions::RowKind and a
 * case-insensitively compared 编号. values() gives each setting's first shown text, and storedText
 * turns it into the stored form by looking the setting up in SettingDefinitions, so a combo's text
 * becomes its item index. addMissing runs every step inside one guard and chooses the default
 * client last, because that setting points at the walk-in client by its position among the
 * clients.
 */
#include "FirstRunSettings.h"

#include "SettingDefinitions.h"

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>
#include <stdexcept>

namespace FirstRunSettings {

namespace {

// Not part of values(): its first value is the caller's text, so addMissing inserts it on its own.
const QString CompanyName = QStringLiteral("XS_GongSiName");

// Looks the name up among the back office's settings through find (case-insensitive) and then
// among the till's own settings (exact match). An unknown name throws std::out_of_range, which
// leaves addMissing without committing.
const SettingDefinition &definition(const QString &name)
{
    if (const SettingDefinition *found = SettingDefinitions::find(name))
        return *found;
    for (const SettingDefinition &own : SettingDefinitions::tillOwn()) {
        if (own.name == name)
            return own;
    }
    throw std::out_of_range("unknown setting " + name.toStdString());
}

// True when at least one row of the name exists in any letter case: the name is lowered here and
// 编号 in the query.
bool hasRow(QSqlDatabase db, const QString &name)
{
    return Sql::scalar(db, QStringLiteral("select count(*) from DataDictionary where 名称=? and lower(编号)=?"),
                       {SettingDefinitions::RowKind, name.toLower()})
               .toInt()
        > 0;
}

// Keeps 编号 in the name's own case; callers check hasRow first, since nothing here stops a
// duplicate.
void insertRow(QSqlDatabase db, const QString &name, const QString &stored)
{
    Sql::exec(db, QStringLiteral("insert into DataDictionary(名称,编号,值) values(?,?,?)"),
              {SettingDefinitions::RowKind, name, stored});
}

// The walk-in client's place in the client names as the settings windows list them (by id); -1
// when there is none.
int walkInClientIndex(QSqlDatabase db)
{
    QSqlQuery names = Sql::exec(db, QStringLiteral("select FName from ClientMsg order by id"));
    // index counts every client in id order, matched or not, and the first match wins: with
    // clients "A" and then " 零售客户 " (trimmed before comparing) the result is 1.
    for (int index = 0; names.next(); ++index) {
        if (names.value(0).toString().trimmed() == WalkInClientName)
            return index;
    }
    return -1;
}

} // namespace

const QList<Value> &values()
{
    // Built once, on first call, grouped by tab. Each combo's shown text must be one of that
    // setting's items, or storedText throws std::logic_error; the QString() entries store an empty
    // edit text.
    static const QList<Value> all = {
        // 常规
        {QStringLiteral("CG_HuoKuanQueRen"), QStringLiteral("不需确认")},
        {QStringLiteral("CG_WSHPrint"), QStringLiteral("禁用")},
        {QStringLiteral("CG_KuCunTiXing"), QStringLiteral("禁用")},
        {QStringLiteral("CG_FuKuCun"), QStringLiteral("开启")},
        {QStringLiteral("CG_blKuCun"), QStringLiteral("0")},
        {QStringLiteral("CG_KuCunXianShi"), QStringLiteral("显示为0库存")},
        {QStringLiteral("XS_DChengBen"), QStringLiteral("禁用")},
        {QStringLiteral("CG_SPXSJinJia"), QStringLiteral("是")},
        {QStringLiteral("CG_KCXSJinJia"), QStringLiteral("是")},
        {QStringLiteral("SFK_XJ"), QStringLiteral("启用")},
        {QStringLiteral("SFK_XJXS"), QStringLiteral("现金")},
        {QStringLiteral("SFK_YH"), QStringLiteral("启用")},
        {QStringLiteral("SFK_YHXS"), QStringLiteral("银行卡")},
        {QStringLiteral("SFK_PJ"), QStringLiteral("禁用")},
        {QStringLiteral("SFK_PJXS"), QStringLiteral("票券")},
        {QStringLiteral("SFK_QT"), QStringLiteral("禁用")},
        {QStringLiteral("SFK_QTXS"), QStringLiteral("其它")},
        {QStringLiteral("CG_SRKeHuGuZe"), QStringLiteral("允许为空")},
        {QStringLiteral("CG_SRGongYingShangGZ"), QStringLiteral("允许为空")},
        {QStringLiteral("CG_SRBuMenGZ"), QStringLiteral("允许为空")},
        {QStringLiteral("CG_SRFuZeRenGZ"), QStringLiteral("允许为空")},
        // 销售
        {QStringLiteral("XS_ShouJiaType"), QStringLiteral("预设")},
        {QStringLiteral("XS_MRShouKuanFS"), QStringLiteral("现金")},
        {QStringLiteral("XS_SaveDaYin"), QStringLiteral("保存后打印")},
        {QStringLiteral("XS_MoRenDJType"), QStringLiteral("零售单")},
        {QStringLiteral("XS_XSMXFS"), QStringLiteral("否")},
        {QStringLiteral("XS_ZheKou"), QStringLiteral("手动输入")},
        {QStringLiteral("XS_YWYGuZe"), QStringLiteral("允许为空")},
        // 编码规则
        {QStringLiteral("BM_SPGZ"), QStringLiteral("自动编码")},
        {QStringLiteral("BM_SPWS"), QStringLiteral("5")},
        {QStringLiteral("BM_SPQZ"), QString()},
        {QStringLiteral("BM_XMGZ"), QStringLiteral("自动编码")},
        {QStringLiteral("BM_XMWS"), QStringLiteral("5")},
        {QStringLiteral("BM_XMQZ"), QString()},
        {QStringLiteral("BM_KHGZ"), QStringLiteral("自动编码")},
        {QStringLiteral("BM_KHWS"), QStringLiteral("5")},
        {QStringLiteral("BM_HSGZ"), QStringLiteral("自动编码")},
        {QStringLiteral("BM_HSWS"), QStringLiteral("5")},
        {QStringLiteral("BM_YGGZ"), QStringLiteral("自动编码")},
        {QStringLiteral("BM_YGWS"), QStringLiteral("5")},
        {QStringLiteral("BM_YGQZ"), QString()},
        // 会员卡储值/积分/折扣
        {QStringLiteral("JF_GuiZe"), QStringLiteral("不积分")},
        {QStringLiteral("JF_GongShi"), QStringLiteral("0.1")},
        {QStringLiteral("JF_FangShi"), QStringLiteral("不取整")},
        {QStringLiteral("CZ_GuiZe"), QStringLiteral("等值储值")},
        {QStringLiteral("CZ_GongShi"), QStringLiteral("1")},
        {QStringLiteral("HYK_SRGZ"), QStringLiteral("允许键盘输入")},
        {QStringLiteral("HYK_PL"), QStringLiteral("10")},
        {QStringLiteral("HYK_SRTX"), QStringLiteral("禁用")},
        {QStringLiteral("ZK_ZKGuZe"), QStringLiteral("单品折扣优先")},
        {QStringLiteral("ZK_ZKL"), QStringLiteral("0")},
        // 电子称
        {QStringLiteral("DZC_XH"), QStringLiteral("无")},
        {QStringLiteral("DZC_Path"), QString()},
        {QStringLiteral("Local_DB_Com"), QStringLiteral("COM1")},
        {QStringLiteral("Local_DB_BTL"), QStringLiteral("9600")},
        {QStringLiteral("Local_DB_JYW"), QStringLiteral("None")},
        {QStringLiteral("Local_DB_TZW"), QStringLiteral("1")},
        {QStringLiteral("Local_DB_SJW"), QStringLiteral("8")},
        {QStringLiteral("WS_TMLX"), QStringLiteral("禁用")},
        {QStringLiteral("WS_TMWMsg"), QStringLiteral("2,5,5")},
        {QStringLiteral("WS_TMLen"), QStringLiteral("13")},
        // 外设
        {QStringLiteral("WS_QianXiangGZ"), QStringLiteral("不启用")},
        {QStringLiteral("WS_JieKouType"), QStringLiteral("打印机驱动")},
        {QStringLiteral("WS_QuDong"), QStringLiteral("打印机驱动")},
        {QStringLiteral("WS_KeXianGZ"), QStringLiteral("不启用")},
        {QStringLiteral("WS_KeXianDuanKou"), QStringLiteral("COM2")},
        {QStringLiteral("WS_ShuZiWeiShu"), QStringLiteral("8")},
        {QStringLiteral("WS_BoTeLu"), QStringLiteral("2400")},
        {QStringLiteral("WS_KeXianXH"), QStringLiteral("普通八位LED客显")},
        // 前台
        {QStringLiteral("SK_XJ"), QStringLiteral("启用")},
        {QStringLiteral("SK_XJXS"), QStringLiteral("现金")},
        {QStringLiteral("SK_CZ"), QStringLiteral("禁用")},
        {QStringLiteral("SK_CZXS"), QStringLiteral("储值卡")},
        {QStringLiteral("SK_YH"), QStringLiteral("启用")},
        {QStringLiteral("SK_YHXS"), QStringLiteral("银行卡")},
        {QStringLiteral("SK_PJ"), QStringLiteral("禁用")},
        {QStringLiteral("SK_PJXS"), QStringLiteral("票券")},
        {QStringLiteral("SK_QT"), QStringLiteral("禁用")},
        {QStringLiteral("SK_QTXS"), QStringLiteral("其它")},
        {QStringLiteral("SK_YanSe"), QStringLiteral("黑色")},
        {QStringLiteral("SRK_YanSe"), QStringLiteral("黑色")},
        {QStringLiteral("QT_SSWR"), QStringLiteral("禁用")},
        {QStringLiteral("QT_SKMS"), QStringLiteral("普通模式")},
        {QStringLiteral("Local_CSMS"), QStringLiteral("本地模式")},
        {QStringLiteral("Local_CSPL"), QString()},
    };
    return all;
}

// An edit keeps the shown text as it is, while a combo stores its item's position: Local_DB_BTL
// "9600" among 600, 1200, 2400, 4800, 9600 gives "4", but WS_BoTeLu "2400" gives "2" because that
// list starts at 9600 and runs downwards.
QString storedText(const Value &value)
{
    const SettingDefinition &setting = definition(value.name);
    if (!setting.isCombo())
        return value.shown;
    // indexOf needs an exact, case-sensitive match of the item text.
    const qsizetype index = setting.items.indexOf(value.shown);
    if (index < 0)
        throw std::logic_error("no item " + value.shown.toStdString() + " in " + value.name.toStdString());
    return QString::number(index);
}

// Only an empty ClientMsg gets the client; a store with any client, even one without the walk-in
// name, returns false before committing.
bool ensureWalkInClient(QSqlDatabase db)
{
    TransactionGuard transaction(db);
    if (Sql::scalar(db, QStringLiteral("select count(*) from ClientMsg")).toInt() > 0)
        return false;
    // A client of the back office's lists too, which show the units added as clients.
    Sql::exec(db, QStringLiteral("insert into ClientMsg(FNo, FName, JName, dwType) values (?, ?, ?, ?)"),
              {WalkInClientNo, WalkInClientName, WalkInClientMnemonic, QStringLiteral("客户")});
    transaction.commit();
    return true;
}

FirstWarehouse ensureFirstWarehouse(QSqlDatabase db)
{
    TransactionGuard transaction(db);
    // Reads the first warehouse's FNo by id; if that first FNo is empty, the store counts as
    // having no warehouse and gets FirstWarehouseNo.
    FirstWarehouse first{Sql::scalar(db, QStringLiteral("select FNo from DepotMsg order by id")).toString()};
    if (!first.no.isEmpty())
        return first;
    Sql::exec(db, QStringLiteral("insert into DepotMsg(FNo, FName) values (?, ?)"), {FirstWarehouseNo, FirstWarehouseName});
    transaction.commit();
    return {FirstWarehouseNo, true};
}

// The stored value is the walk-in client's index as text, for example "0" when it is the first
// client by id, not its number or name.
bool chooseDefaultClient(QSqlDatabase db, bool replace)
{
    TransactionGuard transaction(db);
    const QString name = SettingDefinitions::DefaultClient;
    const bool stored = hasRow(db, name);
    if (stored && !replace)
        return false;
    const int index = walkInClientIndex(db);
    // With no walk-in client among the names nothing changes, even when replace is true.
    if (index < 0)
        return false;
    if (stored)
        Sql::exec(db, QStringLiteral("update DataDictionary set 值=? where 名称=? and lower(编号)=?"),
                  {QString::number(index), SettingDefinitions::RowKind, name.toLower()});
    else
        insertRow(db, name, QString::number(index));
    transaction.commit();
    return true;
}

// The order matters: the walk-in client is made before chooseDefaultClient searches the names for
// it.
Outcome addMissing(QSqlDatabase db, const QString &companyName)
{
    Outcome outcome;
    TransactionGuard transaction(db);
    outcome.warehouseMade = ensureFirstWarehouse(db).made;
    outcome.clientMade = ensureWalkInClient(db);
    for (const Value &value : values()) {
        // Existing rows are skipped, so an upgraded store keeps its own values.
        if (hasRow(db, value.name))
            continue;
        insertRow(db, value.name, storedText(value));
        outcome.added << value.name;
    }
    // Inserted even when companyName is empty, the default argument; after that the row exists and
    // later calls leave it as it is.
    if (!hasRow(db, CompanyName)) {
        insertRow(db, CompanyName, companyName);
        outcome.added << CompanyName;
    }
    // A store that had no client had no default client either, whatever its row said.
    outcome.defaultClientSet = chooseDefaultClient(db, outcome.clientMade);
    if (outcome.defaultClientSet)
        outcome.added << SettingDefinitions::DefaultClient;
    // Read afterwards, so it is true both for a row just inserted and for one kept from before.
    outcome.defaultClientStored = hasRow(db, SettingDefinitions::DefaultClient);
    transaction.commit();
    return outcome;
}

} // namespace FirstRunSettings
