// The data initialisation: what it empties, what it keeps and resets, and that it is all or
// nothing. The page is driven offscreen on the same stores.

#include "backoffice/core/DataInitialisation.h"
#include "backoffice/core/InitialisePage.h"
#include "backoffice/core/OperatorLogin.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "db/BaseSeeds.h"
#include "db/InitialisationGroupsSeeds.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// These are emptied on every initialisation, together with the tables listed in the ChuSH row
// whose SName is '0'. The coverage test also counts them as placed.
const QStringList Ledgers = {"ShouKuan", "FuKuan", "QTShouRu", "QTZhiChu", "JXCMX"};

class DataInitialisationTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Set before fill, so any password hashing in these tests uses the test setting.
        text::setPasswordHashCostForTests(true);
        fill();
    }

    // The text is read as UTF-8 because the statements carry Chinese column names and values.
    void run(const char *sql, const QVariantList &params = {}) { Sql::exec(db(), QString::fromUtf8(sql), params); }
    int count(const QString &table, const QString &where = {}) const
    {
        // The where clause is added only when one is given. For example,
        // count("Goods","isFlag<>0") runs "select count(*) from Goods where isFlag<>0".
        return Sql::scalar(db(), QStringLiteral("select count(*) from ") + table
                                     + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
            .toInt();
    }
    QString value(const QString &sql) const { return Sql::scalar(db(), sql).toString(); }

    // A shop after some days of trials: master data in use, documents, stock, journal and ledgers.
    void fill()
    {
        // Category 0101 is used by goods A and B while 0102 is not, and brand 可乐牌 is used while
        // 闲置牌 is not. The reset checks after initialisation rely on this split.
        run("insert into ClsMsg(FNo,ClsName,ClsType,isFlag) values('0101','饮料','库存',1),('0102','零食','库存',1)");
        run("insert into PinPaiMsg(FName,isFlag) values('可乐牌',1),('闲置牌',1)");
        run("insert into Goods(FIncode,FName,FjName,FLeiBie,FPinPai,FJQJ,isFlag) values"
            "('A','可乐','KL','0101','可乐牌',2.5,1),('B','散装','SZ','0101',null,1,1)");
        run("insert into GroupMsg(FGroupCode,Fincode,FSL) values('A','B',2)");
        run("insert into DepotMsg(FNo,FName,isFlag) values('01','总仓',1)");
        run("insert into PosMsg(FName,FDepot) values('01','01')");
        run("insert into ClientMsg(FNo,FName,JName,dwType,isFlag) values('K1','客户甲','KHJ','客户',1),"
            "('G1','供应商乙','GYSY','供应商',1)");
        run("insert into PerMsg(FNo,FName,JName,isFlag) values('11','店员甲','DYJ',1)");
        // The administrator row is marked in use, so the reset of PerMsg.isFlag can be seen.
        run("update PerMsg set isFlag=1 where FName='管理员'");
        run("insert into ClsygMsg(FNo,ClsName,ClsType) values('0101','门店','')");
        run("insert into FeiYongMsg(Type_Name,LB) values('水电','支出')");
        // One value-list row and one 系统设置 row are inserted. Only the second must survive when
        // DataDictionary is emptied through a group.
        run("insert into DataDictionary(名称,编号,值) values('单位','01','瓶'),('系统设置','XS_GongSiName','试业店')");
        run("insert into ICCardType(FTypeNo,FTypeName) values('01','金卡')");
        run("insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CZ_JinE) values('C1','N1','01','会员甲',100)");
        run("insert into ICJiCi_N(FCardNo,Fincode,FSL) values('C1','B',3)");
        run("insert into CuXiao(CXBH,CXName) values('CX1','周末')");
        run("insert into CuXiao_D(CXBH,Fincode,FTeJia) values('CX1','A',2)");
        // One stock row and, below, one journal row. The refusal and failure tests check that both
        // are still there.
        run("insert into NowDepot(Fincode,DepotNo,FSL,FJE) values('A','01',10,25)");
        // Each document kind gets one header row in its _M table and one detail row in its _D
        // table, both with DH 'D1'.
        for (const char *kind : {"CG_GoDepot", "XS_OutDepot", "TiaoDepot", "PanDepot", "TiaoJia", "TiaoXiao", "QT_GoDepot",
                                 "QT_OutDepot", "PS_OutDepot", "ICJiCi", "ICXiaoFei"}) {
            Sql::exec(db(), QStringLiteral("insert into %1_M(DH) values('D1')").arg(QLatin1String(kind)));
            Sql::exec(db(), QStringLiteral("insert into %1_D(DH) values('D1')").arg(QLatin1String(kind)));
        }
        run("insert into ICChuZhi(DH,FCardNo,FCZ_JinE) values('CZ1','C1',100)");
        run("insert into ICJiFen(DH,FCardNo,FJiFen) values('JF1','C1',5)");
        run("insert into SK_RiJie(PosID,BCID,FCZY) values('01','B1','00')");
        run("insert into ShouKuan(FDH,FClientNO,FJE) values('D1','K1',10)");
        run("insert into FuKuan(FDH,FProviderNO,FJE) values('D1','G1',10)");
        run("insert into QTShouRu(DH,FJE) values('QS1',5)");
        run("insert into QTZhiChu(DH,FJE) values('QZ1',5)");
        run("insert into JXCMX(Fincode,FSL,FJE,FLB,FDepotNo) values('A',10,25,'采购入库','01')");
        // The flag is set to 1 here so that initialise's reset to 0 is visible.
        run("update CorvaneSoft set isKaiZhang=1");
    }

    QStringList alwaysEmptiedTables() const
    {
        // The comma list stored in tName is split without trimming. A stored value "A,B" gives {A,
        // B} followed by the five ledgers.
        return value(QStringLiteral("select tName from ChuSH where SName='0'")).split(u',') + Ledgers;
    }

    // Everything but the journal and the ledgers, as rows per table, to compare before and after.
    QMap<QString, int> counts(const QStringList &tables) const
    {
        QMap<QString, int> result;
        for (const QString &table : tables)
            result[table] = count(table);
        return result;
    }

    bool adminLogsIn() const
    {
        // True when logging in with the seeded administrator number and the test password returns
        // an operator.
        return OperatorLogin::authenticate(db(), BaseSeeds::AdminNo, TestDatabase::AdminPassword).has_value();
    }

    void breakDeletes(const QString &table)
    {
        // SQLite can abort from inside the trigger body. The other engine needs a plpgsql function
        // for the trigger to execute. Either way, every delete on the table fails with 'broken'.
        if (database().engine() == SqlDialect::Engine::Sqlite) {
            Sql::run(db(), QStringLiteral("create trigger break_delete before delete on %1 begin "
                                          "select raise(abort, 'broken'); end").arg(table));
        } else {
            Sql::run(db(), "create function break_delete() returns trigger language plpgsql as "
                           "$$ begin raise exception 'broken'; end $$");
            Sql::run(db(), QStringLiteral("create trigger break_delete before delete on %1 for each row "
                                          "execute function break_delete()").arg(table));
        }
    }
};

