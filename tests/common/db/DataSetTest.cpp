#include "common/db/DataSet.h"
#include "common/db/DbError.h"
#include "common/db/ListReader.h"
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
    // The lines of a sales document through their view, which derives its other columns from
    // the document, the goods and the memo.
    std::unique_ptr<DataSet> saleLines(const char *dh)
    {
        auto lines = std::make_unique<DataSet>(db());
        lines->setSql("select * from XS_OutDepot_DV where DH=:DH order by id");
        lines->setParam("DH", dh);
        lines->setUpdateTable("XS_OutDepot_D");
        lines->setDerivedFrom({"DH", "Fincode", "FMemo"});
        lines->open();
        return lines;
    }
    std::unique_ptr<DataSet> goods(const QString &sql = "select * from Goods order by FIncode")
    {
        auto ds = std::make_unique<DataSet>(db());
        ds->setSql(sql);
        ds->setUpdateTable("Goods");
        ds->open();
        return ds;
    }
    // Goods G0000, G0001 ... in one transaction.
    void addManyGoods(int count, const char *price = "1")
    {
        TransactionGuard tx(db());
        for (int i = 0; i < count; ++i)
            addGoods(QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), price);
        tx.commit();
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

// The write and its condition are one statement: a row of a document closed meanwhile is not
// written, the hook says so, and the row stays as the user edited it.
TEST_P(DataSetTest, AWriteConditionStopsTheInsertOrUpdateItDoesNotHoldFor)
{
    addGoods("P1");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH, isFlag) values('XS1', 0)");
    auto lines = saleLines("XS1");
    const DataSet::WriteCondition open{"exists(select 1 from XS_OutDepot_M h where h.DH=? and h.isFlag=0)", {"DH"}};
    lines->setInsertCondition(open);
    lines->setUpdateCondition(open);
    int stops = 0;
    lines->writeStopped = [&stops](DataSet &) { ++stops; };
    ASSERT_TRUE(lines->append());
    lines->setValue("DH", "XS1");
    lines->setValue("Fincode", "P1");
    lines->setValue("FSL", money("2"));
    ASSERT_TRUE(lines->post());
    EXPECT_EQ(lines->text("FName"), "name P1");

    Sql::exec(db(), "update XS_OutDepot_M set isFlag=1 where DH='XS1'");
    lines->setValue("FSL", money("3"));
    EXPECT_FALSE(lines->post());
    EXPECT_EQ(lines->state(), DataSet::State::Edit);
    EXPECT_EQ(lines->text("FSL"), "3");
    lines->cancel();
    ASSERT_TRUE(lines->append());
    lines->setValue("DH", "XS1");
    lines->setValue("Fincode", "P1");
    EXPECT_FALSE(lines->post());
    EXPECT_EQ(lines->state(), DataSet::State::Insert);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(countOf("XS_OutDepot_D"), 1);
    EXPECT_EQ(Sql::scalar(db(), "select FSL from XS_OutDepot_D").toString().toDouble(), 2);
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

// An emptied price cell or box stores no number, not a blank text that neither engine takes
// for one.
TEST_P(DataSetTest, ABlankTextInANumberFieldIsStoredAsNull)
{
    addGoods("A", "12.50");
    auto list = goods();
    for (const char *blank : {"", "  "}) {
        SCOPED_TRACE(std::string("'") + blank + "'");
        list->setValue("FLSJ", QString::fromLatin1(blank));
        ASSERT_TRUE(list->post());
        EXPECT_TRUE(Sql::scalar(db(), "select FLSJ from Goods where FIncode='A'").isNull());
        list->setValue("FLSJ", QStringLiteral("7.5"));
        ASSERT_TRUE(list->post());
        EXPECT_EQ(list->text("FLSJ"), "7.5");
    }
    list->setValue("FName", QStringLiteral(""));
    EXPECT_TRUE(list->post());
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "") << "a text stays a text";
}

