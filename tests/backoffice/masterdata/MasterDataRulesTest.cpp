/*
 * Exercises the master-data save rules against a test database, once for each database the suite
 * is instantiated with. SetUp opens a TFM_Data on the test connection and builds a Context from
 * it, the Settings object and a lambda reporting editorPage. It also seeds two warehouses and two
 * categories. Each goods or unit list gets its rules attached before it is opened, and rows are
 * saved through MasterDataRules::postInTransaction. Tests steer the rules by changing settings and
 * editorPage before opening a list, then read results back with count queries and the recorded
 * prompt messages.
 */
#include "backoffice/masterdata/MasterDataRules.h"
#include "backoffice/core/TFM_Data.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr int Automatic = 1; // "自动编码" is the second item of every coding-rule combo

class MasterDataRulesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base fixture has marked the run skipped, nothing is built or inserted, so
        // TearDown only has an empty data pointer to reset.
        if (IsSkipped())
            return;
        data = std::make_unique<TFM_Data>(db(), session);
        // The lambda captures this and reads editorPage each time it is called, not when the
        // context is built, so a test can switch pages after SetUp.
        context = {data.get(), &settings, [this] { return editorPage; }};
        // Two warehouses means a stock goods saved once gets two NowDepot rows. Category 0101, and
        // 010101 below it, draw stock rows in these tests. 0203 is a service category and draws
        // none.
        addDepot("01");
        addDepot("02");
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values('0101','食品'),('0203','维修')");
    }
    void TearDown() override
    {
        // The data module is released before DbTest::TearDown, the reverse of the order SetUp
        // builds them in.
        data.reset();
        DbTest::TearDown();
    }

    void addDepot(const QString &code) { Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?,?)", {code, code}); }
    void addGoods(const QString &code, const QString &category)
    {
        // Writes straight to Goods without the rules, so no stock rows are created and no category
        // is marked in use. Later tests rely on that to add stock rows themselves.
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values(?,'x','x',?)", {code, category});
    }
    // Returns the first column of the first row as an int. It serves count(*) queries and, through
    // inUse, the isFlag column.
    int count(const QString &sql, const QVariantList &params = {}) const { return Sql::scalar(db(), sql, params).toInt(); }
    int stockRows(const QString &code) const { return count("select count(*) from NowDepot where Fincode=?", {code}); }
    bool inUse(const QString &table, const QString &keyColumn, const QString &key) const
    {
        // Table and key column are spliced into the SQL text and only the key is bound. Any flag
        // other than 1 reads as not in use.
        return count(QStringLiteral("select isFlag from %1 where %2=?").arg(table, keyColumn), {key}) == 1;
    }

    // A code change of the goods is refused before anything is written.
    void expectCodeKept(const QString &code, const QString &newCode)
    {
        SCOPED_TRACE(newCode.toStdString());
        // The stock count is taken first so the end of the helper can prove that the refused save
        // left NowDepot untouched under both the old and the new code.
        const int stock = stockRows(code);
        auto goods = goodsList();
        ASSERT_TRUE(goods->locate("FIncode", code));
        goods->setValue("FIncode", newCode);
        prompt.messages.clear();
        EXPECT_FALSE(MasterDataRules::postInTransaction(*goods));
        EXPECT_EQ(prompt.texts(), QStringList{"此商品已被引用，不能修改编号！"});
        // The refused row stays in Edit with the typed code, so cancel is needed before the next
        // locate or append.
        EXPECT_EQ(goods->state(), DataSet::State::Edit);
        goods->cancel();
        EXPECT_EQ(count("select count(*) from Goods where FIncode=?", {code}), 1);
        EXPECT_EQ(stockRows(code), stock);
        EXPECT_EQ(stockRows(newCode), 0);
    }

    std::unique_ptr<DataSet> goodsList()
    {
        auto goods = std::make_unique<DataSet>(db());
        goods->setSql("select * from Goods order by FIncode");
        goods->setUpdateTable("Goods");
        // The rules are attached before open(), the order every list helper in this file keeps.
        // Each call returns a fresh DataSet bound to the current context and editorPage.
        MasterDataRules::attachGoods(*goods, context);
        goods->open();
        return goods;
    }
    // A new goods row with the given texts; `post` says whether the rules let it through.
    bool postNewGoods(DataSet &goods, const QString &code, const QString &name, const QString &mnemonic,
                      const QString &category)
    {
        goods.append();
        goods.setValue("FIncode", code);
        goods.setValue("FName", name);
        goods.setValue("FjName", mnemonic);
        goods.setValue("FLeiBie", category);
        // On refusal the row stays in Insert state, and callers cancel it before appending the
        // next one.
        return MasterDataRules::postInTransaction(goods);
    }

    Session session;
    // Holds the coding rules, digit counts and prefixes the rules read. Tests change these before
    // opening a list.
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    MasterDataRules::Context context;
    // Page index the context reports. With the settings used below, page 0 draws codes from the
    // BM_SP* settings, page 1 from BM_XM*, and page 2 from neither.
    int editorPage = 0;
    // Collects the messages the rules show. Tests clear messages before each case and compare
    // texts().
    RecordingPrompt prompt;
};

