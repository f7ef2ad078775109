// The pages without a partner as a clerk keys them in through the real window: a new document,
// the header's boxes, a goods code and Enter (one stock row or goods item is taken at once), the
// quantity, "+", then "审 核", and the stock the audit leaves.

#include "DocumentWindowFixture.h"

#include "common/text/Decimal.h"

#include <QComboBox>
#include <QTimer>

namespace {

// Each test opens one page, keys a document as a clerk would and audits it; SetUp seeds G1 with 10
// units worth 20 at 2 in warehouse 01 and none in 02, so every expected quantity is that start
// moved by the test's own lines.
class PageWalkTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        // A skipped engine has no database to seed, so SetUp stops before the inserts.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',10,20,2),('G1','02',0,0,0)");
        Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','门店部')");
        Sql::exec(db(), "insert into DataDictionary(名称,值) values('入库类别','赠品入库'),('出库类别','报损出库')");
    }
    // The box's item whose text is `text`, chosen by the keyboard as the clerk chooses it.
    void choose(const QString &combo, const QString &text) const
    {
        QComboBox *box = find<QComboBox>(combo);
        const int at = box->findText(text);
        // findText gives -1 for a missing text; a failed ASSERT here returns from this helper
        // only, and the test goes on marked failed.
        ASSERT_GE(at, 0) << text.toStdString();
        // Standing one item above and pressing Down makes the choice through the keyboard, so the
        // box reacts as it would to a clerk; the next assert checks that the key landed on the
        // wanted item.
        box->setCurrentIndex(at - 1);
        QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), at);
    }
    // A goods code typed and Enter, then the quantity and "+".
    void keyLine(const QString &goodsEdit, const QString &quantityEdit, const QString &quantity) const
    {
        type(goodsEdit, "G1");
        QTest::keyClick(find<QLineEdit>(goodsEdit), Qt::Key_Return);
        type(quantityEdit, quantity);
        click("AppendButton");
    }
    void audit()
    {
        click("AuditButton");
        // value() on an index outside the list gives an empty string, so with no prompt at all the
        // check fails instead of crashing, and every prompt shown is printed.
        EXPECT_EQ(prompt.texts().value(prompt.texts().size() - 1), "审核成功！") << prompt.texts().join(' ').toStdString();
    }
    QString quantity(const QString &warehouse) const
    {
        // The figure is compared as Decimal text, so "6" matches however the driver returns the
        // column.
        return Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1' and DepotNo=?", {warehouse}))
            .toString();
    }
};

TEST_P(PageWalkTest, ATransferMovesTheStockBetweenItsWarehouses)
{
    open(DocPage::Transfer);
    click("NewButton");
    choose("DBComboBoxEh9", "总仓");
    choose("DBComboBoxEh8", "分仓");
    keyLine("Edit15", "Edit19", "4");
    // One detail row shows that "+" stored the line before the audit posts it.
    ASSERT_EQ(count("select count(*) from TiaoDepot_D"), 1);
    audit();
    // Moving 4 leaves 10 − 4 = 6 in 01 and brings 02 from 0 to 4.
    EXPECT_EQ(quantity("01"), "6");
    EXPECT_EQ(quantity("02"), "4");
    closeWindow();
}

TEST_P(PageWalkTest, AStocktakePostsTheLossItsClerkCounted)
{
    open(DocPage::Stocktake);
    click("NewButton");
    choose("DBComboBoxEh12", "总仓");
    // A line of −3 is the counted loss, leaving 10 − 3 = 7.
    keyLine("Edit22", "Edit26", "-3");
    ASSERT_EQ(count("select count(*) from PanDepot_D"), 1);
    audit();
    EXPECT_EQ(quantity("01"), "7");
    closeWindow();
}

TEST_P(PageWalkTest, AnOtherReceiptAndAnOtherIssueMoveTheStockInAndOut)
{
    open(DocPage::OtherReceipt);
    click("NewButton");
    choose("DBComboBoxEh22", "赠品入库");
    choose("DBComboBoxEh19", "总仓");
    QTimer pickInList; // the other receipt always chooses from the goods list
    QObject::connect(&pickInList, &QTimer::timeout, [this] {
        if (picker->isVisible())
            picker->pickGoodsDirectly(PickCallers::OtherReceipt, "G1");
    });
    // Polling every 5 ms while Enter waits in the goods list picks G1 once the list shows;
    // stopping the timer afterwards keeps it out of later steps.
    pickInList.start(5);
    type("Edit48", "G1");
    QTest::keyClick(find<QLineEdit>("Edit48"), Qt::Key_Return);
    pickInList.stop();
    EXPECT_EQ(find<QLineEdit>("Edit48")->text(), "G1(可乐)");
    type("Edit52", "5");
    type("Edit51", "2");
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from QT_GoDepot_D"), 1);
    audit();
    // The receipt's 5 units raise 01 from 10 to 15.
    EXPECT_EQ(quantity("01"), "15");
    closeWindow();

    // The issue runs on the stock the receipt left, and clearing keeps a failed audit's printout
    // to the issue's own prompts.
    prompt.messages.clear();
    open(DocPage::OtherIssue);
    click("NewButton");
    choose("DBComboBoxEh26", "报损出库");
    choose("DBComboBoxEh23", "总仓");
    keyLine("Edit55", "Edit59", "2");
    ASSERT_EQ(count("select count(*) from QT_OutDepot_D"), 1);
    audit();
    // Issuing 2 from the receipt's 15 leaves 13.
    EXPECT_EQ(quantity("01"), "13");
    closeWindow();
}

TEST_P(PageWalkTest, APriceAdjustmentRevaluesEveryWarehouse)
{
    open(DocPage::PriceAdjustment);
    click("NewButton");
    type("Edit29", "G1");
    QTest::keyClick(find<QLineEdit>("Edit29"), Qt::Key_Return);
    // Enter on the code fills Edit31 with 10, the seeded quantity, before the new price is keyed.
    EXPECT_EQ(find<QLineEdit>("Edit31")->text(), "10");
    type("Edit33", "2.5");
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from TiaoJia_D"), 1);
    audit();
    // The audit writes 2.5 both as the stock row's unit price and as the goods' FJQJ.
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FDJ from NowDepot where Fincode='G1' and DepotNo='01'")),
              Decimal::parse(u"2.5").value());
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJQJ from Goods where FIncode='G1'")), Decimal::parse(u"2.5").value());
    closeWindow();
}

INSTANTIATE_DB_TEST_SUITE(PageWalkTest);

} // namespace