// Tables expected to keep their row counts when no group is named for emptying.
const QStringList MasterTables = {"Goods", "ClsMsg", "PinPaiMsg", "GroupMsg", "DepotMsg", "PosMsg", "ClientMsg", "PerMsg",
                                  "ClsygMsg", "FeiYongMsg", "DataDictionary", "ICCardType", "ICCardMsg", "ICJiCi_N",
                                  "CuXiao", "CuXiao_D", "ModuleMsg", "PrinterSet", "OutTable", "R_SQL"};

TEST_P(DataInitialisationTest, TheOfferedGroupsCoverTheMasterAndCardData)
{
    // The expected list is exact, so both the order and the set of offered groups are checked.
    EXPECT_EQ(DataInitialisation::offeredGroups(db()),
              (QStringList{"商品资料", "促销资料", "往来单位", "员工资料", "仓库资料", "部门资料", "收支类型", "会员资料", "前台数据"}));
    // Only the offered module groups; the always emptied group is not offered.
    run("insert into ChuSH(SName,tName,XS,ModName) values('外部','Goods',1,'其它'),('隐藏','Goods',0,'进销存')");
    EXPECT_FALSE(DataInitialisation::offeredGroups(db()).contains("外部"));
    EXPECT_FALSE(DataInitialisation::offeredGroups(db()).contains("隐藏"));
}