// Several fields set together are one change of the row for the views, and a field that is not
// there refuses them all before any is set.
TEST_P(DataSetTest, SeveralFieldsSetTogetherAreOneChangeOrNone)
{
    addGoods("A", "12.50");
    auto list = goods();
    int changes = 0;
    QObject::connect(list.get(), &DataSet::rowChanged, [&changes](int) { ++changes; });

    list->setValues({{"FName", QStringLiteral("Tea")}, {"FLSJ", QStringLiteral(" ")}, {"FJQJ", QStringLiteral("3.25")}});
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(list->post());
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "Tea");
    EXPECT_TRUE(Sql::scalar(db(), "select FLSJ from Goods where FIncode='A'").isNull()) << "a blank number is NULL";
    EXPECT_EQ(list->text("FJQJ"), "3.25");

    changes = 0;
    EXPECT_THROW(list->setValues({{"FName", QStringLiteral("Coffee")}, {"NoSuchField", 1}}), DbError);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list->text("FName"), "Tea");
    EXPECT_FALSE(list->isEditing());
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

// A list of the table's own rows takes the written row from the write itself; a list through a
// view reads it back. Either way the posted row is the row as stored, with what another user
// changed meanwhile in the columns this user left alone.
TEST_P(DataSetTest, APostShowsTheStoredRowAndRefusesARowGoneMeanwhile)
{
    addGoods("A");
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
    for (const char *sql : {"select * from NowDepot where Fincode=:code order by id",
                            "select * from NowDepot_V where FIncode=:code order by id"}) {
        SCOPED_TRACE(sql);
        Sql::run(db(), "delete from NowDepot");
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE) values('A','01',5,10)");
        DataSet stock(db());
        stock.setSql(QString::fromLatin1(sql));
        stock.setParam("code", "A");
        stock.setUpdateTable("NowDepot");
        stock.open();
        ASSERT_EQ(stock.rowCount(), 1);

        stock.setValue("FSL", money("7"));
        Sql::run(db(), "update NowDepot set FJE=12");
        ASSERT_TRUE(stock.post());
        EXPECT_EQ(stock.text("FSL"), "7");
        EXPECT_EQ(stock.text("FJE"), "12");

        stock.setValue("FSL", money("8"));
        ASSERT_TRUE(stock.post());
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot")).toString(), "8");

        stock.setValue("FSL", money("9"));
        Sql::run(db(), "delete from NowDepot");
        EXPECT_THROW(stock.post(), DbError);
        EXPECT_EQ(stock.state(), DataSet::State::Edit);
        stock.cancel();
    }
}

// A list through a view that names the base columns its other columns come from takes an update
// back from the write itself while none of them changed, and reads the row again when one did.
TEST_P(DataSetTest, AViewRowIsReadAgainWhenAColumnItsJoinsFollowChanged)
{
    addGoods("A");
    addGoods("B");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('D1')");
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FMemo) values('D1','A',1,'0101')");
    const std::unique_ptr<DataSet> linesOfD1 = saleLines("D1");
    DataSet &lines = *linesOfD1;
    ASSERT_EQ(lines.rowCount(), 1);

    lines.setValue("FSL", money("3"));
    Sql::run(db(), "update XS_OutDepot_D set FJJ=2");
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(lines.text("FSL"), "3");
    EXPECT_EQ(lines.text("FJJ"), "2");
    EXPECT_EQ(lines.text("FName"), "name A");

    lines.setValue("Fincode", "B");
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(lines.text("FName"), "name B");

    lines.setValue("FMemo", "0102");
    ASSERT_TRUE(lines.post());
    EXPECT_EQ(lines.text("DPMemo"), "0102");
}

