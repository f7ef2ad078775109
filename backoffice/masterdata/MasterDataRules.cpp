/*
 * Hooks the master-data rules onto DataSet callbacks. afterInsert fills defaults, beforeInsert can
 * stop a new row, and beforePost takes an automatic code, runs the checks, writes companion rows
 * and stamps UpTime, in that order. A failed check shows its message and throws AbortPost, so the
 * first failure ends the save. The stock helpers add missing NowDepot rows, follow code changes
 * and mark rows in use, all on the dataset's own connection, so postInTransaction can commit them
 * with the row.
 */
#include "MasterDataRules.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/CodeKeys.h"
#include "common/db/DataSet.h"
#include "common/db/MasterCodes.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/InUseMarks.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

namespace MasterDataRules {

namespace {

const QString StockPrefix = QStringLiteral("01");

[[noreturn]] void refuse(const QString &message)
{
    // The message is shown first, then AbortPost leaves the callback, so no later check or write
    // runs.
    Prompt::instance().inform(message);
    throw AbortPost();
}

QString serverDateTime(const Context &context, const DataSet &rows)
{
    // Uses the session's server time when a TFM_Data is given, else the database server's clock
    // formatted as text.
    if (context.data)
        return context.data->ServerDateTime();
    return SqlDates::dateTimeText(serverNow(rows.database()));
}

void stamp(DataSet &rows, const Context &context)
{
    if (rows.hasField(QStringLiteral("UpTime")))
        rows.setValue(QStringLiteral("UpTime"), serverDateTime(context, rows));
}

bool isAutomatic(const Settings *settings, const MasterCodes::Rule &rule)
{
    return settings && settings->text(rule.ruleSetting) == MasterCodes::AutomaticText;
}

// The code field is tested as typed: only a truly empty field takes an automatic code.
void applyAutomaticCode(DataSet &rows, const Context &context, MasterCodes::Records records)
{
    const MasterCodes::Rule &rule = MasterCodes::rule(records);
    if (!rows.text(rule.column).isEmpty() || !isAutomatic(context.settings, rule))
        return;
    // The prefix comes from its setting when the rule names one, else it is the rule's fixed
    // prefix. The digits setting is passed on as text to MasterCodes::next.
    const QString prefix = rule.prefixSetting.isEmpty() ? rule.fixedPrefix
                                                        : context.settings->text(rule.prefixSetting);
    const QString digits = context.settings->text(rule.digitsSetting);
    rows.setValue(rule.column, MasterCodes::next(rows.database(), rule.table, rule.column, digits, prefix));
}

// Goods take the goods or the service-item rule by the editor's page; other pages none.
void applyGoodsCode(DataSet &goods, const Context &context)
{
    // An unset editorPage gives -1, which matches neither page, so no code is taken.
    const int page = context.editorPage ? context.editorPage() : -1;
    if (page == 0)
        applyAutomaticCode(goods, context, MasterCodes::Records::Goods);
    else if (page == 1)
        applyAutomaticCode(goods, context, MasterCodes::Records::ServiceItems);
}

// Anything that refers to the goods by its code, whatever the goods' own mark says.
bool goodsReferenced(QSqlDatabase db, const QString &goodsCode)
{
    static const QStringList referringTables = {
        QStringLiteral("CG_GoDepot_D"), QStringLiteral("XS_OutDepot_D"), QStringLiteral("TiaoDepot_D"),
        QStringLiteral("PanDepot_D"),   QStringLiteral("TiaoJia_D"),     QStringLiteral("TiaoXiao_D"),
        QStringLiteral("QT_GoDepot_D"), QStringLiteral("QT_OutDepot_D"), QStringLiteral("PS_OutDepot_D"),
        QStringLiteral("JXCMX"),        QStringLiteral("ICJiCi_D"),      QStringLiteral("ICXiaoFei_D"),
        QStringLiteral("ICJiCi_N"),     QStringLiteral("CuXiao_D"),
    };
    // Each probe binds the goods code and asks for at most one row; a non-null scalar means a row
    // was found.
    const auto exists = [&](const QString &sql) {
        return !Sql::scalar(db, sql + QStringLiteral(" limit 1"), {goodsCode}).isNull();
    };
    // The goods' own isFlag of 1 counts as a reference before any table is probed.
    if (exists(QStringLiteral("select 1 from Goods where FIncode=? and isFlag=1")))
        return true;
    for (const QString &table : referringTables) {
        if (exists(QStringLiteral("select 1 from %1 where Fincode=?").arg(table)))
            return true;
    }
    // Combined goods name the code in either column, so the code is bound twice.
    const bool combined = !Sql::scalar(db, QStringLiteral("select 1 from GroupMsg where Fincode=? or FGroupCode=? limit 1"),
                                       {goodsCode, goodsCode}).isNull();
    // Stock rows count only with a non-zero quantity or amount, so the empty rows that
    // EnsureStockRowsForGoods adds do not block.
    return combined || exists(QStringLiteral("select 1 from NowDepot where Fincode=? and (FSL<>0 or FJE<>0)"));
}

// The code as stored before this save; empty for a new row.
QString storedGoodsCode(const DataSet &goods)
{
    const QVariant id = goods.value(QStringLiteral("id"));
    // Only a row being edited that has an id has a stored code. An inserted row returns empty, so
    // it is never treated as renamed.
    if (goods.state() != DataSet::State::Edit || id.isNull())
        return {};
    return Sql::scalar(goods.database(), QStringLiteral("select FIncode from Goods where id=?"), {id}).toString();
}

// Lines, journals and cards name goods by code: a code they use cannot change under them.
void checkGoods(DataSet &goods)
{
    const QSqlDatabase db = goods.database();
    const QString code = goods.text(QStringLiteral("FIncode"));
    if (code.isEmpty())
        refuse(QStringLiteral("编号不能为空，请重新输入！"));
    const QString stored = storedGoodsCode(goods);
    // Changing a code is refused only when the stored code is referenced. An unreferenced item may
    // be renamed, and its stock rows follow in writeGoodsCompanions.
    if (!stored.isEmpty() && stored != code && goodsReferenced(db, stored))
        refuse(QStringLiteral("此商品已被引用，不能修改编号！"));
    // The row's own id is passed, so saving an unchanged code does not count as a duplicate.
    if (CodeKeys::taken(db, QStringLiteral("Goods"), QStringLiteral("FIncode"), code, goods.value(QStringLiteral("id"))))
        refuse(QStringLiteral("编号重复！请重新输入！！"));
    if (goods.text(QStringLiteral("FName")).isEmpty())
        refuse(QStringLiteral("名称不能为空，请重新输入！"));
    if (goods.text(QStringLiteral("FjName")).isEmpty())
        refuse(QStringLiteral("助记码不能为空，请重新输入！"));
    if (goods.text(QStringLiteral("FLeiBie")).isEmpty())
        refuse(QStringLiteral("分类不能为空，请重新输入！"));
}

// What a goods save writes beside its row; runs inside the posting transaction.
void writeGoodsCompanions(DataSet &goods)
{
    const QSqlDatabase db = goods.database();
    const QString code = goods.text(QStringLiteral("FIncode"));
    const QString stored = storedGoodsCode(goods);
    if (!stored.isEmpty() && stored != code)
        renameGoodsInStock(db, stored, code);
    const QString category = goods.text(QStringLiteral("FLeiBie"));
    // Categories under "01" hold stock goods, which get a stock row in every warehouse.
    if (category.left(2) == StockPrefix)
        EnsureStockRowsForGoods(db, code);
    MarkInUse(db, QStringLiteral("ClsMsg"), QStringLiteral("FNo"), category);
}

void checkPerson(DataSet &rows)
{
    // Unlike the goods checks, these trim, so a code made only of blanks is refused.
    if (rows.text(QStringLiteral("FNo")).trimmed().isEmpty())
        refuse(QStringLiteral("编号不能为空！"));
    if (rows.text(QStringLiteral("FName")).trimmed().isEmpty())
        refuse(QStringLiteral("姓名不能为空！"));
    if (rows.text(QStringLiteral("JName")).trimmed().isEmpty())
        refuse(QStringLiteral("简名不能为空！"));
}

void attachPerson(DataSet &rows, const Context &context, MasterCodes::Records records)
{
    // The context is copied into the callback with its raw pointers, so the TFM_Data and Settings
    // must outlive the dataset's posts.
    rows.beforePost = [context, records](DataSet &r) {
        // The code is taken before the checks, so an automatic code satisfies the empty-code
        // check.
        applyAutomaticCode(r, context, records);
        checkPerson(r);
        stamp(r, context);
    };
}

void setUnitDefaults(DataSet &units, const QString &kind)
{
    units.setValue(QStringLiteral("FType"), QStringLiteral("单位"));
    units.setValue(QStringLiteral("JiBie"), QStringLiteral("普通"));
    units.setValue(QStringLiteral("yxGuaZhang"), QStringLiteral("启用"));
    units.setValue(QStringLiteral("dwType"), kind);
}

// Providers are read through their view; every unit is written to the one base table.
void writeToUnits(DataSet &units)
{
    // An empty update table, or ProviderMsg in any letter case, becomes ClientMsg; any other table
    // is kept.
    if (units.updateTable().isEmpty() || units.updateTable().compare(QStringLiteral("ProviderMsg"), Qt::CaseInsensitive) == 0)
        units.setUpdateTable(QStringLiteral("ClientMsg"));
}

} // namespace

void attachGoods(DataSet &goods, const Context &context)
{
    // New goods start with price and discount editing allowed, a discount rate of 100 and
    // weighted-average costing.
    goods.afterInsert = [](DataSet &g) {
        g.setValue(QStringLiteral("FEditPrc"), QStringLiteral("启用"));
        g.setValue(QStringLiteral("FisZK"), QStringLiteral("启用"));
        g.setValue(QStringLiteral("FZKValue"), QStringLiteral("100"));
        g.setValue(QStringLiteral("FEditZK"), 1);
        g.setValue(QStringLiteral("FCBSuanFa"), QStringLiteral("加权平均法"));
    };
    // Every check runs before anything is written, so a refused save leaves no trace.
    goods.beforePost = [context](DataSet &g) {
        applyGoodsCode(g, context);
        checkGoods(g);
        writeGoodsCompanions(g);
        stamp(g, context);
    };
}

void attachStaff(DataSet &staff, const Context &context)
{
    staff.afterInsert = [](DataSet &s) {
        s.setValue(QStringLiteral("FStat"), QStringLiteral("在职"));
        s.setValue(QStringLiteral("GongZuo"), QStringLiteral("系统操作员"));
    };
    attachPerson(staff, context, MasterCodes::Records::Staff);
}

void attachClients(DataSet &clients, const Context &context)
{
    writeToUnits(clients);
    clients.afterInsert = [](DataSet &c) { setUnitDefaults(c, QStringLiteral("客户")); };
    attachPerson(clients, context, MasterCodes::Records::Clients);
}

void attachProviders(DataSet &providers, const Context &context)
{
    writeToUnits(providers);
    providers.afterInsert = [](DataSet &p) { setUnitDefaults(p, QStringLiteral("供应商")); };
    attachPerson(providers, context, MasterCodes::Records::Providers);
}

void attachCodeList(DataSet &codes, const Context &context)
{
    codes.beforePost = [context](DataSet &c) { stamp(c, context); };
}

bool postInTransaction(DataSet &dataSet)
{
    // A dataset that is not editing has nothing to post and counts as success.
    if (!dataSet.isEditing())
        return true;
    TransactionGuard tx(dataSet.database());
    if (!dataSet.post())
        return false;
    tx.commit();
    return true;
}

void EnsureStockRowsForGoods(QSqlDatabase db, const QString &goodsCode)
{
    // Inserts one row for each coded warehouse that has none for the goods. With warehouses A, B
    // and C and an existing row for A, rows for B and C are added.
    Sql::exec(db,
              QStringLiteral("insert into NowDepot(Fincode,DepotNo) "
                             "select ?, d.FNo from DepotMsg d where d.FNo is not null "
                             "and not exists (select 1 from NowDepot n where n.Fincode=? and n.DepotNo=d.FNo)"),
              {goodsCode, goodsCode});
}

bool EnsureStockRowsForDepot(QSqlDatabase db, const QString &depotCode)
{
    const int added = Sql::execAffected(
        db,
        QStringLiteral("insert into NowDepot(Fincode,DepotNo) "
                       "select g.FIncode, ? from Goods g where substr(g.FLeiBie,1,2)=? and g.FIncode is not null "
                       "and not exists (select 1 from NowDepot n where n.DepotNo=? and n.Fincode=g.FIncode)"),
        {depotCode, StockPrefix, depotCode});
    // Runs whether or not rows were added, marking every stock goods item in use.
    Sql::exec(db, QStringLiteral("update Goods set isFlag=1 where substr(FLeiBie,1,2)=? and isFlag<>1"), {StockPrefix});
    return added > 0;
}

void MarkInUse(QSqlDatabase db, const QString &table, const QString &keyColumn, const QString &key)
{
    ::markInUse(db, table, keyColumn, key);
}

QString goodsDeleteRefusal(QSqlDatabase db, const QString &goodsCode)
{
    return goodsReferenced(db, goodsCode) ? QStringLiteral("此商品已被引用，不能删除！") : QString();
}

void renameGoodsInStock(QSqlDatabase db, const QString &oldCode, const QString &newCode)
{
    if (oldCode == newCode)
        return;
    // Empty rows already waiting under the new code win; the old ones would collide with them.
    Sql::exec(db,
              QStringLiteral("delete from NowDepot where Fincode=? and FSL=0 and FJE=0 and exists "
                             "(select 1 from NowDepot n where n.Fincode=? and n.DepotNo=NowDepot.DepotNo)"),
              {oldCode, newCode});
    // Empty old rows go where the new code already has a row in that warehouse, then the rest are
    // renamed. With old rows in warehouses 1 and 2 and a new row in 1, the empty old row in 1 goes
    // and the row in 2 is renamed.
    Sql::exec(db, QStringLiteral("update NowDepot set Fincode=? where Fincode=?"), {newCode, oldCode});
}

void renameDepotInStock(QSqlDatabase db, const QString &oldCode, const QString &newCode)
{
    if (oldCode == newCode)
        return;
    // The same two steps for a warehouse code: empty rows that would duplicate a row of the new
    // code go, and the rest are renamed.
    Sql::exec(db,
              QStringLiteral("delete from NowDepot where DepotNo=? and FSL=0 and FJE=0 and exists "
                             "(select 1 from NowDepot n where n.DepotNo=? and n.Fincode=NowDepot.Fincode)"),
              {oldCode, newCode});
    Sql::exec(db, QStringLiteral("update NowDepot set DepotNo=? where DepotNo=?"), {newCode, oldCode});
}

void removeDepotStockRows(QSqlDatabase db, const QString &depotCode)
{
    // Removes every stock row of the warehouse, whatever its quantity or amount.
    Sql::exec(db, QStringLiteral("delete from NowDepot where DepotNo=?"), {depotCode});
}

void attachDataDictionary(DataSet &entries, std::function<QString()> category)
{
    entries.beforeInsert = [category](DataSet &) {
        // With no list chosen the insert is stopped, so no entry exists without a category.
        if (category().isEmpty())
            throw AbortPost();
    };
    entries.afterInsert = [category](DataSet &rows) { rows.setValue(QStringLiteral("名称"), category()); };
    entries.beforePost = [category](DataSet &rows) {
        QString refusal;
        // The code is checked before the value, and only the first missing one is reported; the
        // value's message uses the list's name.
        if (rows.text(QStringLiteral("编号")).trimmed().isEmpty())
            refusal = QStringLiteral("编号不能为空！");
        else if (rows.text(QStringLiteral("值")).trimmed().isEmpty())
            refusal = category() + QStringLiteral("不能为空！");
        if (refusal.isEmpty())
            return;
        // These refusals come through the standard error box, not a message box.
        Prompt::instance().error(refusal);
        throw AbortPost();
    };
}

} // namespace MasterDataRules
