// Auditing the documents that move stock without a partner: transfers, stocktakes, other receipts
// and issues, and price adjustments.

#include "DocumentFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "common/text/Decimal.h"

namespace {

// Audits transfers, stocktakes, other receipts and issues, price adjustments and direct ships
// against a seeded database. Each test checks the audit's effect on the stock rows, the journal,
// the two ledgers and the isFlag markers. SetUp seeds 10 units of G1 in warehouse 01 worth 20 at
// cost 2, and a department 0101. document() builds a document for a page, writes the given header
// values over what fillHeader set, and appends the lines. audit() runs the audit with one fixed
// option set, and stock() and journal() render NowDepot and JXCMX as strings so that each
// expectation is a single comparison.
class StockDocumentsAuditTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',10,20,2)");
        Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','门店部')");
    }
    std::unique_ptr<DocumentEntry> document(DocPage page, const QList<LineInput> &lines, const QVariantMap &header = {})
    {
        auto entry = entryFor(page);
        fillHeader(*entry);
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            entry->header().setValue(it.key(), it.value());
        for (const LineInput &l : lines)
            EXPECT_TRUE(entry->appendLine(l));
        return entry;
    }
    DocumentAudit::Result audit(DocumentEntry &entry) { return DocumentAudit(entry, context(), {true, {}}).run(); }
    // Renders FSL/FJE/FDJ for one goods in one warehouse, or "none" when there is no row, which
    // the direct-ship test relies on.
    QString stock(const QString &warehouse, const QString &goods = "G1") const
    {
        QSqlQuery q = Sql::exec(db(), "select FSL, FJE, FDJ from NowDepot where Fincode=? and DepotNo=?", {goods, warehouse});
        if (!q.next())
            return "none";
        return QStringLiteral("%1/%2/%3").arg(Decimal::fromVariant(q.value(0)).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                              Decimal::fromVariant(q.value(2)).toString());
    }
    QStringList journal() const
    {
        QStringList rows;
        // Ordered by id, so the issue and receipt passes show in the order the audit posted them.
        QSqlQuery q = Sql::exec(db(), "select FLB, FSL, FJE, FDepotNo from JXCMX order by id");
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                                       Decimal::fromVariant(q.value(2)).toString(), q.value(3).toString());
        return rows;
    }
};

TEST_P(StockDocumentsAuditTest, ATransferMovesStockOutThenIn)
{
    auto entry = document(DocPage::Transfer, {line("G1", "4", "2")}, {{"YDepotNo", "01"}, {"MDepotNo", "02"}, {"FFZR", "01"}});
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    // Four units at cost 2 leave 01 with 6 worth 12 and create 4 worth 8 in 02; the issue is
    // journaled before the receipt.
    EXPECT_EQ(stock("01"), "6/12/2");
    EXPECT_EQ(stock("02"), "4/8/2");
    EXPECT_EQ(journal(), QStringList({"调出 -4 -8 01", "调入 4 8 02"}));
    // The audit sets isFlag on both warehouses and on person 01 named in FFZR.
    EXPECT_EQ(count("select count(*) from DepotMsg where isFlag=1"), 2);
    EXPECT_EQ(count("select count(*) from PerMsg where FNo='01' and isFlag=1"), 1);
    EXPECT_TRUE(entry->isAudited());
}

TEST_P(StockDocumentsAuditTest, AStocktakePostsGainsAndLossesAsSigned)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G2','01',5,20,4)");
    // A stocktake line holds the signed difference: +2 for G1 and -3 for G2.
    auto entry = document(DocPage::Stocktake, {line("G1", "2", "2"), line("G2", "-3", "4")});
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    // G1 goes to 10 + 2 = 12 at cost 2, so 24; G2 goes to 5 - 3 = 2 at cost 4, so 8, and its
    // journal amount is -3 * 4 = -12.
    EXPECT_EQ(stock("01"), "12/24/2");
    EXPECT_EQ(stock("01", "G2"), "2/8/4");
    EXPECT_EQ(journal(), QStringList({"盘盈 2 4 01", "盘亏 -3 -12 01"}));
}

TEST_P(StockDocumentsAuditTest, OtherReceiptsAverageTheCostAndOtherIssuesLeaveAtIt)
{
    auto receipt = document(DocPage::OtherReceipt, {line("G1", "10", "4")}, {{"FBMNo", "0101"}});
    ASSERT_EQ(audit(*receipt), DocumentAudit::Result::Audited);
    // The receipt averages the cost: (20 + 10 * 4) / (10 + 10) = 60 / 20 = 3, and the goods' FJQJ
    // takes the same 3.
    EXPECT_EQ(stock("01"), "20/60/3");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJQJ from Goods where FIncode='G1'")), Decimal(3));
    EXPECT_EQ(count("select count(*) from ClsygMsg where FNo='0101' and isFlag=1"), 1);

    auto issue = document(DocPage::OtherIssue, {line("G1", "4", "3")}, {{"FBMNo", "0101"}});
    ASSERT_EQ(audit(*issue), DocumentAudit::Result::Audited);
    // The issue leaves at the average cost of 3: 10 + 10 - 4 = 16 units and 60 - 4 * 3 = 48.
    EXPECT_EQ(stock("01"), "16/48/3");
    EXPECT_EQ(journal(), QStringList({"其它入库 10 40 01", "其它出库 -4 12 01"}));
}