// A new row through such a view whose derived columns were all given takes its base columns
// (key, defaults) from the insert and keeps what it was given; one that lacks any is read again.
TEST_P(DataSetTest, ANewViewRowKeepsTheDerivedColumnsItWasGivenOnlyWhenGivenThemAll)
{
    addGoods("A");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('D1')");
    const std::unique_ptr<DataSet> linesOfD1 = saleLines("D1");
    DataSet &lines = *linesOfD1;
    const QSqlRecord base = Sql::exec(db(), "select * from XS_OutDepot_D where 1=0").record();
    QStringList derived;
    for (const QString &field : lines.fieldNames())
        if (base.indexOf(field) < 0)
            derived << field;
    ASSERT_TRUE(derived.contains("FName", Qt::CaseInsensitive));

    for (const bool givenAll : {true, false}) {
        SCOPED_TRACE(givenAll ? "all given" : "one missing");
        ASSERT_TRUE(lines.append());
        lines.setValue("DH", "D1");
        lines.setValue("Fincode", "A");
        lines.setValue("FSL", money("2"));
        for (const QString &field : derived)
            if (givenAll || field.compare("FGuGe", Qt::CaseInsensitive) != 0)
                lines.setValue(field, field.compare("FName", Qt::CaseInsensitive) == 0 ? QVariant("given") : QVariant());
        ASSERT_TRUE(lines.post());
        EXPECT_FALSE(lines.value("id").isNull());
        EXPECT_EQ(lines.text("FZK"), "100");
        EXPECT_EQ(lines.text("FName"), givenAll ? "given" : "name A");
    }
}

// A list opened again keeps its prepared writes; when the table's columns changed in between, it
// writes with the new columns.
TEST_P(DataSetTest, AListOpenedAgainWritesAlsoAfterItsColumnsChanged)
{
    addGoods("A");
    addGoods("B");
    auto ds = goods("select * from Goods where FIncode=:code");
    for (const char *code : {"A", "B"}) {
        ds->setParam("code", code);
        ds->open();
        ds->setValue("FName", QStringLiteral("改名") + code);
        ASSERT_TRUE(ds->post());
    }
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='A'").toString(), "改名A");

    Sql::run(db(), "alter table Goods add column FExtra text default 'x'");
    ds->setParam("code", "A");
    ds->open();
    ASSERT_TRUE(ds->hasField("FExtra"));
    ds->setValue("FName", "again");
    ASSERT_TRUE(ds->post());
    EXPECT_EQ(ds->text("FName"), "again");
    EXPECT_EQ(ds->text("FExtra"), "x");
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
    addManyGoods(1000, "0.1");
    auto ds = goods();
    EXPECT_LT(ds->rowCount(), 1000);
    EXPECT_TRUE(ds->canFetchMore());
    EXPECT_EQ(ds->count(), 1000);
    EXPECT_EQ(ds->sum("FLSJ").toString(), "100");
    DataSet::Totals totals = ds->totals({"FLSJ", "nope", "FLSJ"});
    EXPECT_EQ(totals.count, 1000);
    EXPECT_EQ(totals.sums, QList<Decimal>({Decimal(100), Decimal(), Decimal(100)}));
    EXPECT_TRUE(ds->canFetchMore()); // the footer did not need the rows

    ds->last();
    EXPECT_EQ(ds->rowCount(), 1000);
    EXPECT_EQ(ds->text("FIncode"), "G0999");
    EXPECT_EQ(ds->sum("FLSJ").toString(), "100");
    totals = ds->totals({"FLSJ"});
    EXPECT_EQ(totals.count, 1000);
    EXPECT_EQ(totals.sums, QList<Decimal>{Decimal(100)});
}

TEST_P(DataSetTest, AWriteOnTheConnectionNeverCutsAnOpenListShort)
{
    addManyGoods(600);
    auto list = goods();
    ASSERT_TRUE(list->canFetchMore());
    {
        TransactionGuard tx(db());
        Sql::exec(db(), "insert into PinPaiMsg(FName) values('x')");
        // rolling back would otherwise cut the open list short on SQLite
    }
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        EXPECT_FALSE(list->canFetchMore()); // fetched whole before the write
    } else {
        // A PostgreSQL list reads on a connection of its own: the write leaves it to its pages.
        EXPECT_TRUE(list->canFetchMore());
        EXPECT_LE(list->rowsHeld(), 256);
    }
    list->fetchAll();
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

