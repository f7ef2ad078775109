/*
 * Checks that StoreSchema builds a new store database at the current version and lifts an older
 * one step by step, on each engine the suite is instantiated for. Most upgrade tests undo a later
 * step by hand (drop its indexes, delete its rows, set SchemaVersion back), call
 * StoreSchema::upgrade, and prove the step came back, often by failing to create an index whose
 * name is already taken. Other tests check the seeded rows, column defaults, unique and case-blind
 * keys, exact decimals, and that every view of the base schema runs. The fixture's helpers rebuild
 * the state before the case-blind keys that several tests need.
 */
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/text/Decimal.h"
#include "common/text/PasswordHash.h"
#include "common/text/StringCipher.h"
#include "common/db/DocNumbering.h"
#include "db/BaseSeeds.h"
#include "db/CaseBlindKeys.h"
#include "db/StoreSchema.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

class StoreSchemaTest : public DbTest
{
protected:
    // Shorthand for one value of a query that a test compares.
    QVariant value(const QString &sql, const QVariantList &params = {}) { return Sql::scalar(db(), sql, params); }
    // As a database before the case-blind keys: the indexes of that step are not there.
    void dropCaseBlindKeys()
    {
        // Uses the same index names that indexName derives for the upgrade, so every case-blind
        // index is gone and the step can be run again.
        for (const CaseBlindKeys::Key &key : CaseBlindKeys::keys())
            Sql::run(db(), QStringLiteral("drop index ") + CaseBlindKeys::indexName(key));
    }
    // A row holding `code` in the key's column, with whatever else its table requires.
    void insertKey(const CaseBlindKeys::Key &key, const QString &code)
    {
        // Columns these tables need beside the key; built once for all calls.
        static const QHash<QString, QStringList> required = {
            {"Goods", {"FName", "FjName", "FLeiBie"}}, {"PerMsg", {"FName", "JName"}}, {"ClientMsg", {"FName", "JName"}}};
        // Any other table yields an empty list, so its row holds only the key column.
        const QStringList others = required.value(key.table);
        QStringList columns{key.column};
        QStringList values{"?"};
        for (const QString &column : others) {
            columns << column;
            values << "'n'";
        }
        // For a Goods key on column X this runs insert into Goods(X,FName,FjName,FLeiBie)
        // values(?,'n','n','n'), with code bound to the ?.
        Sql::exec(db(), QStringLiteral("insert into %1(%2) values(%3)").arg(key.table, columns.join(u','), values.join(u',')),
                  {code});
    }
};

// A keyword filter on PostgreSQL finds its goods through trigram indexes on the very keys it
// compares, instead of reading every goods item.
TEST_P(StoreSchemaTest, GoodsKeywordColumnsHaveTrigramIndexesOnPostgres)
{
    if (GetParam() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "SQLite filters through its narrow browse index";
    // The table is named in lower case, as the PostgreSQL catalog lists it.
    QSqlQuery indexes = Sql::exec(db(), "select indexname, indexdef from pg_indexes where tablename='goods' "
                                        "and indexdef like '%gin_trgm_ops%' order by indexname");
    QStringList found;
    while (indexes.next()) {
        found << indexes.value(0).toString();
        // Each trigram index is on the upper-cased column, so it serves comparisons made without
        // regard to letter case.
        EXPECT_TRUE(indexes.value(1).toString().contains("upper(")) << indexes.value(1).toString().toStdString();
    }
    // Compared as a whole and in order, so an index too many or one missing both fail.
    EXPECT_EQ(found, QStringList({"goods_fguge_trigrams", "goods_fincode_trigrams", "goods_fjname_trigrams",
                                  "goods_fname_trigrams"}));
}

// SQLite finds a typed keyword's goods through a trigram table that triggers keep in step with
// every insert, change and delete of a goods item; a goods item it missed would vanish from the
// stock picker.
TEST_P(StoreSchemaTest, GoodsKeywordTableFollowsEveryChangeOfTheGoodsOnSqlite)
{
    if (GetParam() != SqlDialect::Engine::Sqlite)
        GTEST_SKIP() << "PostgreSQL indexes the goods' columns themselves";
    // Goods_Keywords is matched with SQLite's full-text match and joined back to Goods by its
    // rowid, which must equal the goods item's id; the codes come sorted so the lists compare
    // directly.
    auto found = [&](const QString &phrase) {
        QStringList codes;
        QSqlQuery q = Sql::exec(db(), "select g.FIncode from Goods_Keywords k join Goods g on g.id = k.rowid "
                                      "where Goods_Keywords match ? order by g.FIncode", {phrase});
        while (q.next())
            codes << q.value(0).toString();
        return codes;
    };
    Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FGuGe, FLeiBie) values "
                    "('A001', '可口可乐', 'KKKL', '500ml', '01'), ('A002', '雪碧', 'XB', '2L装', '01')");
    // Each phrase is quoted and three characters long, so it is matched as a whole run of
    // characters in any of the indexed columns.
    EXPECT_EQ(found("\"可口可\""), QStringList({"A001"}));
    EXPECT_EQ(found("\"kkk\""), QStringList({"A001"})) << "letter case does not matter";
    EXPECT_EQ(found("\"2L装\""), QStringList({"A002"})) << "the model is searched too";

    // The update must both remove the old name's trigrams and add the new one's, so the old phrase
    // finds nothing.
    Sql::exec(db(), "update Goods set FName='百事可乐', FjName='BSKL' where FIncode='A001'");
    EXPECT_TRUE(found("\"可口可\"").isEmpty());
    EXPECT_EQ(found("\"百事可\""), QStringList({"A001"}));
    // The code column is indexed too, so a prefix of both codes finds both items.
    EXPECT_EQ(found("\"A00\""), QStringList({"A001", "A002"}));

    // Deleting the item must delete its trigrams, leaving only A002.
    Sql::exec(db(), "delete from Goods where FIncode='A001'");
    EXPECT_EQ(found("\"A00\""), QStringList({"A002"}));
}