// The new cost reaches every warehouse's stock and the goods; the line takes the stock and cost
// as they are at the audit. No journal row.
TEST_P(StockDocumentsAuditTest, APriceAdjustmentRevaluesEveryWarehouse)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','02',5,10,2)");
    auto entry = document(DocPage::PriceAdjustment, {{"G1", {{"FSL", "1"}, {"FYDJ", "1.5"}, {"FXDJ", "3"}}}});
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    // Both warehouses move to cost 3 whatever their quantity: 10 * 3 = 30 and 5 * 3 = 15.
    EXPECT_EQ(stock("01"), "10/30/3");
    EXPECT_EQ(stock("02"), "5/15/3");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJQJ from Goods where FIncode='G1'")), Decimal(3));
    // The line's quantity becomes the 15 units across both warehouses, its old cost becomes the
    // current 2 in place of the typed 1.5, and FJE becomes the change 15 * (3 - 2) = 15.
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from TiaoJia_D")), Decimal(15));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FYDJ from TiaoJia_D")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from TiaoJia_D")), Decimal(15));
    EXPECT_EQ(journal(), QStringList());
}

// A line keeps what it was entered with only while its stock and old cost are still the goods'
// (stock 10, cost 2): a stale old cost is refreshed even when the new cost equals the current one,
// so the amount is the change the audit really makes.
TEST_P(StockDocumentsAuditTest, APriceAdjustmentLineTakesTheStockAndCostOfTheAudit)
{
    struct Case
    {
        const char *stock, *oldCost, *newCost;
        const char *kept; // FSL/FYDJ/FJE after the audit
    };
    // In the stale-stock case the typed 4 becomes the 10 in stock, and FJE becomes 10 * (3 - 2) =
    // 10.
    const Case cases[] = {
        {"10", "2", "3", "10/2/10"},    // as entered
        {"10", "2", "2", "10/2/0"},     // nothing changes
        {"10", "1.5", "2", "10/2/0"},   // stale old cost, new cost already current
        {"10", "1.5", "3", "10/2/10"},  // stale old cost
        {"4", "2", "3", "10/2/10"},     // stale stock
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stock) + " " + c.oldCost + " " + c.newCost);
        // Each case resets cost to 2 and value to 20; an adjustment leaves the quantity alone, so
        // it stays 10 throughout.
        Sql::exec(db(), "update Goods set FJQJ=2 where FIncode='G1'");
        Sql::exec(db(), "update NowDepot set FDJ=2, FJE=20 where Fincode='G1'");
        auto entry = document(DocPage::PriceAdjustment, {{"G1", {{"FSL", c.stock}, {"FYDJ", c.oldCost}, {"FXDJ", c.newCost}}}});
        ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
        QSqlQuery q = Sql::exec(db(), "select FSL, FYDJ, FJE from TiaoJia_D where DH=?", {entry->number()});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(Decimal::fromVariant(q.value(0)).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                                  Decimal::fromVariant(q.value(2)).toString()),
                  c.kept);
        // 01 ends with 10 units at the new cost; toInt is enough because every newCost here is a
        // whole number.
        EXPECT_EQ(stock("01"), QStringLiteral("10/%1/%2").arg(Decimal(10 * QString(c.newCost).toInt()).toString(), c.newCost));
    }
}

// Source and target may be the same warehouse: both passes post to one stock row in one audit.
TEST_P(StockDocumentsAuditTest, ATransferWithinOneWarehouseLeavesItsStock)
{
    auto entry = document(DocPage::Transfer, {line("G1", "4", "2")}, {{"YDepotNo", "01"}, {"MDepotNo", "01"}});
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    // Out 4 and in 4 at cost 2 net back to the opening 10/20/2.
    EXPECT_EQ(stock("01"), "10/20/2");
    EXPECT_EQ(journal(), QStringList({"调出 -4 -8 01", "调入 4 8 01"}));

    auto tooMuch = document(DocPage::Transfer, {line("G1", "11", "2")}, {{"YDepotNo", "01"}, {"MDepotNo", "01"}});
    EXPECT_EQ(audit(*tooMuch), DocumentAudit::Result::Failed); // the issue alone would go below zero
    // The failed audit leaves the stock and the two journal rows of the first transfer as they
    // were.
    EXPECT_EQ(stock("01"), "10/20/2");
    EXPECT_EQ(journal().size(), 2);
}

