#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

QVariant money(const char *text)
{
    return QVariant::fromValue(Decimal::parse(QString::fromLatin1(text)).value());
}

} // namespace

class DataSetTest : public DbTest
{
protected:
    void addGoods(const QString &code, const char *price = "1")
    {
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FLSJ) values(?,?,?,?,?)",
                  {code, "name " + code, "M", "0101", money(price)});
    }
    std::unique_ptr<DataSet> goods(const QString &sql = "select * from Goods order by FIncode")
    {
        auto ds = std::make_unique<DataSet>(db());
        ds->setSql(sql);
        ds->setUpdateTable("Goods");
        ds->open();
        return ds;
    }
    int countOf(const QString &table) { return Sql::scalar(db(), "select count(*) from " + table).toInt(); }
};

TEST_P(DataSetTest, BrowsesFieldsByNameAsValuesAndOneTextForm)
{
    addGoods("A", "12.50");
    auto ds = goods();
    ASSERT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_EQ(ds->text("fincode"), "A"); // names compare without regard to case
    EXPECT_EQ(ds->text("FLSJ"), "12.5");
    EXPECT_EQ(ds->decimal("FLSJ"), Decimal::parse(u"12.5").value());
    EXPECT_EQ(ds->text("FZKValue"), "100");
    EXPECT_EQ(ds->text("FShangXian"), "");
    EXPECT_EQ(ds->flagText("isFlag"), "False");
    EXPECT_FALSE(ds->hasField("NoSuchField"));
}

TEST_P(DataSetTest, InsertTakesDefaultsAndThePostedRowShowsWhatTheDatabaseHolds)
{
    auto ds = goods();
    ds->afterInsert = [](DataSet &d) { d.setValue("FEditPrc", "启用"); };
    ASSERT_TRUE(ds->append());
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->text("FEditPrc"), "启用");
    ds->setValue("FIncode", "N1");
    ds->setValue("FName", "新商品");
    ds->setValue("FjName", "XSP");
    ds->setValue("FLeiBie", "0101");
    ds->setValue("FLSJ", money("3.25"));
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(ds->state(), DataSet::State::Browse);
    EXPECT_FALSE(ds->value("id").isNull());
    EXPECT_EQ(ds->text("FZKValue"), "100"); // column default read back
    EXPECT_EQ(Sql::scalar(db(), "select FLSJ from Goods where FIncode='N1'").toString().toDouble(), 3.25);
}

TEST_P(DataSetTest, RefusedPostKeepsTheRowEditableWithTheUsersEntries)
{
    auto ds = goods();
    int checks = 0;
    ds->beforePost = [&](DataSet &d) {
        ++checks;
        if (d.text("FName").isEmpty())
            throw AbortPost();
    };
    ASSERT_TRUE(ds->append());
    ds->setValue("FIncode", "X");
    EXPECT_FALSE(ds->post());
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    EXPECT_EQ(ds->text("FIncode"), "X");
    EXPECT_EQ(countOf("Goods"), 0);

    ds->setValue("FName", "n");
    ds->setValue("FjName", "n");
    ds->setValue("FLeiBie", "01");
    EXPECT_TRUE(ds->post());
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(countOf("Goods"), 1);
}

TEST_P(DataSetTest, AFailedWriteLeavesTheRowEditable)
{
    addGoods("DUP");
    auto ds = goods();
    ASSERT_TRUE(ds->append());
    ds->setValue("FIncode", "DUP");
    ds->setValue("FName", "n");
    ds->setValue("FjName", "n");
    ds->setValue("FLeiBie", "01");
    EXPECT_THROW(ds->post(), DbError);
    EXPECT_EQ(ds->state(), DataSet::State::Insert);
    ds->setValue("FIncode", "OK");
    EXPECT_TRUE(ds->post());
    EXPECT_EQ(countOf("Goods"), 2);
}

