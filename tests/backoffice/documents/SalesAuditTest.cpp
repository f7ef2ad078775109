// Auditing sales issues and returns: stock of stock goods, receivables with the tenders, the
// credit check, and the rules of a sales line.

#include "DocumentFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/SalesRules.h"
#include "common/text/Decimal.h"

namespace {

// Drives audits of sales and sales returns against a seeded database and checks what each audit
// posts: stock and journal rows for stocked goods, receivable rows per tender and the client's
// balance, plus refusals that must leave every table as it was. SetUp seeds goods S1 with no stock
// row and 50 units of G1 in warehouse 01. sale() builds a document for client C1 and recalculates
// its header totals from the lines before writing the tenders. audit() runs the audit with one
// fixed option set, and receivables() and balance() read back the ShouKuan rows it wrote. A plain
// test checks the pricing, stock, discount and on-account rules directly.
class SalesAuditTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FLSJ) values('S1','洗车','XC','0201',30)");
        // G1 starts at 50 units worth 100, a cost of 2 each, and the stock expectations below are
        // traced from these numbers.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    }
    // A sale of the lines at the given tenders; the totals as the page computes them.
    std::unique_ptr<DocumentEntry> sale(bool isReturn, const QList<LineInput> &lines, const QVariantMap &payment)
    {
        auto entry = entryFor(DocPage::Sales, isReturn);
        fillHeader(*entry);
        entry->header().setValue("FClientNO", "C1");
        for (const LineInput &l : lines)
            EXPECT_TRUE(entry->appendLine(l));
        // The totals are recalculated before the tenders are set, so a tender passed in payment
        // replaces whatever recalculate wrote to the same field.
        SalesRules::recalculate(entry->header(), entry->lines().sum("FJE"));
        for (auto it = payment.cbegin(); it != payment.cend(); ++it)
            entry->header().setValue(it.key(), it.value());
        return entry;
    }
    DocumentAudit::Result audit(DocumentEntry &entry)
    {
        return DocumentAudit(entry, context(), {true, {}}).run();
    }
    QStringList receivables() const
    {
        QStringList rows;
        // Ordered by id, so the rows come back in the order the audit inserted them: the
        // receivable first, then the tenders.
        QSqlQuery q = Sql::exec(db(), "select FGroup, FDanZi, FJE from ShouKuan order by id");
        while (q.next())
            rows << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                   Decimal::fromVariant(q.value(2)).toString());
        return rows;
    }
    // The sum covers all of C1's rows, so a tender that covers the sale nets to zero and only the
    // part on account remains.
    Decimal balance() const { return Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from ShouKuan where FClientNO='C1'")); }
};