// A table added to the store later must be placed in a group or kept on purpose.
TEST_P(DataInitialisationTest, EveryTableOfTheStoreIsInOneGroupOrKeptOnPurpose)
{
    // Tables no group empties and that the ledger list does not cover.
    const QStringList keptOnPurpose = {"SchemaVersion", "DataDictionary", "PrinterSet", "ModuleMsg", "CorvaneSoft", "logmsg",
                                       "ChuSH", "zbCode", "R_SQL", "OutReport", "OutTable", "OutField", "ICCardKeys",
                                       "Goods_Keywords"};
    QMap<QString, int> placed;
    // Names are lowered because the catalogue may report them in another case. Counting each name
    // lets a table that is both kept and grouped show up as 2.
    for (const QString &table : keptOnPurpose + Ledgers)
        ++placed[table.toLower()];
    QSqlQuery groups = Sql::exec(db(), "select tName from ChuSH");
    while (groups.next()) {
        // Each name is trimmed because group lists may put spaces after the commas, as the 杂项 row
        // below does.
        for (const QString &table : groups.value(0).toString().split(u','))
            ++placed[table.trimmed().toLower()];
    }
    const bool sqlite = database().engine() == SqlDialect::Engine::Sqlite;
    QSqlQuery tables = Sql::exec(db(), sqlite ? "select name from sqlite_master where type='table' and name not like 'sqlite%' "
                                                "and name not like 'Goods_Keywords_%'"
                                              : "select table_name from information_schema.tables "
                                                "where table_schema=current_schema() and table_type='BASE TABLE'");
    int seen = 0;
    while (tables.next()) {
        const QString table = tables.value(0).toString().toLower();
        // An unplaced table gives 0 and a table placed twice gives 2; both fail.
        EXPECT_EQ(placed.value(table), 1) << table.toStdString();
        ++seen;
    }
    // Guards against a catalogue query that returns almost nothing and so passes the loop
    // trivially.
    EXPECT_GT(seen, 50);
}

TEST_P(DataInitialisationTest, InstallingTheGroupsAgainKeepsTheShopsRows)
{
    // A shop-edited group row. Seeding again must neither add rows nor overwrite this value.
    run("update ChuSH set tName='Goods' where SName='商品资料'");
    const int groups = count("ChuSH");
    InitialisationGroupsSeeds::seed(db());
    EXPECT_EQ(count("ChuSH"), groups);
    EXPECT_EQ(value("select tName from ChuSH where SName='商品资料'"), "Goods");
}

TEST_P(DataInitialisationTest, KeepingEveryGroupEmptiesOnlyDocumentsStockJournalAndLedgers)
{
    const QMap<QString, int> before = counts(MasterTables);
    QList<std::pair<int, int>> progress;
    // The second argument names the groups to empty. With none named, progress is reported as
    // (0,1) and then (1,1).
    DataInitialisation::initialise(db(), {}, [&](int done, int total) { progress.append({done, total}); });

    for (const QString &table : alwaysEmptiedTables())
        EXPECT_EQ(count(table), 0) << table.toStdString();
    EXPECT_EQ(counts(MasterTables), before);
    EXPECT_EQ(progress, (QList<std::pair<int, int>>{{0, 1}, {1, 1}}));

    // In-use marks and costs start again; a category or brand named by kept goods stays in use,
    // and goods without a brand free the unused brand.
    EXPECT_EQ(count("Goods", "isFlag<>0 or FJQJ<>0"), 0);
    EXPECT_EQ(value("select isFlag from ClsMsg where FNo='0101'"), "1");
    EXPECT_EQ(value("select isFlag from ClsMsg where FNo='0102'"), "0");
    EXPECT_EQ(value("select isFlag from PinPaiMsg where FName='可乐牌'"), "1");
    EXPECT_EQ(value("select isFlag from PinPaiMsg where FName='闲置牌'"), "0");
    for (const char *table : {"DepotMsg", "PerMsg", "ClientMsg"})
        EXPECT_EQ(count(table, "isFlag<>0"), 0) << table;
    EXPECT_EQ(value("select isKaiZhang from CorvaneSoft"), "0");
    EXPECT_EQ(value("select CZ_JinE from ICCardMsg where CardNo='C1'").toDouble(), 100) << "kept cards keep their balance";
}