TEST_P(MasterDataRulesTest, NewGoodsTakeTheirDefaults)
{
    auto goods = goodsList();
    // The defaults are there right after append, before any value is typed or any save is tried.
    goods->append();
    EXPECT_EQ(goods->text("FEditPrc"), "启用");
    EXPECT_EQ(goods->text("FisZK"), "启用");
    EXPECT_EQ(goods->text("FZKValue"), "100");
    EXPECT_TRUE(goods->flag("FEditZK"));
    EXPECT_EQ(goods->text("FCBSuanFa"), "加权平均法");
}

// The checks in their order; a refused save writes nothing at all, not even stock rows.
TEST_P(MasterDataRulesTest, GoodsChecksRunInOrderAndARefusalWritesNothing)
{
    // G1 is stored directly under service category 0203, so the duplicate cases have a row to hit
    // while NowDepot stays empty.
    addGoods("G1", "0203");
    struct Case
    {
        const char *code, *name, *mnemonic, *category, *message;
    };
    // Each case fills in one more field than the case before, so the message can only come from
    // the first failing check. "g1" is still a duplicate of "G1", so the code comparison ignores
    // letter case.
    const Case cases[] = {
        {"", "", "", "", "编号不能为空，请重新输入！"},
        {"G1", "", "", "0101", "编号重复！请重新输入！！"},
        {"g1", "", "", "0101", "编号重复！请重新输入！！"},
        {"N1", "", "", "0101", "名称不能为空，请重新输入！"},
        {"N1", "饼干", "", "0101", "助记码不能为空，请重新输入！"},
        {"N1", "饼干", "BG", "", "分类不能为空，请重新输入！"},
    };
    auto goods = goodsList();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        prompt.messages.clear();
        EXPECT_FALSE(postNewGoods(*goods, c.code, c.name, c.mnemonic, c.category));
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_EQ(goods->state(), DataSet::State::Insert);
        goods->cancel();
        EXPECT_EQ(count("select count(*) from Goods"), 1);
        EXPECT_EQ(count("select count(*) from NowDepot"), 0);
        // A refused save must not mark category 0101 in use either.
        EXPECT_FALSE(inUse("ClsMsg", "FNo", "0101"));
    }
}

// Blanks are not empty: the goods tests look at the texts as typed.
TEST_P(MasterDataRulesTest, BlankGoodsTextsPassTheChecks)
{
    auto goods = goodsList();
    // A single space counts as filled and is stored as typed. The people and unit lists trim
    // instead, so a space is refused there.
    EXPECT_TRUE(postNewGoods(*goods, " ", " ", " ", "0203"));
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(count("select count(*) from Goods where FIncode=' '"), 1);
}

TEST_P(MasterDataRulesTest, StockGoodsGetOneRowPerWarehouseAndMarkTheirCategory)
{
    auto goods = goodsList();
    ASSERT_TRUE(postNewGoods(*goods, "S1", "饼干", "BG", "0101"));
    // One row for each of the two seeded warehouses.
    EXPECT_EQ(stockRows("S1"), 2);
    EXPECT_TRUE(inUse("ClsMsg", "FNo", "0101"));
    EXPECT_FALSE(goods->text("UpTime").isEmpty());

    addDepot("03");
    goods->setValue("FName", "饼干2");
    ASSERT_TRUE(MasterDataRules::postInTransaction(*goods));
    // Depot 03 is added only after S1 exists, so this second save fills in just that row, giving 3
    // rather than 5.
    EXPECT_EQ(stockRows("S1"), 3) << "saving again adds only the missing row";

    ASSERT_TRUE(postNewGoods(*goods, "F1", "修理", "XL", "0203"));
    EXPECT_EQ(stockRows("F1"), 0) << "service items have no stock";
    EXPECT_TRUE(inUse("ClsMsg", "FNo", "0203"));
}