TEST_P(DataSetTest, AppendingPostsThePendingRowFirst)
{
    auto ds = goods();
    QStringList posted;
    ds->beforePost = [&](DataSet &d) {
        posted << d.text("FIncode");
        d.setValue("FName", "n");
        d.setValue("FjName", "n");
        d.setValue("FLeiBie", "01");
    };
    ASSERT_TRUE(ds->append());
    ds->setValue("FIncode", "P1");
    ASSERT_TRUE(ds->append());
    EXPECT_EQ(posted, QStringList{"P1"});
    EXPECT_EQ(countOf("Goods"), 1);
    EXPECT_EQ(ds->rowCount(), 2);
    ds->cancel();
    EXPECT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(ds->text("FIncode"), "P1");

    // A pending row that is refused stops the append.
    ds->beforePost = [](DataSet &) { throw AbortPost(); };
    ds->setValue("FName", "changed");
    EXPECT_FALSE(ds->append());
    EXPECT_EQ(ds->state(), DataSet::State::Edit);
}

TEST_P(DataSetTest, EditWritesOnlyTheBaseTableAndCancelRestores)
{
    addGoods("A");
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values('A','01',5)");
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
    DataSet stock(db());
    stock.setSql("select * from NowDepot_V where FIncode=:code");
    stock.setParam("code", "A");
    stock.setUpdateTable("NowDepot");
    stock.open();
    ASSERT_EQ(stock.rowCount(), 1);
    EXPECT_EQ(stock.text("DepotName"), "总仓");

    stock.setValue("FSL", money("7.5"));
    stock.cancel();
    EXPECT_EQ(stock.text("FSL"), "5");

    stock.setValue("FSL", money("7.5"));
    stock.setValue("DepotName", "ignored: a column of the view only");
    ASSERT_TRUE(stock.post());
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot")).toString(), "7.5");
    EXPECT_EQ(stock.text("DepotName"), "总仓");
}

TEST_P(DataSetTest, DeleteRunsItsHookAndRemovesByKey)
{
    addGoods("A");
    addGoods("B");
    auto ds = goods();
    ds->beforeDelete = [](DataSet &d) {
        if (d.text("FIncode") == "A")
            throw AbortPost();
    };
    EXPECT_FALSE(ds->remove());
    ds->next();
    EXPECT_TRUE(ds->remove());
    EXPECT_EQ(countOf("Goods"), 1);
    EXPECT_EQ(ds->rowCount(), 1);
    EXPECT_EQ(ds->text("FIncode"), "A");
}

TEST_P(DataSetTest, DetailFollowsItsMaster)
{
    for (const char *dh : {"D1", "D2"})
        Sql::exec(db(), "insert into XS_OutDepot_M(DH) values(?)", {dh});
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL) values('D1','A',1)");
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL) values('D1','B',2)");
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL) values('D2','C',3)");

    DataSet header(db());
    header.setSql("select * from XS_OutDepot_M order by DH");
    header.setUpdateTable("XS_OutDepot_M");
    DataSet lines(db());
    lines.setSql("select * from XS_OutDepot_DV where DH=:DH order by id");
    lines.setUpdateTable("XS_OutDepot_D");
    lines.setMaster(&header, "DH", "DH");

    header.open();
    EXPECT_EQ(lines.rowCount(), 2);
    header.next();
    ASSERT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text("Fincode"), "C");

    // A new header gets its number at its first post; its lines follow it.
    header.beforePost = [](DataSet &d) {
        if (d.text("DH").isEmpty())
            d.setValue("DH", "D3");
    };
    ASSERT_TRUE(header.append());
    EXPECT_EQ(lines.rowCount(), 0);
    ASSERT_TRUE(header.post());
    EXPECT_EQ(lines.param("DH").toString(), "D3");
    ASSERT_TRUE(lines.append());
    lines.setValue("DH", header.value("DH"));
    lines.setValue("Fincode", "Z");
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from XS_OutDepot_D where DH='D3'").toInt(), 1);
}