TEST_P(DataInitialisationTest, KeepingNothingLeavesTheAdministratorSettingsAndRoots)
{
    const QStringList keptTables = {"ModuleMsg", "PrinterSet", "OutTable", "R_SQL", "ChuSH", "CorvaneSoft", "DataDictionary"};
    const QMap<QString, int> kept = counts(keptTables);
    DataInitialisation::initialise(db(), DataInitialisation::offeredGroups(db()));

    // With every offered group named, all of these tables are emptied.
    for (const char *table : {"Goods", "PinPaiMsg", "GroupMsg", "DepotMsg", "PosMsg", "ClientMsg", "FeiYongMsg", "ICCardType",
                              "ICCardMsg", "ICJiCi_N", "CuXiao", "CuXiao_D"})
        EXPECT_EQ(count(table), 0) << table;
    EXPECT_EQ(count("ICCardKeys"), 0) << "the card keys follow the cards";
    EXPECT_EQ(value("select FName from PerMsg"), "管理员");
    EXPECT_EQ(count("PerMsg"), 1);
    EXPECT_TRUE(adminLogsIn());
    // The two category roots and the department root are written back after emptying, so each
    // table holds only its roots.
    EXPECT_EQ(count("ClsMsg", "(FNo='01' and ClsName='库存商品' and ClsType='库存') or (FNo='02' and ClsName='服务项目' and ClsType='服务')"), 2);
    EXPECT_EQ(count("ClsMsg"), 2);
    EXPECT_EQ(count("ClsygMsg"), 1);
    EXPECT_EQ(value("select ClsName from ClsygMsg where FNo='01'"), "全部部门");
    EXPECT_EQ(counts(keptTables), kept) << "the settings and value lists are kept";
}

TEST_P(DataInitialisationTest, TheAdministratorSettingsAndDepartmentRootStayWhereverTheirTableIsListed)
{
    // Lists PerMsg, DataDictionary and ClsygMsg after a space. The administrator row, the 系统设置
    // entries and department root '01' must still stay.
    run("insert into ChuSH(SName,tName,XS,ModName) values('杂项','FeiYongMsg, PerMsg,DataDictionary,ClsygMsg',1,'进销存')");
    DataInitialisation::initialise(db(), {"杂项"});

    EXPECT_EQ(count("FeiYongMsg"), 0);
    EXPECT_EQ(count("PerMsg"), 1);
    EXPECT_TRUE(adminLogsIn());
    EXPECT_EQ(count("DataDictionary", "名称='单位'"), 0);
    EXPECT_EQ(value("select 值 from DataDictionary where 编号='XS_GongSiName'"), "试业店");
    EXPECT_EQ(value("select FNo from ClsygMsg"), "01");
    EXPECT_EQ(count("ClsygMsg"), 1);
}

TEST_P(DataInitialisationTest, MissingRootsReturnEvenWhenTheTreeIsNotEmpty)
{
    // The roots are removed while 0101 and 0102 remain. A non-empty table must not stop the roots
    // from being written back.
    run("delete from ClsMsg where FNo in ('01','02')");
    run("delete from ClsygMsg where FNo='01'");
    DataInitialisation::initialise(db(), {});
    EXPECT_EQ(count("ClsMsg", "FNo in ('01','02','0101','0102')"), 4);
    EXPECT_EQ(value("select ClsName from ClsygMsg where FNo='01'"), "全部部门");
}

TEST_P(DataInitialisationTest, AGroupNamingAnythingButATableOfTheStoreIsRefusedBeforeAnythingIsDeleted)
{
    // Each name follows FeiYongMsg in the list, so the refusal must come before FeiYongMsg is
    // emptied. Each case checks that one row still remains there.
    const QStringList bad = {"NoSuchTable", "Goods;delete from PerMsg", "PerMsg where 1=1", "Goods\"x", "ProviderMsg"};
    for (const QString &table : bad) {
        SCOPED_TRACE(table.toStdString());
        // Removes the previous iteration's group so that only one 坏组 row exists.
        run("delete from ChuSH where SName='坏组'");
        Sql::exec(db(), "insert into ChuSH(SName,tName,XS,ModName) values('坏组',?,1,'进销存')",
                  {QStringLiteral("FeiYongMsg,") + table});
        EXPECT_THROW(DataInitialisation::initialise(db(), {"坏组"}), DbError);
        EXPECT_EQ(count("FeiYongMsg"), 1);
        EXPECT_EQ(count("ClientMsg"), 2);
        EXPECT_EQ(count("PerMsg"), 2);
        EXPECT_EQ(count("NowDepot"), 1);
        EXPECT_EQ(count("JXCMX"), 1);
    }
}

TEST_P(DataInitialisationTest, AGroupNameIsAValueNotSql)
{
    // The name matches no group, so neither goods nor partners are removed.
    DataInitialisation::initialise(db(), {"商品资料') or ('1'='1"});
    EXPECT_EQ(count("Goods"), 2);
    EXPECT_EQ(count("ClientMsg"), 2);
}