// A sale of 100 paid in cash, partly on account, with a discount, by bank card.
TEST_P(SalesAuditTest, TheTendersBalanceTheClientsAccount)
{
    // Enables on-account for clients so the part-on-account case is audited; RefusalsLeaveNothing
    // sets the other value to get a refusal.
    Sql::exec(db(), "update ClientMsg set yxGuaZhang='启用'");
    struct Case
    {
        const char *name;
        QVariantMap payment;
        QStringList rows;
        int balance;
    };
    const Case cases[] = {
        {"cash", {{"XJ_JE", "100"}}, {"应收 销 100", "现金 销 -100"}, 0},
        {"part on account", {{"XJ_JE", "60"}, {"GZ_JE", "40"}}, {"应收 销 100", "现金 销 -60"}, 40},
        {"discount", {{"XJ_JE", "95"}, {"YH_JE", "5"}}, {"应收 销 100", "现金 销 -95", "优惠 销 -5"}, 0},
        {"bank card", {{"XJ_JE", "0"}, {"XY_JE", "100"}}, {"应收 销 100", "银行卡 销 -100"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the receivables are cleared between cases; stock and journal build up over all four
        // sales and are checked after the loop.
        Sql::exec(db(), "delete from ShouKuan");
        prompt.messages.clear();
        auto entry = sale(false, {line("G1", "10", "10")}, c.payment);
        ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
        EXPECT_EQ(receivables(), c.rows);
        // For example, part on account leaves 100 - 60 = 40, while the discount case nets 100 - 95
        // - 5 = 0.
        EXPECT_EQ(balance(), Decimal(c.balance));
    }
    EXPECT_EQ(text("select FMemo from ShouKuan where FGroup='应收'"), "销：可乐等");
    // Four sales of 10 left 10 of the 50 at the unchanged cost, with a journal row each.
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1'")), Decimal(10));
    // Forty units sold at cost 2 take 80 off the opening value: 100 - 80 = 20.
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from NowDepot where Fincode='G1'")), Decimal(20));
    EXPECT_EQ(count("select count(*) from JXCMX where FLB='销售' and FSL=-10"), 4);
}

TEST_P(SalesAuditTest, ServicesMoveNoStock)
{
    // 1 * 3.5 for G1 plus 1 * 30 for S1 gives 33.5, and only G1, which has a stock row, may
    // produce a journal row.
    auto entry = sale(false, {line("G1", "1", "3.5"), line("S1", "1", "30")}, {{"XJ_JE", "33.5"}});
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_EQ(count("select count(*) from JXCMX"), 1);
    EXPECT_EQ(count("select count(*) from NowDepot where Fincode='S1'"), 0);
    EXPECT_EQ(receivables(), QStringList({"应收 销 33.5", "现金 销 -33.5"}));
}

TEST_P(SalesAuditTest, AReturnAddsStockAndWritesAReturnRow)
{
    // A return carries a negative quantity and a negative cash tender: -2 * 3.5 = -7.
    auto entry = sale(true, {line("G1", "-2", "3.5")}, {{"XJ_JE", "-7"}});
    // Appending a line has already stored the header, so the return's number prefix can be read
    // before the audit.
    ASSERT_EQ(text("select DH from XS_OutDepot_M").left(2), "XT");
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1'")), Decimal(52));
    // The return flips the signs: the receivable row is -7 and the cash row is +7, and the stock
    // grows to 50 + 2 = 52.
    EXPECT_EQ(receivables(), QStringList({"应退 销 -7", "现金 销 7"}));
    EXPECT_EQ(text("select FMemo from ShouKuan where FGroup='应退'"), "退销：可乐等");
}

TEST_P(SalesAuditTest, RefusalsLeaveNothing)
{
    struct Case
    {
        const char *name;
        QVariantMap payment;
        QString client;
        QStringList said;
    };
    const Case cases[] = {
        {"no client", {{"XJ_JE", "100"}}, "", {"客户不能为空！"}},
        {"no credit", {{"XJ_JE", "60"}, {"GZ_JE", "40"}}, "C1", {"此客户不能记账！"}},
        {"more than in stock", {{"XJ_JE", "600"}}, "C1", {"商品“可乐”为负数！", "审核失败！"}},
    };
    // Disables on-account for clients, so leaving 40 on account is refused.
    Sql::exec(db(), "update ClientMsg set yxGuaZhang='禁用'");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.messages.clear();
        // Only the stock case sells 60, above the 50 in stock, and its 600 in cash pays 60 at 10
        // in full, so only the stock check can refuse it.
        auto entry = sale(false, {line("G1", QString(c.name) == "more than in stock" ? "60" : "10", "10")}, c.payment);
        // Replaces the C1 that sale() set, so that the first case has an empty client.
        entry->header().setValue("FClientNO", c.client);
        // Refused and failed both pass here, because the checks that follow require that nothing
        // was written.
        EXPECT_NE(audit(*entry), DocumentAudit::Result::Audited);
        EXPECT_EQ(prompt.texts(), c.said);
        EXPECT_EQ(count("select count(*) from XS_OutDepot_M where isFlag=1"), 0);
        EXPECT_EQ(count("select count(*) from ShouKuan"), 0);
        EXPECT_EQ(count("select count(*) from JXCMX"), 0);
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1'")), Decimal(50));
    }
}

// A whole-order discount reprices every line of the document, and only its lines.
TEST_P(SalesAuditTest, AWholeOrderDiscountRepricesTheDocumentsLines)
{
    auto entry = sale(false, {{"G1", {{"FSL", "3"}, {"FYSDJ", "10"}, {"FDJ", "9"}, {"FZK", "90"}}},
                              {"G2", {{"FSL", "1"}, {"FYSDJ", "3.33"}, {"FDJ", "3.33"}, {"FZK", "100"}}}},
                      {});
    auto other = sale(false, {{"G1", {{"FSL", "1"}, {"FYSDJ", "10"}, {"FDJ", "10"}}}}, {});
    SalesRules::repriceLines(db(), entry->number(), Decimal(80));
    QSqlQuery q = Sql::exec(db(), "select FZK, FDJ, FJE from XS_OutDepot_D where DH=? order by id", {entry->number()});
    QStringList rows;
    while (q.next())
        rows << QStringLiteral("%1 %2 %3").arg(Decimal::fromVariant(q.value(0)).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                               Decimal::fromVariant(q.value(2)).toString());
    // The new prices come from the list price FYSDJ and not from the already discounted FDJ: 10 *
    // 0.8 = 8 and 8 * 3 = 24, and 3.33 * 0.8 = 2.664, whereas 9 * 0.8 would give 7.2.
    EXPECT_EQ(rows, QStringList({"80 8 24", "80 2.664 2.664"}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FDJ from XS_OutDepot_D where DH=?", {other->number()})), Decimal(10));
}

TEST(SalesRulesTest, LinePricesStockAndDiscountLimits)
{
    EXPECT_EQ(SalesRules::discountedPrice(Decimal(10), Decimal(90)), Decimal(9));
    EXPECT_EQ(SalesRules::discountedPrice(Decimal(10), Decimal(80)) * Decimal(3), Decimal(24));
    // The results fit the last two arguments summed against the first: 4 + 2 exceeds 5, 3 + 2
    // equals it and passes, and -3 + 2 stays below 0.
    EXPECT_FALSE(SalesRules::stockSuffices(Decimal(5), Decimal(4), Decimal(2)));
    EXPECT_TRUE(SalesRules::stockSuffices(Decimal(5), Decimal(3), Decimal(2)));
    EXPECT_TRUE(SalesRules::stockSuffices(Decimal(0), Decimal(-3), Decimal(2)));
    EXPECT_EQ(SalesRules::shortOfStock(Decimal(5)), "库存不足！此货品当前库存为:5");
    EXPECT_EQ(SalesRules::discountRefusal(Decimal(80), Decimal(85)), QString("最低折扣不能低于85%"));
    // A discount equal to the minimum is allowed; only one below it gets the message.
    EXPECT_EQ(SalesRules::discountRefusal(Decimal(85), Decimal(85)), std::nullopt);
    using SalesRules::Payment;
    // 100 - 5 - 60 leaves 35 on account; with 96 the sum 100 - 5 - 96 is -1 and the result is
    // nullopt; the return's -7 is kept as it is.
    EXPECT_EQ(SalesRules::onAccount(Payment{100, 5, 60, 0, 0, 0}, false), Decimal(35));
    EXPECT_EQ(SalesRules::onAccount(Payment{100, 5, 96, 0, 0, 0}, false), std::nullopt);
    EXPECT_EQ(SalesRules::onAccount(Payment{-7, 0, 0, 0, 0, 0}, true), Decimal(-7));
}

INSTANTIATE_DB_TEST_SUITE(SalesAuditTest);

} // namespace