TEST_P(MasterDataRulesTest, AnEditedGoodsIsUniqueAgainstOtherRowsOnlyAndTakesItsStockRowsAlong)
{
    auto goods = goodsList();
    ASSERT_TRUE(postNewGoods(*goods, "A1", "甲", "J", "0101"));
    ASSERT_TRUE(postNewGoods(*goods, "B1", "乙", "Y", "0101"));
    ASSERT_TRUE(goods->locate("FIncode", "A1"));
    goods->setValue("FName", "甲甲");
    // The duplicate check skips the row being edited, so saving A1 with its own code passes.
    EXPECT_TRUE(MasterDataRules::postInTransaction(*goods)) << "its own code is no duplicate";

    goods->setValue("FIncode", "B1");
    // Changing A1's code to B1 collides with the other row. cancel then restores A1's values.
    EXPECT_FALSE(MasterDataRules::postInTransaction(*goods));
    EXPECT_EQ(prompt.texts().last(), "编号重复！请重新输入！！");
    goods->cancel();

    goods->setValue("FIncode", "A2");
    // The code change moves both NowDepot rows from A1 to A2 rather than leaving them under the
    // old code.
    ASSERT_TRUE(MasterDataRules::postInTransaction(*goods));
    EXPECT_EQ(stockRows("A1"), 0);
    EXPECT_EQ(stockRows("A2"), 2);
}