TEST_P(DataSetTest, BatchEditingWritesOnlyOnApplyAndCancelRestores)
{
    addGoods("A");
    addGoods("B");
    auto ds = goods();
    ds->setCachedUpdates(true);
    ds->setValue("FName", "renamed");
    ASSERT_TRUE(ds->post());
    ds->next();
    ASSERT_TRUE(ds->remove());
    ASSERT_TRUE(ds->append());
    for (auto [f, v] : {std::pair{"FIncode", "C"}, {"FName", "c"}, {"FjName", "c"}, {"FLeiBie", "01"}})
        ds->setValue(f, v);
    ASSERT_TRUE(ds->post());
    EXPECT_TRUE(ds->hasPendingUpdates());
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "name A");
    EXPECT_EQ(countOf("Goods"), 2);

    ds->cancelUpdates();
    EXPECT_FALSE(ds->hasPendingUpdates());
    EXPECT_EQ(ds->rowCount(), 2);
    ds->first();
    EXPECT_EQ(ds->text("FName"), "name A");

    ds->setValue("FName", "renamed");
    ds->post();
    ds->last();
    ASSERT_TRUE(ds->remove());
    ds->applyUpdates();
    EXPECT_FALSE(ds->hasPendingUpdates());
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "renamed");
    EXPECT_EQ(countOf("Goods"), 1);
}

TEST_P(DataSetTest, AFailedBatchWritesNothing)
{
    addGoods("A");
    auto ds = goods();
    ds->setCachedUpdates(true);
    ds->setValue("FName", "changed");
    ds->post();
    ASSERT_TRUE(ds->append());
    for (auto [f, v] : {std::pair{"FIncode", "A"}, {"FName", "dup"}, {"FjName", "d"}, {"FLeiBie", "01"}})
        ds->setValue(f, v);
    ds->post();
    EXPECT_THROW(ds->applyUpdates(), DbError);
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "name A");
    EXPECT_TRUE(ds->hasPendingUpdates());
}

TEST_P(DataSetTest, LongListsArriveInPiecesAndFootersCoverAllRows)
{
    {
        TransactionGuard tx(db());
        for (int i = 0; i < 1000; ++i)
            addGoods(QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), "0.1");
        tx.commit();
    }
    auto ds = goods();
    EXPECT_LT(ds->rowCount(), 1000);
    EXPECT_TRUE(ds->canFetchMore());
    EXPECT_EQ(ds->count(), 1000);
    EXPECT_EQ(ds->sum("FLSJ").toString(), "100");
    EXPECT_TRUE(ds->canFetchMore()); // the footer did not need the rows

    ds->last();
    EXPECT_EQ(ds->rowCount(), 1000);
    EXPECT_EQ(ds->text("FIncode"), "G0999");
    EXPECT_EQ(ds->sum("FLSJ").toString(), "100");
}

TEST_P(DataSetTest, AWriteOnTheConnectionFetchesOpenListsWholeFirst)
{
    {
        TransactionGuard tx(db());
        for (int i = 0; i < 600; ++i)
            addGoods(QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')));
        tx.commit();
    }
    auto list = goods();
    ASSERT_TRUE(list->canFetchMore());
    {
        TransactionGuard tx(db());
        Sql::exec(db(), "insert into PinPaiMsg(FName) values('x')");
        // rolling back would otherwise cut the open list short on SQLite
    }
    EXPECT_FALSE(list->canFetchMore());
    EXPECT_EQ(list->rowCount(), 600);
}

TEST_P(DataSetTest, RefreshStaysOnTheSameRowAndSortOrdersNumbersAsNumbers)
{
    addGoods("A", "10");
    addGoods("B", "9");
    addGoods("C", "100");
    auto ds = goods();
    ds->locate("FIncode", "B");
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('0','n','n','01')");
    ds->refresh();
    EXPECT_EQ(ds->text("FIncode"), "B");
    EXPECT_EQ(ds->rowCount(), 4);

    ds->sortBy("FLSJ", true);
    QStringList order;
    for (int r = 0; r < ds->rowCount(); ++r)
        order << ds->text(r, ds->fieldIndex("FIncode"));
    EXPECT_EQ(order, QStringList({"0", "B", "A", "C"})); // NULL first, then 9, 10, 100
    EXPECT_EQ(ds->text("FIncode"), "B");
}

TEST_P(DataSetTest, ValuesAreBoundNeverPasted)
{
    addGoods("A");
    DataSet ds(db());
    ds.setSql("select * from Goods where FIncode=:code");
    ds.setParam("code", "A' or '1'='1");
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    ds.setParam("code", "A");
    ds.open();
    EXPECT_EQ(ds.rowCount(), 1);
}

INSTANTIATE_DB_TEST_SUITE(DataSetTest);