// The page, offscreen on the same store.
class InitialisePageTest : public DataInitialisationTest
{
protected:
    void SetUp() override
    {
        DataInitialisationTest::SetUp();
        if (IsSkipped())
            return;
        // The temporary directory becomes the program directory, so backups land under its DataBak
        // folder.
        ASSERT_TRUE(programDir.isValid());
        page = std::make_unique<InitialisePage>(db());
        page->setProgramDir(programDir.path());
        // Counts each initialised signal; a failed run must leave this at zero.
        QObject::connect(page.get(), &InitialisePage::initialised, [this] { ++ended; });
        page->show();
    }
    void TearDown() override
    {
        page.reset();
        DataInitialisationTest::TearDown();
    }

    // One item per offered group. A checked item is a group to keep.
    QTreeWidget *list() const { return page->findChild<QTreeWidget *>("ListView1"); }
    void keep(const QString &group)
    {
        for (int i = 0; i < list()->topLevelItemCount(); ++i) {
            if (list()->topLevelItem(i)->text(0) == group)
                list()->topLevelItem(i)->setCheckState(0, Qt::Checked);
        }
    }
    QStringList backups() const
    {
        // Backups are the .Dat files directly inside DataBak.
        return QDir(programDir.filePath("DataBak")).entryList({"*.Dat"}, QDir::Files);
    }
    void start() { page->findChild<QPushButton *>("Button1")->click(); }

    QTemporaryDir programDir;
    RecordingPrompt prompt;
    std::unique_ptr<InitialisePage> page;
    int ended = 0;
};

TEST_P(InitialisePageTest, AFailureRollsEverythingBackAndIsToldAfterwards)
{
    breakDeletes("JXCMX"); // the last statement: everything before it must come back
    // With CheckBox1 cleared, the test expects no .Dat file to be left afterwards.
    page->findChild<QCheckBox *>("CheckBox1")->setChecked(false);
    const QMap<QString, int> before = counts(MasterTables + alwaysEmptiedTables());
    start();

    // The first message is the confirmation and the second the error. insideTransaction false
    // shows the error was raised after the transaction had ended.
    ASSERT_EQ(prompt.messages.size(), 2);
    EXPECT_EQ(prompt.messages[0].kind, "confirm");
    EXPECT_EQ(prompt.messages[1].kind, "error");
    EXPECT_EQ(prompt.messages[1].text, DataInitialisation::Failed);
    EXPECT_FALSE(prompt.messages[1].insideTransaction);
    EXPECT_EQ(counts(MasterTables + alwaysEmptiedTables()), before);
    // Seeing the cost of 2.5 again shows that the reset updates were rolled back along with the
    // deletes.
    EXPECT_EQ(value("select FJQJ from Goods where FIncode='A'").toDouble(), 2.5);
    EXPECT_EQ(value("select isKaiZhang from CorvaneSoft"), "1");
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(backups().isEmpty());
}

TEST_P(InitialisePageTest, AFailedBackupDeletesNothing)
{
    // A file where the backup folder should be: the folder cannot be made.
    QFile blocker(programDir.filePath("DataBak"));
    // Creating a plain file named DataBak keeps the folder from being created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    // The failed backup ends with the Failed prompt, and the stock and journal rows stay.
    EXPECT_EQ(prompt.texts().last(), DataInitialisation::Failed);
    EXPECT_EQ(count("NowDepot"), 1);
    EXPECT_EQ(count("JXCMX"), 1);
    EXPECT_EQ(ended, 0);
}

TEST_P(InitialisePageTest, TheListIsRefilledAtEveryShow)
{
    // One group is checked before hiding. Showing again must rebuild the list with every item
    // unchecked and the new group as item 9 (nine offered plus 新组).
    keep("商品资料");
    page->hide();
    run("insert into ChuSH(SName,tName,XS,ModName) values('新组','FeiYongMsg',1,'进销存')");
    page->show();
    ASSERT_EQ(list()->topLevelItemCount(), 10);
    EXPECT_EQ(list()->topLevelItem(9)->text(0), "新组");
    for (int i = 0; i < list()->topLevelItemCount(); ++i)
        EXPECT_EQ(list()->topLevelItem(i)->checkState(0), Qt::Unchecked);
}

INSTANTIATE_DB_TEST_SUITE(DataInitialisationTest);
INSTANTIATE_DB_TEST_SUITE(InitialisePageTest);

} // namespace