// Which coding rule a row follows, and what it draws.
TEST_P(MasterDataRulesTest, AutomaticCodesFollowTheirSettings)
{
    // SP00007 already exists, so the goods counter gives prefix SP plus 7+1 padded to 5 digits:
    // SP00008. No XM code exists, so page 1 starts at XM00001.
    addGoods("SP00007", "0101");
    struct Case
    {
        int page;
        const char *rule, *digits, *prefixSetting, *prefix, *expected;
    };
    const Case cases[] = {
        {0, "BM_SPGZ", "BM_SPWS", "BM_SPQZ", "SP", "SP00008"},
        {1, "BM_XMGZ", "BM_XMWS", "BM_XMQZ", "XM", "XM00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        settings.setComboIndex(c.rule, Automatic);
        settings.setText(c.digits, "5");
        settings.setText(c.prefixSetting, c.prefix);
        editorPage = c.page;
        auto goods = goodsList();
        // The code is left empty and filled in by the rules during the save.
        ASSERT_TRUE(postNewGoods(*goods, "", "n", "n", "0203"));
        EXPECT_EQ(goods->text("FIncode"), c.expected);
    }
}

TEST_P(MasterDataRulesTest, GoodsGetNoAutomaticCodeByHandOrOnAnotherPage)
{
    // Only the page-1 rule is automatic. Page 0 follows BM_SPGZ, still by hand, and page 2 follows
    // no rule, so both refuse the empty code.
    settings.setComboIndex("BM_XMGZ", Automatic);
    struct Case
    {
        int page;
        const char *why;
    };
    for (const Case &c : {Case{0, "goods page, rule by hand"}, Case{2, "another page"}}) {
        SCOPED_TRACE(c.why);
        editorPage = c.page;
        prompt.messages.clear();
        auto goods = goodsList();
        EXPECT_FALSE(postNewGoods(*goods, "", "n", "n", "0203"));
        EXPECT_EQ(prompt.texts(), QStringList{"编号不能为空，请重新输入！"});
    }
}

std::unique_ptr<DataSet> openUnits(QSqlDatabase db, const QString &table,
                                   void (*attach)(DataSet &, const MasterDataRules::Context &),
                                   const MasterDataRules::Context &context)
{
    auto rows = std::make_unique<DataSet>(db);
    rows->setSql(QStringLiteral("select * from %1 order by id").arg(table));
    // setUpdateTable is called here only for PerMsg. For the other tables this helper leaves it to
    // the attach function or the caller.
    if (table == "PerMsg")
        rows->setUpdateTable("PerMsg");
    attach(*rows, context);
    rows->open();
    return rows;
}

// Staff, clients and providers: their defaults, their own counters and the one base table.
TEST_P(MasterDataRulesTest, PeopleAndUnitsTakeDefaultsAndAutomaticCodes)
{
    // With KH00003 already there, the client counter draws KH00004.
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('KH00003','老客户','L','客户')");
    settings.setComboIndex("BM_YGGZ", Automatic);
    // Staff get 4 digits and no prefix, giving 0001. Clients and providers have no digit count set
    // and still get 5 digits here.
    settings.setText("BM_YGWS", "4");
    settings.setComboIndex("BM_KHGZ", Automatic);
    settings.setComboIndex("BM_HSGZ", Automatic);
    struct Case
    {
        const char *table;
        void (*attach)(DataSet &, const MasterDataRules::Context &);
        const char *defaultField, *defaultValue, *code;
    };
    const Case cases[] = {
        {"PerMsg", MasterDataRules::attachStaff, "GongZuo", "系统操作员", "0001"},
        {"ClientMsg", MasterDataRules::attachClients, "dwType", "客户", "KH00004"},
        {"ProviderMsg", MasterDataRules::attachProviders, "dwType", "供应商", "HS00001"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        auto rows = openUnits(db(), c.table, c.attach, context);
        rows->append();
        EXPECT_EQ(rows->text(c.defaultField), c.defaultValue);
        rows->setValue("FName", "名");
        rows->setValue("JName", "M");
        ASSERT_TRUE(MasterDataRules::postInTransaction(*rows));
        EXPECT_EQ(rows->text("FNo"), c.code);
        EXPECT_FALSE(rows->text("UpTime").isEmpty());
    }
    // Providers are stored in ClientMsg as well and are told apart by dwType.
    EXPECT_EQ(Sql::scalar(db(), "select dwType from ClientMsg where FNo='HS00001'").toString(), "供应商");
    // FStat for staff and JiBie for clients are filled on save, not checked inside the loop.
    EXPECT_EQ(Sql::scalar(db(), "select FStat from PerMsg where FNo='0001'").toString(), "在职");
    EXPECT_EQ(Sql::scalar(db(), "select JiBie from ClientMsg where FNo='KH00004'").toString(), "普通");
}

TEST_P(MasterDataRulesTest, PeopleAndUnitsRefuseTrimmedEmptyFieldsInOrder)
{
    struct Case
    {
        const char *no, *name, *shortName, *message;
    };
    // Each case fills the field before the one that is empty. A single space is refused, so these
    // lists trim before checking, and the message names the first empty field.
    const Case cases[] = {
        {" ", "", "", "编号不能为空！"},
        {"P1", " ", "", "姓名不能为空！"},
        {"P1", "张三", " ", "简名不能为空！"},
    };
    for (auto attach : {MasterDataRules::attachStaff, MasterDataRules::attachClients, MasterDataRules::attachProviders}) {
        // Maps the attach function back to its table, because openUnits needs the table name.
        const QString table = attach == MasterDataRules::attachStaff ? "PerMsg"
                            : attach == MasterDataRules::attachClients ? "ClientMsg" : "ProviderMsg";
        auto rows = openUnits(db(), table, attach, context);
        for (const Case &c : cases) {
            SCOPED_TRACE(table.toStdString() + " " + c.message);
            prompt.messages.clear();
            rows->append();
            rows->setValue("FNo", c.no);
            rows->setValue("FName", c.name);
            rows->setValue("JName", c.shortName);
            EXPECT_FALSE(MasterDataRules::postInTransaction(*rows));
            EXPECT_EQ(prompt.texts(), QStringList{c.message});
            rows->cancel();
        }
    }
}

TEST_P(MasterDataRulesTest, CodeListsAreStampedOnlyWhenTheyHaveUpTime)
{
    // PinPaiMsg takes the generic code-list rules. The save succeeds even though the test name
    // implies this table has no UpTime, so the stamp is skipped there.
    auto brands = openUnits(db(), "PinPaiMsg", MasterDataRules::attachCodeList, context);
    brands->setUpdateTable("PinPaiMsg");
    brands->append();
    brands->setValue("FName", "品牌");
    EXPECT_TRUE(MasterDataRules::postInTransaction(*brands));

    auto staff = openUnits(db(), "PerMsg", MasterDataRules::attachCodeList, context);
    // This edits whichever row is current after open, and the check below expects that row to be
    // FNo 00.
    staff->setValue("FName", "管理员2");
    ASSERT_TRUE(MasterDataRules::postInTransaction(*staff));
    // PerMsg has UpTime, so the same code-list rules stamp it on save.
    EXPECT_FALSE(Sql::scalar(db(), "select UpTime from PerMsg where FNo='00'").isNull());
}

TEST_P(MasterDataRulesTest, ANewWarehouseGetsRowsForStockGoodsOnly)
{
    // The result says whether any row was added. With no stock goods there is nothing to add.
    EXPECT_FALSE(MasterDataRules::EnsureStockRowsForDepot(db(), "09")) << "no stock goods, no rows";

    addGoods("S1", "0101");
    addGoods("S2", "010101");
    addGoods("F1", "0203");
    // S1 already has its row for 09, so only S2 gains one: 2 rows in all, and F1, a service item,
    // none.
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo) values('S1','09')");
    EXPECT_TRUE(MasterDataRules::EnsureStockRowsForDepot(db(), "09"));
    EXPECT_EQ(count("select count(*) from NowDepot where DepotNo='09'"), 2);
    EXPECT_EQ(stockRows("F1"), 0);
    // Goods are marked in use for the warehouse whether or not a row had to be added for them.
    EXPECT_TRUE(inUse("Goods", "FIncode", "S1")) << "in use even with its row already there";
    EXPECT_TRUE(inUse("Goods", "FIncode", "S2"));
    EXPECT_FALSE(inUse("Goods", "FIncode", "F1"));
    EXPECT_FALSE(MasterDataRules::EnsureStockRowsForDepot(db(), "09")) << "nothing left to add";
}

TEST_P(MasterDataRulesTest, MarkInUseSetsTheMarkOfThatRowOnly)
{
    // A key holding quotes and an or-clause is matched as literal text, so no row is marked.
    MasterDataRules::MarkInUse(db(), "DepotMsg", "FNo", "01' or '1'='1");
    EXPECT_EQ(count("select count(*) from DepotMsg where isFlag=1"), 0);
    MasterDataRules::MarkInUse(db(), "DepotMsg", "FNo", "02");
    EXPECT_TRUE(inUse("DepotMsg", "FNo", "02"));
    EXPECT_FALSE(inUse("DepotMsg", "FNo", "01"));
    // A table name that is not a plain name makes the call throw instead of running.
    EXPECT_ANY_THROW(MasterDataRules::MarkInUse(db(), "DepotMsg; drop table Goods", "FNo", "01"));
}

// Anything that refers to the goods keeps it and its code, whatever its own mark says.
TEST_P(MasterDataRulesTest, GoodsInUseAnywhereCannotBeDeletedNorTakeAnotherCode)
{
    const QString refused = "此商品已被引用，不能删除！";
    struct Case
    {
        const char *why, *sql;
    };
    const Case cases[] = {
        {"purchase line", "insert into CG_GoDepot_D(DH,Fincode) values('d','G')"},
        {"sales line", "insert into XS_OutDepot_D(DH,Fincode) values('d','G')"},
        {"transfer line", "insert into TiaoDepot_D(DH,Fincode) values('d','G')"},
        {"stocktake line", "insert into PanDepot_D(DH,Fincode) values('d','G')"},
        {"price adjustment line", "insert into TiaoJia_D(DH,Fincode) values('d','G')"},
        {"direct-ship line", "insert into TiaoXiao_D(DH,Fincode) values('d','G')"},
        {"other receipt line", "insert into QT_GoDepot_D(DH,Fincode) values('d','G')"},
        {"other issue line", "insert into QT_OutDepot_D(DH,Fincode) values('d','G')"},
        {"journal", "insert into JXCMX(Fincode,FLB) values('G','采购')"},
        {"count-card line", "insert into ICJiCi_D(DH,Fincode) values('d','G')"},
        {"card consumption line", "insert into ICXiaoFei_D(DH,Fincode) values('d','G')"},
        {"count balance", "insert into ICJiCi_N(FCardNo,Fincode) values('c','G')"},
        {"promotion line", "insert into CuXiao_D(CXBH,Fincode) values('c','G')"},
        {"component", "insert into GroupMsg(FGroupCode,Fincode) values('X','G')"},
        {"combination", "insert into GroupMsg(FGroupCode,Fincode) values('G','X')"},
        {"stock on hand", "insert into NowDepot(Fincode,DepotNo,FSL) values('G','01',2)"},
        {"its own mark", "update Goods set isFlag=1 where FIncode='G'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from a fresh G with an empty stock row in 02. That row alone does not
        // block deletion, while the "stock on hand" case adds a quantity in 01.
        Sql::exec(db(), "delete from Goods");
        addGoods("G", "0101");
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo) values('G','02')");
        EXPECT_EQ(MasterDataRules::goodsDeleteRefusal(db(), "G"), "") << "empty stock rows keep nothing";
        Sql::exec(db(), c.sql);
        // goodsDeleteRefusal returns the refusal text, and an empty string when the goods may go.
        EXPECT_EQ(MasterDataRules::goodsDeleteRefusal(db(), "G"), refused);
        // A different code and a change of letter case alone are both refused.
        for (const char *code : {"G2", "g"})
            expectCodeKept("G", code);
        auto goods = goodsList();
        ASSERT_TRUE(goods->locate("FIncode", "G"));
        goods->setValue("FName", "改名");
        EXPECT_TRUE(MasterDataRules::postInTransaction(*goods)) << "the rest of the row can change";
        // Clears every referencing table so the next case's reference is the only one. Goods, and
        // with it the isFlag mark, is cleared at the top of the loop.
        for (const char *table : {"CG_GoDepot_D", "XS_OutDepot_D", "TiaoDepot_D", "PanDepot_D", "TiaoJia_D", "TiaoXiao_D",
                                  "QT_GoDepot_D", "QT_OutDepot_D", "JXCMX", "ICJiCi_D", "ICXiaoFei_D", "ICJiCi_N",
                                  "CuXiao_D", "GroupMsg", "NowDepot"})
            Sql::exec(db(), QStringLiteral("delete from %1").arg(table));
    }
}

TEST_P(MasterDataRulesTest, RenamesAndRemovalsLeaveNoOrphanStockRows)
{
    addGoods("A", "0101");
    MasterDataRules::EnsureStockRowsForGoods(db(), "A");
    // B already has a row for 01, so the rename below must merge A's rows into B's instead of
    // doubling them.
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo) values('B','01')"); // left by an older code change
    MasterDataRules::renameGoodsInStock(db(), "A", "B");
    EXPECT_EQ(stockRows("A"), 0);
    // A had rows for 01 and 02 and B had one for 01. After the rename B has 2 rows, not 3.
    EXPECT_EQ(stockRows("B"), 2);

    MasterDataRules::renameDepotInStock(db(), "01", "07");
    EXPECT_EQ(count("select count(*) from NowDepot where DepotNo='01'"), 0);
    // After the merge only B's row sits in warehouse 01, so one row moves to 07.
    EXPECT_EQ(count("select count(*) from NowDepot where DepotNo='07'"), 1);

    MasterDataRules::removeDepotStockRows(db(), "07");
    // Only B's row for 02 is left.
    EXPECT_EQ(count("select count(*) from NowDepot"), 1);
}

