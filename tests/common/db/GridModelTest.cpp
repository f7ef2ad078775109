#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

class GridModelTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        for (auto [code, qty] : {std::pair{"A", "1.5"}, {"B", "2"}, {"C", "-0.5"}})
            Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values(?,'01',?)", {code, qty});
        ds = std::make_unique<DataSet>(db());
        ds->setSql("select * from NowDepot order by Fincode");
        ds->setUpdateTable("NowDepot");
        ds->open();
        model = std::make_unique<GridModel>(ds.get());
        model->setColumns({{"Fincode", "商品编号"}, {"DepotNo", "仓库", 60, false}, {"FSL", "数量"}});
        model->setFooterRows({{{"Fincode", GridFooter::Kind::Text, "合计"}, {"FSL", GridFooter::Kind::Sum, {}}},
                              {{"Fincode", GridFooter::Kind::Count, {}}}});
    }
    std::unique_ptr<DataSet> ds;
    std::unique_ptr<GridModel> model;
};

TEST_P(GridModelTest, ShowsVisibleColumnsWithCaptionsAndFooters)
{
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), "数量");
    EXPECT_EQ(model->data(model->index(0, 1)).toString(), "1.5");
    EXPECT_EQ(model->data(model->index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(model->footerText(0, 0), "合计");
    EXPECT_EQ(model->footerText(0, 1), "3");
    EXPECT_EQ(model->footerText(1, 0), "3");
}

TEST_P(GridModelTest, FootersFollowEditsAndSortingReordersRows)
{
    int footerSignals = 0;
    QObject::connect(model.get(), &GridModel::footerChanged, [&] { ++footerSignals; });
    ds->setValue("FSL", QVariant::fromValue(Decimal(10)));
    ASSERT_TRUE(ds->post());
    EXPECT_GT(footerSignals, 0);
    EXPECT_EQ(model->footerText(0, 1), "11.5");

    model->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), "A");
    EXPECT_EQ(model->data(model->index(2, 0)).toString(), "C");
}

// Footers are asked for while the list paints: a sum no number can hold leaves its figure empty
// there, read from memory or from the database, instead of ending the program.
TEST_P(GridModelTest, ASumBeyondTheRangeOfANumberLeavesItsFigureEmpty)
{
    TransactionGuard tx(db());
    for (int i = 0; i < 1500; ++i) // a short list is summed in memory, a long one by the database
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values(?,?,90000000000000)",
                  {QStringLiteral("H%1").arg(i, 4, 10, QLatin1Char('0')), i < 11 ? "09" : "08"});
    tx.commit();
    for (const char *depot : {"09", "08"}) {
        for (bool background : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(depot, background ? "in the background" : "at once").toStdString());
            model->setFootersInBackground(background);
            ds->setSql("select * from NowDepot where DepotNo=:depot order by Fincode");
            ds->setParam("depot", depot);
            ds->open();
            EXPECT_NO_THROW(model->footerText(0, 1));
            for (int i = 0; i < 4000 && model->footersPending(); ++i) {
                QCoreApplication::processEvents();
                QThread::msleep(5);
            }
            EXPECT_EQ(model->footerText(0, 1), QString());
            EXPECT_EQ(model->footerText(0, 0), "合计");
        }
    }
}

INSTANTIATE_DB_TEST_SUITE(GridModelTest);

// Footers computed in the background: a long list shows its first rows at once and its figures
// follow from a connection of their own; a later query's figures replace an earlier one's, never
// the other way round; inside a transaction the figures come from the store connection, which
// alone sees the transaction's rows.
class BackgroundFootersTest : public GridModelTest
{
protected:
    void addStock(int count, const char *depot)
    {
        TransactionGuard tx(db());
        for (int i = 0; i < count; ++i)
            Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values(?,?,2)",
                      {QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')), depot});
        tx.commit();
    }
    void reopen(const QString &depot)
    {
        ds->setSql("select * from NowDepot where DepotNo=:depot order by Fincode");
        ds->setParam("depot", depot);
        ds->open();
    }
    // The figures once they have arrived.
    QStringList figures()
    {
        model->footerText(0, 0); // asks for them
        QElapsedTimer waited;
        waited.start();
        while (model->footersPending() && waited.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        EXPECT_FALSE(model->footersPending());
        return {model->footerText(0, 1), model->footerText(1, 0)};
    }
};

TEST_P(BackgroundFootersTest, ALongListsFiguresFollowItsFirstRows)
{
    addStock(1500, "02");
    model->setFootersInBackground(true);
    reopen("02");
    ASSERT_TRUE(ds->canFetchMore());
    EXPECT_EQ(model->footerText(0, 0), "合计"); // fixed texts at once
    EXPECT_EQ(figures(), QStringList({"3000", "1500"}));
    EXPECT_TRUE(ds->canFetchMore()) << "the figures did not read the list whole";

    reopen("01"); // three rows, read whole at once: figures from memory
    EXPECT_FALSE(model->footersPending());
    EXPECT_EQ(figures(), QStringList({"3", "3"}));
}

TEST_P(BackgroundFootersTest, ALaterQuerysFiguresReplaceAnEarlierOnes)
{
    addStock(1500, "02");
    addStock(900, "03");
    model->setFootersInBackground(true);
    reopen("02");
    model->footerText(0, 0); // the first run starts ...
    reopen("03");            // ... and is overtaken
    EXPECT_EQ(figures(), QStringList({"1800", "900"}));
    for (int i = 0; i < 50; ++i) { // a late report of the first run changes nothing
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    EXPECT_EQ(model->footerText(1, 0), "900");
}

TEST_P(BackgroundFootersTest, InsideATransactionTheFiguresSeeItsRows)
{
    addStock(1500, "02");
    model->setFootersInBackground(true);
    TransactionGuard tx(db());
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values('Z','02',5)");
    reopen("02");
    EXPECT_FALSE(model->footersPending());
    EXPECT_EQ(figures(), QStringList({"3005", "1501"}));
}

INSTANTIATE_DB_TEST_SUITE(BackgroundFootersTest);
