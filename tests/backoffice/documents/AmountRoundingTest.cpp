// Stored amounts of a quantity times a price are rounded once, from the exact product to four
// places: 1.5091 x 75.489 = 113.92044990 is 113.9204, where rounding first to six places
// (113.920450) and then to four would give 113.9205.

#include "DocumentWindowFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/PurchaseRules.h"
#include "backoffice/documents/SalesRules.h"

namespace {

const char *const Exact = "113.9204";

class AmountRoundingTest : public DocumentTest
{
protected:
    // Whether the column holds exactly the amount, compared by the database itself.
    bool holds(const QString &table, const QString &column, const QString &amount, const QString &where = "1=1") const
    {
        return count(QStringLiteral("select count(*) from %1 where %2=? and %3").arg(table, column, where), {amount}) == 1;
    }

    DocumentAudit::Result audit(DocumentEntry &entry)
    {
        return DocumentAudit(entry, context(), {true, QStringLiteral("不需确认")}).run();
    }
};

TEST_P(AmountRoundingTest, EveryKindStoresItsLineAmountsRoundedOnce)
{
    struct Case
    {
        DocPage page;
        LineInput line;
        const char *column;
    };
    const Case cases[] = {
        {DocPage::Purchase, line("G1", "1.5091", "75.489"), "FJE"},
        {DocPage::Sales, line("G1", "1.5091", "75.489"), "FJE"},
        {DocPage::Transfer, line("G1", "1.5091", "75.489"), "FJE"},
        {DocPage::OtherIssue, line("G1", "1.5091", "75.489"), "FJE"},
        {DocPage::DirectShip, {"G1", {{"FSL", "1.5091"}, {"FDJ", "75.489"}, {"FJJ", "75.489"}}}, "FJE"},
        {DocPage::DirectShip, {"G1", {{"FSL", "1.5091"}, {"FDJ", "75.489"}, {"FJJ", "75.489"}}}, "FCBJE"},
        {DocPage::PriceAdjustment, {"G1", {{"FSL", "1.5091"}, {"FYDJ", "2"}, {"FXDJ", "77.489"}}}, "FJE"},
    };
    for (const Case &c : cases) {
        const QString table = documentKind(c.page).linesTable;
        SCOPED_TRACE(table.toStdString() + " " + c.column);
        auto entry = entryFor(c.page);
        fillHeader(*entry);
        ASSERT_TRUE(entry->appendLine(c.line));
        EXPECT_TRUE(holds(table, c.column, Exact, QStringLiteral("DH='%1'").arg(entry->number())));
    }
}

// What the line stored is what the audit posts: the stock row, the journal and the payable.
TEST_P(AmountRoundingTest, APurchaseAuditPostsTheLineAmountAsStored)
{
    auto entry = entryFor(DocPage::Purchase);
    fillHeader(*entry);
    entry->header().setValue("FProvider", "P1");
    ASSERT_TRUE(entry->appendLine(line("G2", "1.5091", "75.489")));
    PurchaseRules::recalculate(entry->header(), entry->lines().sum("FJE"));
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited) << prompt.texts().join(' ').toStdString();
    EXPECT_TRUE(holds("JXCMX", "FJE", Exact));
    EXPECT_TRUE(holds("NowDepot", "FJE", Exact, "Fincode='G2'"));
    EXPECT_TRUE(holds("FuKuan", "FJE", Exact, "FGroup='应付'"));
}

// A price adjustment takes the stock as it is at the audit (1.5091 where the line says 1) and
// revalues it at the new cost: the line's change and the stock's value are both products.
TEST_P(AmountRoundingTest, APriceAdjustmentRevaluesAtTheProductRoundedOnce)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G2','01',1.5091,6.0364,4)");
    auto entry = entryFor(DocPage::PriceAdjustment);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine({"G2", {{"FSL", "1"}, {"FYDJ", "4"}, {"FXDJ", "79.489"}}}));
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_TRUE(holds("TiaoJia_D", "FJE", Exact)) << "1.5091 x (79.489 - 4)";
    EXPECT_TRUE(holds("NowDepot", "FJE", "119.9568", "Fincode='G2'")) << "1.5091 x 79.489 = 119.95684990";
}

TEST_P(AmountRoundingTest, AWholeOrderDiscountRepricesTheLinesRoundedOnce)
{
    auto entry = entryFor(DocPage::Sales);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine({"G1", {{"FSL", "1.5091"}, {"FDJ", "75.489"}, {"FYSDJ", "75.489"}}}));
    Sql::exec(db(), "update XS_OutDepot_D set FJE=0");
    SalesRules::repriceLines(db(), entry->number(), Decimal(100));
    EXPECT_TRUE(holds("XS_OutDepot_D", "FJE", Exact));
}

INSTANTIATE_DB_TEST_SUITE(AmountRoundingTest);

// The entry row shows the amounts the line then stores.
class AmountRoundingWindowTest : public DocumentWindowTest
{
};

TEST_P(AmountRoundingWindowTest, TheEntryRowShowsTheAmountsTheDirectShipLineStores)
{
    open(DocPage::DirectShip, "调货销售单");
    click("NewButton");
    chooseFirst("DBComboBoxEh16");
    chooseFirst("DBComboBoxEh15");
    chooseFirst("DBComboBoxEh18");
    type("Edit12", "G2");
    QTest::keyClick(find<QLineEdit>("Edit12"), Qt::Key_Return);
    type("Edit42", "1.5091");
    type("Edit45", "75.489");
    type("Edit41", "75.489");
    EXPECT_EQ(find<QLineEdit>("Edit46")->text(), Exact); // 成本金额
    EXPECT_EQ(find<QLineEdit>("Edit43")->text(), Exact); // 销售金额
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from TiaoXiao_D"), 1);
    EXPECT_EQ(count("select count(*) from TiaoXiao_D where FJE=? and FCBJE=?", {Exact, Exact}), 1);
    EXPECT_EQ(find<QLineEdit>("Field_FKJinE")->text(), Exact);
    EXPECT_EQ(find<QLineEdit>("Field_SKJinE")->text(), Exact);
    closeWindow({true});
}

INSTANTIATE_DB_TEST_SUITE(AmountRoundingWindowTest);

} // namespace