// Both engines store a number at the scale of its column, rounded half away from zero: amounts at
// four places, unit costs at six, whatever was typed or computed.
TEST_P(DataSetTest, NumbersAreStoredAtTheScaleOfTheirColumn)
{
    auto lines = saleLines("XS-1");
    lines->append();
    lines->setValue("DH", "XS-1");
    lines->setValue("Fincode", "G1");
    lines->setValue("FSL", money("0.123456"));      // an amount column: 4 places
    lines->setValue("FDJ", "1.1234565");            // a unit cost: 6 places
    lines->setValue("FJE", money("-2.00005"));
    ASSERT_TRUE(lines->post());
    lines->setValue("FZK", "99.99995");
    ASSERT_TRUE(lines->post());
    QSqlQuery q = Sql::exec(db(), "select FSL, FDJ, FJE, FZK from XS_OutDepot_D");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(), "0.1235");
    EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(), "1.123457");
    EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(), "-2.0001");
    EXPECT_EQ(Decimal::fromVariant(q.value(3)).toString(), "100");
}

// The largest numbers both engines keep come back exactly, written as typed text, as a Decimal or
// as a double, and read back through a list as well as a plain query.
TEST_P(DataSetTest, TheLargestNumbersTheStoreKeepsComeBackExactly)
{
    struct Case { const char *fsl, *fdj, *fje; };
    const Case cases[] = {
        {"99999999999.9999", "999999999.999999", "-99999999999.9999"},
        {"-99999999999.9999", "99999999999.9999", "99999999999.9999"},
        {"0.0001", "1234567890.12345", "12345678901.2345"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fsl);
        auto lines = saleLines("XS-1");
        lines->append();
        lines->setValue("DH", "XS-1");
        lines->setValue("FSL", c.fsl);
        lines->setValue("FDJ", money(c.fdj));
        lines->setValue("FJE", QString::fromLatin1(c.fje).toDouble());
        ASSERT_TRUE(lines->post());
        const QVariant id = lines->value("id");
        auto again = saleLines("XS-1");
        ASSERT_TRUE(again->locate("id", id));
        EXPECT_EQ(again->text("FSL"), c.fsl);
        EXPECT_EQ(again->text("FDJ"), c.fdj);
        EXPECT_EQ(again->text("FJE"), c.fje);
        QSqlQuery q = Sql::exec(db(), "select FSL, FDJ, FJE from XS_OutDepot_D where id=?", {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(), c.fsl);
        EXPECT_EQ(Decimal::fromVariant(q.value(1)).toString(), c.fdj);
        EXPECT_EQ(Decimal::fromVariant(q.value(2)).toString(), c.fje);
    }
}

// A number its column could not keep exactly on both engines is refused before anything is
// written, whatever form it reaches the list in; the row stays being edited as the user left it.
TEST_P(DataSetTest, ANumberTheStoreCannotKeepExactlyIsNeverWritten)
{
    const std::pair<const char *, QVariant> refused[] = {
        {"FJE", QStringLiteral("123456789012.3456")},
        {"FJE", QStringLiteral("100000000000")},
        {"FSL", QStringLiteral("-99999999999.99995")}, // rounds to -100,000,000,000 at four places
        {"FSL", QStringLiteral("9223372036854.7758")},
        {"FSL", QStringLiteral("1e20")},              // beyond any Decimal
        {"FSL", QVariant(9e12)},
        {"FSL", QVariant(qlonglong(9'000'000'000'000))},
        {"FSL", QVariant::fromValue(Decimal::fromUnits(INT64_MAX))},
        {"FDJ", QStringLiteral("9223372036854")},
        {"FDJ", QStringLiteral("1000000000.000001")},  // 16 significant digits
        {"FDJ", QStringLiteral("1234567890.1234567")},
    };
    auto lines = saleLines("XS-1");
    lines->append();
    lines->setValue("DH", "XS-1");
    lines->setValue("FSL", "1");
    ASSERT_TRUE(lines->post());
    for (const auto &[field, value] : refused) {
        SCOPED_TRACE(std::string(field) + " " + value.toString().toStdString());
        // A new row ...
        auto fresh = saleLines("XS-2");
        fresh->append();
        fresh->setValue("DH", "XS-2");
        fresh->setValue(field, value);
        EXPECT_THROW(fresh->post(), NumberNotStorable);
        EXPECT_EQ(fresh->state(), DataSet::State::Insert);
        EXPECT_EQ(fresh->value(field), value);
        // ... and a stored one.
        lines->setValue(field, value);
        EXPECT_THROW(lines->post(), NumberNotStorable);
        EXPECT_EQ(lines->state(), DataSet::State::Edit);
        lines->cancel();
    }
    EXPECT_EQ(countOf("XS_OutDepot_D where DH='XS-2'"), 0);
    QSqlQuery q = Sql::exec(db(), "select FSL, FDJ, FJE from XS_OutDepot_D");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Decimal::fromVariant(q.value(0)).toString(), "1");
    EXPECT_TRUE(q.value(1).isNull());
    EXPECT_TRUE(q.value(2).isNull());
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

TEST_P(DataSetTest, RefreshPostsOrRefusesPendingChangesAndNeverDropsThem)
{
    enum class Change { Edit, Insert, Batch };
    struct Case
    {
        const char *what;
        Change change;
        DataSet::PendingChanges pending;
        bool ruleRefuses;
        bool refreshed;
        QString stored; // the name of goods "B" in the table afterwards; empty: no such row
    };
    using P = DataSet::PendingChanges;
    const QList<Case> cases = {
        {"an edit is posted first", Change::Edit, P::Post, false, true, "typed"},
        {"a new row is posted first", Change::Insert, P::Post, false, true, "typed"},
        {"batch updates are applied first", Change::Batch, P::Post, false, true, "typed"},
        {"a refused post stops the refresh", Change::Edit, P::Post, true, false, "name B"},
        {"an edit refused", Change::Edit, P::Refuse, false, false, "name B"},
        {"a new row refused", Change::Insert, P::Refuse, false, false, ""},
        {"batch updates refused", Change::Batch, P::Refuse, false, false, "name B"},
    };
    addGoods("A");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Sql::exec(db(), "delete from Goods where FIncode='B'");
        if (c.change != Change::Insert)
            addGoods("B");
        auto ds = goods();
        ds->setCachedUpdates(c.change == Change::Batch);
        if (c.ruleRefuses)
            ds->beforePost = [](DataSet &) { throw AbortPost(); };
        if (c.change == Change::Insert) {
            ASSERT_TRUE(ds->append());
            for (auto [f, v] : {std::pair{"FIncode", "B"}, {"FjName", "b"}, {"FLeiBie", "01"}})
                ds->setValue(f, v);
        } else {
            ASSERT_TRUE(ds->locate("FIncode", "B"));
        }
        ds->setValue("FName", "typed");
        if (c.change == Change::Batch) {
            ASSERT_TRUE(ds->post());
        }

        EXPECT_EQ(ds->refresh(c.pending), c.refreshed);
        EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='B'").toString(), c.stored);
        EXPECT_EQ(ds->text("FIncode"), "B"); // still on its row
        EXPECT_EQ(ds->text("FName"), "typed"); // nothing typed is lost
        EXPECT_EQ(ds->isEditing(), !c.refreshed && c.change != Change::Batch);
        if (c.change == Change::Batch) {
            EXPECT_EQ(ds->hasPendingUpdates(), !c.refreshed);
        }
    }
}

