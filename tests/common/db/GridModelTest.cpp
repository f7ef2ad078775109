#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"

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

INSTANTIATE_DB_TEST_SUITE(GridModelTest);