TEST_P(StoreSchemaTest, NewDatabaseIsAtTheCurrentVersionAndUpgradingAgainChangesNothing)
{
    EXPECT_EQ(StoreSchema::installedVersion(db()), StoreSchema::CurrentVersion);
    const int operators = value("select count(*) from PerMsg").toInt();
    const int lists = value("select count(*) from DataDictionary").toInt();

    // Running the upgrade on a current database must not seed anything again, so the row counts
    // stay where they were.
    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    EXPECT_EQ(value("select count(*) from PerMsg").toInt(), operators);
    EXPECT_EQ(value("select count(*) from DataDictionary").toInt(), lists);
    EXPECT_EQ(value("select count(*) from CorvaneSoft").toInt(), 1);
}

TEST_P(StoreSchemaTest, AnOlderDatabaseGetsTheLaterStepsAndKeepsItsData)
{
    // A database left at the first version: no print-settings rows, no browse index, no case-blind keys.
    Sql::exec(db(), "delete from PrinterSet");
    Sql::run(db(), "drop index Goods_Browse");
    dropCaseBlindKeys();
    Sql::exec(db(), "update SchemaVersion set Version=1");
    // A row written before the upgrade, to show the later steps keep existing data.
    Sql::exec(db(), "insert into PinPaiMsg(FName) values('kept')");

    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    // The print-settings step refills all 21 rows.
    EXPECT_EQ(value("select count(*) from PrinterSet").toInt(), 21);
    EXPECT_EQ(value("select count(*) from PinPaiMsg where FName='kept'").toInt(), 1);
    EXPECT_EQ(value("select count(*) from PerMsg").toInt(), 1); // the first steps' seeds did not run again
    // Creating the index again throws only because the upgrade already made one of that name; the
    // later tests prove their indexes the same way.
    EXPECT_THROW(Sql::run(db(), "create index Goods_Browse on Goods(FIncode)"), DbError); // it is back
    EXPECT_NO_THROW(Sql::exec(db(), "insert into PinPaiMsg(FName) values('KEPT')")) << "names are no codes";
}

// A store that had the promotions' text columns before the till's mnemonic-length index came
// still gets the index.
TEST_P(StoreSchemaTest, AStoreAtThePromotionsVersionGetsTheMnemonicLengthIndex)
{
    Sql::run(db(), "drop index Goods_FjName_Length");
    // Version 9 with the index dropped: only the step after it may bring the index back.
    Sql::exec(db(), "update SchemaVersion set Version=9");

    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    // The index is on an expression, so it is given in a parenthesised expression, as the name is
    // checked on both engines.
    EXPECT_THROW(Sql::run(db(), "create index Goods_FjName_Length on Goods((length(FjName)))"), DbError);
}

