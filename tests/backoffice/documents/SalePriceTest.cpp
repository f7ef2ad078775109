// The price a sales line starts with, by the setting XS_ShouJiaType, from the sales lines there are.

#include "NowDepotFixture.h"

#include "backoffice/documents/SalePrice.h"

#include <QTest>

namespace {

// P12 (retail 5, wholesale 4) was sold to C1 at 4.5, then to C2 at 4.8, then on a till bill with
// no price kept; 12Q (retail 6, wholesale 5) was never sold.
class SalePriceTest : public NowDepotTest
{
protected:
    void SetUp() override
    {
        NowDepotTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into XS_OutDepot_M(DH,FClientNO) values('XS1','C1'),('XS2','C2'),('LS1',null)");
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ) values('XS1','P12',1,4.5)");
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ) values('XS2','P12',1,4.8)");
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ) values('XS1','S1',1,7.5)");
    }
};

TEST_P(SalePriceTest, TheLookUpsReadTheNewestLineAndGiveZeroWithoutOne)
{
    EXPECT_EQ(SalePrice::LastSalePrice(db(), "P12").toString(), "4.8");
    EXPECT_EQ(SalePrice::LastSalePrice(db(), "12Q"), Decimal(0));
    EXPECT_EQ(SalePrice::LastClientPrice(db(), "C1", "P12").toString(), "4.5");
    EXPECT_EQ(SalePrice::LastClientPrice(db(), "C2", "P12").toString(), "4.8");
    EXPECT_EQ(SalePrice::LastClientPrice(db(), "C3", "P12"), Decimal(0));
    EXPECT_EQ(SalePrice::LastClientPrice(db(), " ", "P12"), Decimal(0));

    // A newest line without a price reads as 0.
    Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL) values('LS1','P12',1)");
    EXPECT_EQ(SalePrice::LastSalePrice(db(), "P12"), Decimal(0));
}

TEST_P(SalePriceTest, TheSettingChoosesWhereTheLinePriceComesFrom)
{
    struct Case
    {
        const char *setting;
        const char *goods;
        const char *type;
        const char *client;
        const char *price;
    };
    const Case cases[] = {
        {"预设", "P12", "零售单", "C1", "5"},
        {"预设", "P12", "批发单", "C1", "4"},
        {"", "P12", "零售单", "C1", "5"},
        {"最近售价", "P12", "零售单", "", "4.8"},
        {"最近售价", "P12", "批发单", "", "4.8"},
        {"最近售价", "12Q", "零售单", "", "6"}, // never sold: the retail price
        {"最近售价", "12Q", "批发单", "", "5"}, // never sold: the wholesale price
        {"客户跟踪", "P12", "零售单", "C1", "4.5"},
        {"客户跟踪", "P12", "零售单", "C3", "5"}, // another client: the base price
        {"客户跟踪", "P12", "批发单", "C3", "4"},
        {"客户跟踪", "P12", "零售单", "", "5"},   // no client chosen
        {"客户跟踪", "12Q", "零售单", "C1", "6"},
    };
    const QHash<QString, QPair<Decimal, Decimal>> prices{{"P12", {Decimal(5), Decimal(4)}}, {"12Q", {Decimal(6), Decimal(5)}}};
    for (const Case &c : cases) {
        const QString goods = QString::fromUtf8(c.goods);
        const SalePrice::SalesLine line{goods, prices[goods].first, prices[goods].second, QString::fromUtf8(c.type),
                                        QString::fromUtf8(c.client)};
        EXPECT_EQ(SalePrice::salesLinePrice(db(), QString::fromUtf8(c.setting), line).toString(), c.price)
            << c.setting << " " << c.goods << " " << c.type << " " << c.client;
    }
}

// The sales page's picker prices the line by its document's client and type.
TEST_P(SalePriceTest, TheSalesPickerPricesByTheDocumentsClient)
{
    settings.setText("XS_ShouJiaType", "客户跟踪");
    struct Case
    {
        const char *client;
        const char *type;
        const char *price;
    };
    for (const Case &c : {Case{"C1", "零售单", "4.5"}, Case{"C2", "批发单", "4.8"}, Case{"C3", "零售单", "5"},
                          Case{"C3", "批发单", "4"}}) {
        page.picked.clear();
        page.client = c.client;
        page.type = QString::fromUtf8(c.type);
        whileShown([this] { window->pickFor(NowDepotCallers::Sales, "01", "苹果"); },
                   [this] { QTest::keyClick(child<QWidget>("DBGridEh1"), Qt::Key_Return); });
        ASSERT_EQ(page.picked.size(), 1) << c.client;
        ASSERT_TRUE(page.picked.first().salePrice);
        EXPECT_EQ(page.picked.first().salePrice->toString(), c.price) << c.client << " " << c.type;
    }
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(SalePriceTest);