TEST_P(DataSetTest, RefreshStaysOnTheCurrentRowWhereverTheQueryPutsIt)
{
    for (const char *code : {"B", "C", "D"})
        addGoods(code);
    Sql::exec(db(), "update Goods set FName='other' where FIncode='D'");
    DataSet ds(db());
    ds.setSql("select * from Goods where FName like :name order by FIncode");
    ds.setParam("name", "name%");
    ds.setUpdateTable("Goods");
    ds.open();
    auto codes = [&] {
        QStringList list;
        for (int r = 0; r < ds.rowCount(); ++r)
            list << ds.text(r, ds.fieldIndex("FIncode"));
        return list;
    };
    auto appendGoods = [&](const char *code, const char *name) {
        ASSERT_TRUE(ds.append());
        for (auto [f, v] : {std::pair{"FIncode", code}, {"FName", name}, {"FjName", "n"}, {"FLeiBie", "01"}})
            ds.setValue(f, v);
        ASSERT_TRUE(ds.post());
    };

    // A new row the query lists is found where its order puts it.
    appendGoods("A", "name A");
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(ds.text("FIncode"), "A");

    // A new row the query leaves out stays current where it was, as the table holds it.
    appendGoods("N", "new");
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C", "N"}));
    EXPECT_EQ(ds.text("FIncode"), "N");
    EXPECT_EQ(ds.text("FZKValue"), "100");
    ds.setValue("FLSJ", money("9.9"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from Goods where FLSJ=9.9").toInt(), 1);
    EXPECT_EQ(Sql::scalar(db(), "select FIncode from Goods where FLSJ=9.9").toString(), "N");

    // A row changed elsewhere so that the query leaves it out stays too, as it is now.
    ASSERT_TRUE(ds.locate("FIncode", "B"));
    Sql::exec(db(), "update Goods set FName='renamed' where FIncode='B'");
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(ds.text("FIncode"), "B");
    EXPECT_EQ(ds.text("FName"), "renamed");
    EXPECT_EQ(codes(), (QStringList{"A", "B", "C"}));

    // A row deleted meanwhile leaves the current row to its neighbour.
    ASSERT_TRUE(ds.locate("FIncode", "C"));
    Sql::exec(db(), "delete from Goods where FIncode='C'");
    ASSERT_TRUE(ds.refresh());
    EXPECT_EQ(codes(), QStringList{"A"});
    EXPECT_EQ(ds.text("FIncode"), "A");
}

TEST_P(DataSetTest, AListHoldsOnlyItsFirstPageAndLeavesTheConnectionFree)
{
    addManyGoods(1000);
    auto list = goods();
    EXPECT_EQ(list->rowCount(), 256);
    EXPECT_EQ(list->rowsHeld(), 256); // nothing more waits in memory
    // Look-ups, footers and writes run meanwhile on the store connection.
    EXPECT_EQ(countOf("Goods"), 1000);
    EXPECT_EQ(list->count(), 1000);
    {
        TransactionGuard tx(db());
        Sql::exec(db(), "update Goods set FName='changed' where FIncode='G0999'");
        tx.commit();
    }
    ASSERT_TRUE(list->setCurrentRow(600));
    EXPECT_EQ(list->text("FIncode"), "G0600");
    list->last();
    ASSERT_EQ(list->rowCount(), 1000);
    // The list shows the rows as they were when it opened, on either engine.
    EXPECT_EQ(list->text("FName"), "name G0999");
    for (int r = 0; r < 1000; ++r)
        ASSERT_EQ(list->text(r, list->fieldIndex("FIncode")), QStringLiteral("G%1").arg(r, 4, 10, QLatin1Char('0')));
}

TEST_P(DataSetTest, ListsSeeTheirOwnTransactionAndWhatOthersCommitted)
{
    addManyGoods(300);
    {
        // Opened inside a transaction, a list sees its uncommitted rows.
        TransactionGuard tx(db());
        addGoods("T");
        auto inside = goods("select * from Goods where FIncode='T'");
        EXPECT_EQ(inside->rowCount(), 1);
    }
    QSqlDatabase other = database().openAnother("second_workstation");
    auto open = goods();
    ASSERT_TRUE(open->canFetchMore());
    // While a list is still being read, its PostgreSQL reader keeps its transaction open; SQLite
    // keeps one snapshot for every statement of a connection while any is being read.
    if (GetParam() == SqlDialect::Engine::Sqlite)
        open->fetchAll();
    auto list = goods("select * from Goods where FIncode like 'X%'");
    Sql::exec(other, "insert into Goods(FIncode,FName,FjName,FLeiBie) values('X1','n','n','01')");
    ASSERT_TRUE(list->refresh());
    EXPECT_EQ(list->rowCount(), 1); // read again, it sees what was committed since
    open->fetchAll();
    EXPECT_EQ(open->rowCount(), 300);
}

TEST_P(DataSetTest, ValuesReachTheListAsValuesWhateverTheyHold)
{
    const QStringList names = {"it's", "back\\slash", "O'Brien\\'", "百分%_", ":name", "两个''引号", "x' or '1'='1"};
    for (int i = 0; i < names.size(); ++i)
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values(?,?,'n','01')", {QString::number(i), names[i]});
    DataSet ds(db());
    ds.setSql("select * from Goods where FName=:name and FIncode<>':name' order by FIncode");
    for (int i = 0; i < names.size(); ++i) {
        ds.setParam("name", names[i]);
        ds.open();
        ASSERT_EQ(ds.rowCount(), 1) << names[i].toStdString();
        EXPECT_EQ(ds.text("FIncode"), QString::number(i));
    }
    for (const QVariant &none : {QVariant("x' or '1'='1' --"), QVariant("'; delete from Goods; --"), QVariant(), QVariant(QString())}) {
        ds.setParam("name", none);
        ds.open();
        EXPECT_TRUE(ds.isEmpty()) << none.toString().toStdString();
    }
    EXPECT_EQ(countOf("Goods"), names.size());

    // A number compared with a text column means what it means when bound.
    ds.setSql("select * from Goods where FIncode=:code");
    ds.setParam("code", 3);
    ds.open();
    EXPECT_EQ(ds.text("FName"), names[3]);

    // PostgreSQL lists carry their values as literals, which a NUL would cut short: a value holding
    // one is refused on both engines.
    ds.setParam("code", QStringLiteral("3") + QChar(0) + QStringLiteral("' or '1'='1"));
    EXPECT_THROW(ds.open(), DbError);
}

TEST_P(DataSetTest, PlaceholdersAreFoundOutsideQuotesAndComments)
{
    const QString sql = "select ':a', \"x:a\", b::text, c /* :a */ -- :a\nwhere d=:a and e=:A1 and f=(:a)";
    EXPECT_EQ(ListReader::withLiterals(db(), sql, {{"a", "v'"}, {"a1", 5}}),
              "select ':a', \"x:a\", b::text, c /* :a */ -- :a\nwhere d='v''' and e='5' and f=('v''')");
}

TEST_P(DataSetTest, TheReaderHoldsATransactionOnlyWhileAListIsOpen)
{
    if (GetParam() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "SQLite lists read on the store connection";
    addManyGoods(600);
    auto readerState = [this] {
        return Sql::scalar(db(), "select state from pg_stat_activity where datname=current_database() "
                                 "and pid<>pg_backend_pid() and backend_type='client backend'")
            .toString();
    };
    auto first = goods();
    auto second = goods();
    EXPECT_EQ(readerState(), "idle in transaction");
    second->close();
    EXPECT_EQ(readerState(), "idle in transaction");
    first->fetchAll(); // read to its end, the last list lets the transaction go
    EXPECT_EQ(readerState(), "idle");
}

TEST_P(DataSetTest, ALostReaderIsAnErrorAndTheNextListConnectsAgain)
{
    if (GetParam() != SqlDialect::Engine::Postgres)
        GTEST_SKIP() << "SQLite lists read on the store connection";
    addManyGoods(600);
    auto list = goods();
    ASSERT_TRUE(Sql::scalar(db(), "select pg_terminate_backend(pid, 10000) from pg_stat_activity where "
                                  "datname=current_database() and pid<>pg_backend_pid() and backend_type='client backend'")
                    .toBool());
    EXPECT_THROW(list->fetchAll(), DbError);
    EXPECT_FALSE(list->canFetchMore());
    EXPECT_EQ(list->rowCount(), 256);

    auto again = goods();
    again->fetchAll();
    EXPECT_EQ(again->rowCount(), 600);
}

INSTANTIATE_DB_TEST_SUITE(DataSetTest);