// A store from before the card document finder gets the indexes it lists by days and by card.
TEST_P(StoreSchemaTest, AStoreBeforeTheCardFinderGetsItsIndexes)
{
    const QStringList indexes = {"ICChuZhi_FDate", "ICJiFen_FDate", "ICJiCi_M_FDate", "ICXiaoFei_M_FDate",
                                 "ICJiCi_M_FCardNo", "ICXiaoFei_M_FCardNo", "ICCardMsg_CardNNo_Find"};
    for (const QString &index : indexes)
        Sql::run(db(), "drop index " + index);
    // Version 16 is before the card finder's step, so the upgrade must make all seven indexes.
    Sql::exec(db(), "update SchemaVersion set Version=16");

    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    for (const QString &index : indexes) {
        // Derives the table and column from the name: ICJiCi_M_FCardNo gives table ICJiCi_M and
        // column FCardNo, and ICCardMsg_CardNNo_Find drops its five-character _Find to give
        // ICCardMsg and CardNNo.
        const QString name = index.endsWith("_Find") ? index.chopped(5) : index;
        const QString table = name.left(name.lastIndexOf(u'_'));
        const QString column = name.mid(name.lastIndexOf(u'_') + 1);
        EXPECT_THROW(Sql::run(db(), QStringLiteral("create index %1 on %2(%3)").arg(index, table, column)), DbError)
            << index.toStdString();
    }
}

TEST_P(StoreSchemaTest, SeedsTheProductRowFirstOperatorAndTreeRoots)
{
    QSqlQuery product = Sql::exec(db(), "select SoftName, SoftMsg, isKaiZhang from CorvaneSoft");
    ASSERT_TRUE(product.next());
    // The product texts are stored enciphered with the default key; DecryptStr yields an optional
    // text, hence the -> on the next line.
    EXPECT_EQ(text::DecryptStr(product.value(0).toString(), text::DefaultCipherKey), BaseSeeds::ProductTitle);
    EXPECT_TRUE(text::DecryptStr(product.value(1).toString(), text::DefaultCipherKey)->contains("程序开发"));
    // A new store starts with this flag at 0.
    EXPECT_EQ(product.value(2).toInt(), 0);

    QSqlQuery admin = Sql::exec(db(), "select FName, GongZuo, M_QuanXian, D_QuanXian, PassWord from PerMsg where FNo='00'");
    ASSERT_TRUE(admin.next());
    EXPECT_EQ(admin.value(0).toString(), "管理员");
    EXPECT_EQ(admin.value(1).toString(), "系统操作员");
    EXPECT_EQ(admin.value(2).toString(), "完全权限");
    EXPECT_EQ(admin.value(3).toString(), "完全权限");
    // The first operator's password is stored as a hash: the plain text is not in it, yet it
    // verifies.
    const QString hash = admin.value(4).toString();
    EXPECT_FALSE(hash.contains(TestDatabase::AdminPassword));
    EXPECT_TRUE(text::verifyPassword(hash, TestDatabase::AdminPassword));

    // The roots of the two category trees and the value lists are seeded with the schema.
    EXPECT_EQ(value("select ClsName from ClsMsg where FNo='01'").toString(), "库存商品");
    EXPECT_EQ(value("select ClsType from ClsMsg where FNo='02'").toString(), "服务");
    EXPECT_EQ(value("select ClsName from ClsygMsg where FNo='01'").toString(), "全部部门");
    EXPECT_GT(value("select count(*) from DataDictionary where 名称='入库类别'").toInt(), 0);

    // Every printable kind has its print settings, so none prints twice for want of a row.
    EXPECT_EQ(value("select count(*) from PrinterSet").toInt(), 21);
    // Counting the rows with the default second printer and one copy proves all 21 have them.
    EXPECT_EQ(value("select count(*) from PrinterSet where Printer2='禁用' and PCount=1").toInt(), 21);
    EXPECT_EQ(value("select PosPort from PrinterSet where MName='POS销售单'").toString(), "LPT1");
}

TEST_P(StoreSchemaTest, AnEmptyDatabaseWithoutOperatorPasswordIsRefusedWhole)
{
    QString reason;
    // A database with no schema at all, not the fixture's seeded one.
    auto empty = TestDatabase::create(GetParam(), &reason);
    ASSERT_TRUE(empty) << reason.toStdString();
    // With no operator password given, the upgrade throws and no step is recorded, so the version
    // stays 0.
    EXPECT_THROW(StoreSchema::upgrade(empty->db(), {}), DbError);
    EXPECT_EQ(StoreSchema::installedVersion(empty->db()), 0);
}