TEST_P(MasterDataRulesTest, DictionaryEntriesBelongToTheChosenListAndNeedCodeAndText)
{
    RecordingPrompt dictionaryPrompt;
    QString category;
    DataSet entries(db());
    entries.setSql("select * from DataDictionary where 名称=:list");
    entries.setParam("list", "单位");
    entries.setUpdateTable("DataDictionary");
    entries.open();
    // The rules read the chosen list through the lambda at append time.
    MasterDataRules::attachDataDictionary(entries, [&category] { return category; });

    // With category still empty, append is refused.
    EXPECT_FALSE(entries.append()); // no list chosen yet
    category = "单位";
    ASSERT_TRUE(entries.append());
    EXPECT_EQ(entries.text("名称"), "单位");
    entries.setValue("值", "打");
    EXPECT_FALSE(entries.post());
    entries.setValue("编号", " ");
    // A code of a single space is trimmed to empty and gives the same message as no code.
    EXPECT_FALSE(entries.post());
    entries.setValue("编号", "99");
    entries.setValue("值", " ");
    EXPECT_FALSE(entries.post());
    // The third message names the chosen list, 单位, as the missing field.
    EXPECT_EQ(dictionaryPrompt.texts(), QStringList({"编号不能为空！", "编号不能为空！", "单位不能为空！"}));
    entries.setValue("值", "打");
    EXPECT_TRUE(entries.post());
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 名称='单位' and 编号='99'").toString(), "打");
}

INSTANTIATE_DB_TEST_SUITE(MasterDataRulesTest);

} // namespace