TEST_P(StockDocumentsAuditTest, FailuresLeaveNothing)
{
    // No FXDJ is typed, so the line has no new cost and the audit fails.
    auto adjustment = document(DocPage::PriceAdjustment, {{"G1", {{"FSL", "10"}, {"FYDJ", "2"}}}});
    EXPECT_EQ(audit(*adjustment), DocumentAudit::Result::Failed);
    EXPECT_EQ(prompt.texts(), QStringList{"审核失败！"});
    EXPECT_EQ(stock("01"), "10/20/2");

    prompt.messages.clear();
    // Each line alone fits the 10 in stock, but together 4 + 7 = 11 goes below zero, so the check
    // runs on the total over the lines.
    auto issue = document(DocPage::OtherIssue, {line("G1", "4", "2"), line("G1", "7", "2")});
    EXPECT_EQ(audit(*issue), DocumentAudit::Result::Failed);
    EXPECT_EQ(prompt.texts(), QStringList({"商品“可乐”为负数！", "审核失败！"}));
    EXPECT_EQ(stock("01"), "10/20/2");
    EXPECT_EQ(journal(), QStringList());
    EXPECT_EQ(count("select count(*) from QT_OutDepot_M where isFlag=1"), 0);
    EXPECT_EQ(count("select count(*) from DepotMsg where isFlag=1"), 0);

    prompt.messages.clear();
    auto empty = entryFor(DocPage::Transfer);
    fillHeader(*empty);
    // The header is stored with no lines, and the audit answers Refused rather than Failed.
    ASSERT_TRUE(empty->saveHeader());
    EXPECT_EQ(audit(*empty), DocumentAudit::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"明细为空，不能审核！"});
}

// A direct-ship sale moves no stock: the provider is owed the cost, the client owes the sales
// amount, each less the cash of its side; a return writes the same with its own kinds.
TEST_P(StockDocumentsAuditTest, ADirectShipPostsBothLedgersAndNoStock)
{
    for (bool isReturn : {false, true}) {
        SCOPED_TRACE(isReturn ? "return" : "sale");
        // Both ledgers are cleared on each pass, so the rows read belong to that pass alone.
        Sql::exec(db(), "delete from FuKuan");
        Sql::exec(db(), "delete from ShouKuan");
        auto entry = entryFor(DocPage::DirectShip, isReturn);
        fillHeader(*entry);
        const QString quantity = isReturn ? "-2" : "2";
        // The sales side is 2 * 6 = 12 and the cost side 2 * 4.02 = 8.04.
        ASSERT_TRUE(entry->appendLine({"G2", {{"FSL", quantity}, {"FDJ", "6"}, {"FJJ", "4.02"}}}));
        const QString sign = isReturn ? "-" : "";
        entry->header().setValue("FKJinE", sign + "5");
        // Cash 5 plus 3.04 in FKJZJE add up to the 8.04 cost, while the client side is paid 12 in
        // cash with nothing in SKJZJE.
        entry->header().setValue("FKJZJE", sign + "3.04");
        entry->header().setValue("SKJinE", sign + "12");
        entry->header().setValue("SKJZJE", "0");
        ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
        const auto rows = [this](const char *table) {
            QStringList result;
            QSqlQuery q = Sql::exec(db(), QStringLiteral("select FGroup, FDanZi, FJE from %1 order by id").arg(table));
            while (q.next())
                result << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                          Decimal::fromVariant(q.value(2)).toString());
            return result;
        };
        if (!isReturn) {
            // The payable is the full 8.04 with a cash row of -5, and the 3.04 in FKJZJE gets no
            // row of its own.
            EXPECT_EQ(rows("FuKuan"), QStringList({"应付 进 8.04", "现金 进 -5"}));
            EXPECT_EQ(rows("ShouKuan"), QStringList({"应收 销 12", "现金 销 -12"}));
        } else {
            // A return writes the same amounts with the signs flipped, under its own kinds.
            EXPECT_EQ(rows("FuKuan"), QStringList({"应退 退 -8.04", "现金 退 5"}));
            EXPECT_EQ(rows("ShouKuan"), QStringList({"应退 销 -12", "现金 销 12"}));
        }
        EXPECT_EQ(journal(), QStringList());
        // Neither pass creates a stock row for G2.
        EXPECT_EQ(stock("01", "G2"), "none");
    }
    EXPECT_EQ(count("select count(*) from ClientMsg where isFlag=1"), 2);
}

INSTANTIATE_DB_TEST_SUITE(StockDocumentsAuditTest);

} // namespace