TEST_P(StoreSchemaTest, ColumnDefaultsThatRulesRelyOn)
{
    // Only the columns with no default are given, so every other column shows its default.
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('G1','n','n','01')");
    QSqlQuery goods = Sql::exec(db(), "select isFlag, FZKValue, FShangXian, FXiaXian, FEditZK, FEditPrc, FisZK, FJQJ, FCBSuanFa, isTY from Goods");
    ASSERT_TRUE(goods.next());
    EXPECT_EQ(goods.value(0).toInt(), 0);
    // Values are read by their place in the select list above.
    EXPECT_EQ(Decimal::fromVariant(goods.value(1)), Decimal(100));
    EXPECT_TRUE(goods.value(2).isNull());
    EXPECT_TRUE(goods.value(3).isNull());
    EXPECT_EQ(goods.value(4).toInt(), 1);
    EXPECT_EQ(goods.value(5).toString(), "启用");
    EXPECT_EQ(goods.value(6).toString(), "启用");
    EXPECT_EQ(Decimal::fromVariant(goods.value(7)), Decimal(0));
    EXPECT_EQ(goods.value(8).toString(), "加权平均法");
    EXPECT_EQ(goods.value(9).toInt(), 0);

    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo) values('G1','01')");
    // An SQL sum with a null term is null, so this one value proves all three columns default to
    // 0.
    EXPECT_EQ(Decimal::fromVariant(value("select FSL+FJE+FDJ from NowDepot")), Decimal(0));

    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode) values('XS-1','G1')");
    EXPECT_EQ(Decimal::fromVariant(value("select FZK from XS_OutDepot_D")), Decimal(100));

    Sql::exec(db(), "insert into PerMsg(FNo,FName,JName) values('01','n','n')");
    EXPECT_EQ(value("select M_QuanXian from PerMsg where FNo='01'").toString(), "");
    EXPECT_EQ(value("select GongZuo from PerMsg where FNo='01'").toString(), "系统操作员");

    Sql::exec(db(), "insert into ICCardMsg(CardNo) values('C1')");
    // Same as above: both card columns must default to 0 for the sum to be 0.
    EXPECT_EQ(Decimal::fromVariant(value("select CZ_JinE + JF_FenShu from ICCardMsg")), Decimal(0));

    Sql::exec(db(), "insert into ModuleMsg(模块名称) values('x')");
    EXPECT_TRUE(value("select 系统名称 from ModuleMsg where 模块名称='x'").isNull());

    Sql::exec(db(), "insert into SK_RiJie(BCID,PosID,FCZY) values('BC-1','101','00')");
    // SDate is filled in at insert, so it is neither missing nor null.
    EXPECT_TRUE(value("select SDate from SK_RiJie").isValid());
    EXPECT_FALSE(value("select SDate from SK_RiJie").isNull());
}

TEST_P(StoreSchemaTest, KeysRefuseDuplicates)
{
    struct Case
    {
        const char *insert;
    };
    // Each insert fills a key with a fixed value, so running it twice must break the key.
    const Case cases[] = {
        {"insert into Goods(FIncode,FName,FjName,FLeiBie) values('G1','n','n','01')"},
        {"insert into PerMsg(FNo,FName,JName) values('01','n','n')"},
        {"insert into NowDepot(Fincode,DepotNo) values('G1','01')"},
        {"insert into XS_OutDepot_M(DH) values('XS-101-20240100001')"},
        {"insert into DataDictionary(名称,编号,值) values('系统设置','XS_GongSiName','a')"},
        {"insert into ICCardMsg(CardNo) values('C1')"},
    };
    for (const Case &c : cases) {
        // The first insert must pass; only the repeat may throw.
        Sql::exec(db(), c.insert);
        EXPECT_THROW(Sql::exec(db(), c.insert), DbError) << c.insert;
    }
    // Settings are found without regard to case, so the key is case-blind too;
    // value lists may repeat codes across lists.
    EXPECT_THROW(Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','xs_gongsiname','b')"), DbError);
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('单位','XS_GongSiName','c')");
}

// A shop reads "a1" and "A1" as one code: every code and document number column refuses a second
// row that differs in letter case only, except receipts and payments, several rows of one document.
TEST_P(StoreSchemaTest, CodesAndDocumentNumbersAreKeysInAnyLetterCase)
{
    for (const CaseBlindKeys::Key &key : CaseBlindKeys::keys()) {
        // Names the table and column in any failure inside this loop.
        SCOPED_TRACE((key.table + '.' + key.column).toStdString());
        insertKey(key, "ab-1");
        // A unique key refuses the same code in other letter case; a non-unique one, several rows
        // of one document, takes it.
        if (key.unique)
            EXPECT_THROW(insertKey(key, "AB-1"), DbError);
        else
            EXPECT_NO_THROW(insertKey(key, "Ab-1"));
        // Letters are folded for case only, not for width, so a full-width letter gives a new code
        // on every key.
        EXPECT_NO_THROW(insertKey(key, QStringLiteral("ａb-1"))) << "a full-width letter is another letter";
    }
    for (const DocNumbering::Kind &kind : DocNumbering::kinds()) {
        // Every numbered document kind must have its number column among the case-blind keys, so a
        // new kind cannot be left out.
        const bool keyed = std::any_of(CaseBlindKeys::keys().begin(), CaseBlindKeys::keys().end(),
                                       [&](const CaseBlindKeys::Key &key) { return key.table == kind.table && key.column == kind.column; });
        EXPECT_TRUE(keyed) << kind.prefix.toStdString();
    }
}

// Rows that already hold one code in two letter cases stop the upgrade whole, naming them, until
// one is given another code.
TEST_P(StoreSchemaTest, AnUpgradeStopsAtCodesThatDifferInLetterCaseOnly)
{
    dropCaseBlindKeys();
    // Back to version 3 without the case-blind indexes, with two clients whose codes differ in
    // case only.
    Sql::exec(db(), "update SchemaVersion set Version=3");
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('kh1','a','a'),('KH1','b','b'),('KH2','c','c')");

    try {
        StoreSchema::upgrade(db(), {});
        // Reached only if the upgrade did not throw.
        ADD_FAILURE() << "the upgrade went through";
    } catch (const DbError &e) {
        const QString message = QString::fromStdString(e.what());
        // The message must name the table and column and quote both clashing codes.
        EXPECT_TRUE(message.contains("ClientMsg.FNo") && message.contains("\"KH1\"") && message.contains("\"kh1\"")) << e.what();
    }
    // The version and the clients' rows stay as they were before the failed upgrade.
    EXPECT_EQ(StoreSchema::installedVersion(db()), 3);
    EXPECT_EQ(value("select count(*) from ClientMsg").toInt(), 3);
    // Nothing of the step is left behind.
    EXPECT_NO_THROW(Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('g','n','n','01'),('G','n','n','01')"));

    // Clears the goods the previous check added and gives client b a code of its own, so the next
    // upgrade finds no clash.
    Sql::exec(db(), "delete from Goods");
    Sql::exec(db(), "update ClientMsg set FNo='KH3' where FName='b'");
    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    // Now the key is in place: kh2 clashes with the existing KH2.
    EXPECT_THROW(Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('kh2','d','d')"), DbError);
}

TEST_P(StoreSchemaTest, MoneyAndCostsKeepTheirDigits)
{
    // Decimals are bound through QVariant; the values carry four and six fractional digits and a
    // tiny negative amount.
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values(?,?,?,?,?)",
              {"G1", "01", QVariant::fromValue(Decimal::parse(u"12345678.1234").value()),
               QVariant::fromValue(Decimal::parse(u"-0.0001").value()),
               QVariant::fromValue(Decimal::parse(u"9876.543211").value())});
    QSqlQuery q = Sql::exec(db(), "select FSL, FJE, FDJ from NowDepot");
    ASSERT_TRUE(q.next());
    // Compared as text, so the digits must come back exactly as stored.
    EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(), "12345678.1234");
    EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(), "-0.0001");
    EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(), "9876.543211");

    // Ten rows of 0.1 each: their sum must come to 1 at four decimal places.
    for (int i = 0; i < 10; ++i)
        Sql::exec(db(), "insert into JXCMX(Fincode,FSL,FJE) values('S',1,?)", {QVariant::fromValue(Decimal::parse(u"0.1").value())});
    EXPECT_EQ(Decimal::fromVariant(value("select sum(FJE) from JXCMX")).rounded(4), Decimal(1));
}

TEST_P(StoreSchemaTest, EveryViewOpensAndProviderMsgIsTheClientTable)
{
    QFile file(":/schema/001-base.sql");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Finds view names in the base schema itself, so a view added there is tested without a list
    // here.
    static const QRegularExpression viewName(QStringLiteral("create view (\\w+)"), QRegularExpression::CaseInsensitiveOption);
    QStringList views;
    for (auto it = viewName.globalMatch(QString::fromUtf8(file.readAll())); it.hasNext();)
        views << it.next().captured(1);
    // A name may appear more than once in the file, so each view is queried once.
    views.removeDuplicates();
    // Guards against the pattern finding nothing, which would let the loop pass empty.
    EXPECT_GE(views.size(), 20);
    for (const QString &view : views)
        EXPECT_NO_THROW(Sql::exec(db(), QStringLiteral("select * from %1 limit 1").arg(view))) << view.toStdString();

    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,Memo) values('HS00001','p','p','供应商','m')");
    // ProviderMsg reads the client table, showing its Memo column as FMemo.
    EXPECT_EQ(value("select FMemo from ProviderMsg where FNo='HS00001'").toString(), "m");
}

INSTANTIATE_DB_TEST_SUITE(StoreSchemaTest);
