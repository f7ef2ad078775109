// Auditing purchase receipts and returns: stock, journal, payables and in-use marks in one
// transaction, and every refusal leaving nothing behind.

#include "DocumentFixture.h"

#include "backoffice/documents/DocumentAudit.h"
#include "backoffice/documents/PurchaseRules.h"
#include "common/text/Decimal.h"

namespace {

// The helpers build a purchase entry through the real rules, run the audit with chosen options,
// and read back FuKuan rows and warehouse 01's stock as text, so every check compares plain
// strings.
class PurchaseAuditTest : public DocumentTest
{
protected:
    // A purchase of the given lines, paid as the totals and the split leave it.
    std::unique_ptr<DocumentEntry> purchase(bool isReturn, const QList<LineInput> &lines)
    {
        // isReturn picks a receipt or a return; a return's number starts with "CT".
        auto entry = entryFor(DocPage::Purchase, isReturn);
        fillHeader(*entry);
        entry->header().setValue("FProvider", "P1");
        entry->header().setValue("FFZR", "01");
        for (const LineInput &l : lines)
            EXPECT_TRUE(entry->appendLine(l));
        // Totals come from the sum of the line amounts, so the header agrees with the lines before
        // a test sets its own tenders; the return test sets none and still refunds 10 in cash from
        // what this leaves.
        PurchaseRules::recalculate(entry->header(), entry->lines().sum("FJE"));
        return entry;
    }
    DocumentAudit::Result audit(DocumentEntry &entry, const QString &confirmation = QStringLiteral("不需确认"),
                                bool refuseNegative = true)
    {
        // By default no payment confirmation is asked for, and stock going negative is refused.
        return DocumentAudit(entry, context(), {refuseNegative, confirmation}).run();
    }
    QStringList payables() const
    {
        QStringList rows;
        // Ordering by id reads the rows in posting order, the payable before its tenders.
        QSqlQuery q = Sql::exec(db(), "select FGroup, FDanZi, FJE, FProviderNO from FuKuan order by id");
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                       Decimal::fromVariant(q.value(2)).toString(), q.value(3).toString());
        return rows;
    }
    QString stock(const QString &goods) const
    {
        QSqlQuery q = Sql::exec(db(), "select FSL, FJE, FDJ from NowDepot where Fincode=? and DepotNo='01'", {goods});
        // "none" tells a missing row apart from one holding zero.
        if (!q.next())
            return "none";
        return QStringLiteral("%1/%2/%3").arg(Decimal::fromVariant(q.value(0)).toString(), Decimal::fromVariant(q.value(1)).toString(),
                                              Decimal::fromVariant(q.value(2)).toString());
    }
};

TEST_P(PurchaseAuditTest, AReceiptPostsStockJournalPayablesAndMarks)
{
    auto entry = purchase(false, {line("G1", "10", "2"), line("G2", "5", "4")});
    // G1 at 10 × 2 and G2 at 5 × 4 make 40; cash 30 and bank card 5 leave 5 in GZ_JE, which gets
    // no payable row of its own.
    entry->header().setValue("FK_JE", "30");
    entry->header().setValue("XY_JE", "5");
    entry->header().setValue("GZ_JE", "5");
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_TRUE(entry->isAudited());
    // A new stock row takes the line as it is: G1 at 10 units worth 20, at 2 each.
    EXPECT_EQ(stock("G1"), "10/20/2");
    EXPECT_EQ(stock("G2"), "5/20/4");
    EXPECT_EQ(count("select count(*) from JXCMX where FLB='采购' and UserName='张三'"), 2);
    EXPECT_EQ(payables(), QStringList({"应付 进 40 P1", "现金 进 -30 P1", "银行卡 进 -5 P1"}));
    EXPECT_EQ(text("select FMemo from FuKuan where FGroup='应付'"), "进：薯片等"); // the line the clerk stands on
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select Fjd_JinE from CG_GoDepot_M")), Decimal(40));
    // The warehouse, the provider and PerMsg's row 01 from FFZR are each marked in use exactly
    // once.
    for (const char *table : {"DepotMsg", "ClientMsg", "PerMsg"})
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1 where isFlag=1 and FNo in ('01','P1')").arg(table)), 1) << table;
    EXPECT_EQ(count("select count(*) from Goods where isFlag=1"), 2);
}

// A return with a cash refund: quantity −2 at 5, cash −10.
TEST_P(PurchaseAuditTest, AReturnWithACashRefund)
{
    // Before the return, the stock holds 10 units worth 50, at 5 each.
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',10,50,5)");
    auto entry = purchase(true, {line("G1", "-2", "5")});
    ASSERT_EQ(text("select DH from CG_GoDepot_M").left(2), "CT");
    ASSERT_EQ(audit(*entry), DocumentAudit::Result::Audited);
    EXPECT_EQ(payables(), QStringList({"应退 退 -10 P1", "现金 退 10 P1"}));
    // Returning 2 at 5 leaves 8 units and 50 − 10 = 40 in value, with the unit price unchanged.
    EXPECT_EQ(stock("G1"), "8/40/5");
    EXPECT_EQ(text("select FMemo from FuKuan where FGroup='应退'"), "退进：可乐等");
}

// Refusals before the transaction, and inside it: nothing is written either way.
TEST_P(PurchaseAuditTest, RefusedAuditsLeaveNothing)
{
    // Each case names the refusal, changes the fresh entry, sets the confirmation option and lists
    // the prompts expected, in order.
    struct Case
    {
        const char *name;
        std::function<void(DocumentEntry &)> arrange;
        QString confirmation;
        QStringList said;
    };
    const Case cases[] = {
        {"no provider", [](DocumentEntry &e) { e.header().setValue("FProvider", ""); }, "不需确认", {"供应商不能为空！"}},
        {"payment not agreed", [](DocumentEntry &) {}, "需要确认", {"货款有误！请确认！", "审核失败！"}},
        {"agreed payment differs", [](DocumentEntry &e) { e.header().setValue("Fjd_JinE", "19.99"); }, "需要确认",
         {"货款有误！请确认！", "审核失败！"}},
        {"stock would go negative",
         [](DocumentEntry &e) {
             // G2 has no stock, so −1 would take it negative; recalculating keeps the totals in
             // agreement, so only the stock check refuses.
             e.appendLine(line("G2", "-1", "4"));
             PurchaseRules::recalculate(e.header(), e.lines().sum("FJE"));
         },
         "不需确认",
         {"商品“薯片”为负数！", "审核失败！"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying both tables lets each case start from one fresh document, so the counts below
        // see only its rows.
        Sql::exec(db(), "delete from CG_GoDepot_D");
        Sql::exec(db(), "delete from CG_GoDepot_M");
        auto entry = purchase(false, {line("G1", "10", "2")});
        c.arrange(*entry);
        // Clearing after the arranging step means only the audit's prompts are compared.
        prompt.messages.clear();
        EXPECT_NE(audit(*entry, c.confirmation), DocumentAudit::Result::Audited);
        EXPECT_EQ(prompt.texts(), c.said);
        // Every prompt, the negative-stock one included, must be recorded outside the transaction.
        for (const RecordingPrompt::Message &m : prompt.messages)
            EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
        EXPECT_FALSE(entry->isAudited());
        EXPECT_EQ(count("select count(*) from CG_GoDepot_M where isFlag=1"), 0);
        // FSL<>0 allows rows left at zero while proving that no quantity was posted.
        EXPECT_EQ(count("select count(*) from NowDepot where FSL<>0"), 0);
        EXPECT_EQ(count("select count(*) from JXCMX"), 0);
        EXPECT_EQ(count("select count(*) from FuKuan"), 0);
        EXPECT_EQ(count("select count(*) from DepotMsg where isFlag=1"), 0);
    }
    // A document with a header and no lines is refused with its own message.
    auto empty = entryFor(DocPage::Purchase);
    fillHeader(*empty);
    empty->header().setValue("FProvider", "P1");
    prompt.messages.clear();
    EXPECT_EQ(audit(*empty), DocumentAudit::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"明细为空，不能审核！"});
}

// Two workstations audit the same document: the second finds it audited and posts nothing.
TEST_P(PurchaseAuditTest, ADocumentIsPostedOnce)
{
    auto first = purchase(false, {line("G1", "10", "2")});
    const QString number = first->number();
    // A second connection stands for the other workstation; it loads the document before the first
    // audit, so it holds the document unaudited.
    QSqlDatabase other = database().openAnother("second-workstation");
    DocumentEntry second(other, documentKind(DocPage::Purchase), &DocumentTest::context);
    ASSERT_TRUE(second.load(number));
    ASSERT_EQ(audit(*first), DocumentAudit::Result::Audited);
    prompt.messages.clear();
    // Its audit finds the stored document already audited and is refused.
    EXPECT_EQ(DocumentAudit(second, context(), {true, "不需确认"}).run(), DocumentAudit::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"此单据已经审核！"});
    // Stock, journal and payable each still show the single posting.
    EXPECT_EQ(stock("G1"), "10/20/2");
    EXPECT_EQ(count("select count(*) from JXCMX"), 1);
    EXPECT_EQ(count("select count(*) from FuKuan where FGroup='应付'"), 1);
}

// Another workstation stores other tenders in the document after this one read it: this one's
// edits are not written over them, nor is what it shows audited; it is told, and shows what is
// stored, which it then audits.
TEST_P(PurchaseAuditTest, ADocumentChangedElsewhereIsNeitherSavedOverNorAudited)
{
    // One line of 10 at 10 makes 100; saving it lets the other connection load it.
    auto here = purchase(false, {line("G1", "10", "10")});
    ASSERT_TRUE(here->saveHeader());
    QSqlDatabase other = database().openAnother("second-workstation");
    DocumentEntry there(other, documentKind(DocPage::Purchase), &DocumentTest::context);
    ASSERT_TRUE(there.load(here->number()));
    // Cash 60 and bank card 40 are stored after this entry read the header.
    there.header().setValue("FK_JE", "60");
    there.header().setValue("XY_JE", "40");
    ASSERT_TRUE(there.saveHeader());

    here->header().setValue("FMemo", "改了备注");
    EXPECT_FALSE(here->saveHeader());
    EXPECT_EQ(prompt.texts(), QStringList{DocumentEntry::ChangedElsewhere});
    // The refused save leaves this entry showing the stored 40, and its own memo is not written.
    EXPECT_EQ(here->header().decimal("XY_JE"), Decimal(40));
    EXPECT_EQ(text("select FMemo from CG_GoDepot_M"), "");

    // A second change elsewhere, cash 50 and other 10, again outdates what this entry shows.
    there.header().setValue("FK_JE", "50");
    there.header().setValue("QT_JE", "10");
    ASSERT_TRUE(there.saveHeader());
    prompt.messages.clear();
    EXPECT_EQ(audit(*here), DocumentAudit::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{DocumentEntry::ChangedElsewhere});
    EXPECT_EQ(count("select count(*) from FuKuan"), 0);
    // The refused audit posts no payable and reloads the stored tenders.
    EXPECT_EQ(here->header().decimal("QT_JE"), Decimal(10));

    prompt.messages.clear();
    // The next audit posts what is stored: 100 against cash 50, bank card 40 and other 10.
    ASSERT_EQ(audit(*here), DocumentAudit::Result::Audited);
    EXPECT_EQ(payables(), QStringList({"应付 进 100 P1", "现金 进 -50 P1", "银行卡 进 -40 P1", "其它 进 -10 P1"}));
}

// A return of the stock's whole remaining value (0.05 at 372.974, worth 18.6487), refunded in four
// tenders and on account. Both engines judge it by the same exact figures: as the figures stand
// (a negative price making the line's amount positive while the tenders refund it) the tenders do
// not make the amount and it is refused; with the amount a return's sign it is audited, the stock
// left at nothing, its cost as it was.
TEST_P(PurchaseAuditTest, AReturnToZeroStockIsJudgedAlikeOnBothEngines)
{
    // Depot CK01, provider GYS001 and goods G0003 at a cost of 372.974 are seeded once for both
    // cases.
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('CK01','一号仓')");
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT) values('GYS001','供货商丙','GYS001','供应商',0)");
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FGuGe,FUnit,FJQJ,FLSJ) values('G0003','面粉','MF','0101','','kg',372.974,400)");
    struct Case
    {
        const char *number;
        const char *linePrice;
        const char *lineAmount;
        const char *amount; // FYFJE and FJE
        QStringList said;
        QStringList payables;
        const char *stock;
    };
    const Case cases[] = {
        {"CT-101-201008-0001", "-372.9738", "18.6487", "18.6487", {"付款金额与实付金额不符！"}, {}, "0.05/18.6487/372.974"},
        {"CT-101-201008-0002", "372.9738", "-18.6487", "-18.6487", {"审核成功！"},
         {"应退 退 -18.6487 GYS001", "现金 退 2.9487 GYS001", "银行卡 退 7.09 GYS001", "票券 退 2.31 GYS001", "其它 退 4.16 GYS001"},
         "0/0/372.974"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        Sql::exec(db(), "delete from NowDepot");
        // Each case restores the stock to 0.05 units worth 18.6487, at 372.974 each.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G0003','CK01',0.05,18.6487,372.974)");
        // Tenders of −2.9487, −2.14, −7.09, −2.31 and −4.16 sum to −18.6487, the agreed amount;
        // only FYFJE and FJE vary by case.
        Sql::exec(db(), "insert into CG_GoDepot_M(DH,FDate,QiJian,FCZY,FFZR,isFlag,FType,FDepot,FProvider,Fjd_JinE,FYFJE,FYHJE,FJE,"
                        "FK_JE,GZ_JE,XY_JE,PJ_JE,QT_JE) values(?,'2010-08-20','201008','张三','01',0,'采购退货','CK01','GYS001',"
                        "-18.6487,?,0,?,-2.9487,-2.14,-7.09,-2.31,-4.16)",
                  {c.number, c.amount, c.amount});
        // The line returns 0.05 units; −0.05 × 372.9738 rounds to −18.6487, the amount the second
        // case keeps with its sign.
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values(?,'G0003',-0.05,?,?)", {c.number, c.linePrice, c.lineAmount});
        auto entry = entryFor(DocPage::Purchase, true);
        ASSERT_TRUE(entry->load(c.number));
        prompt.messages.clear();
        // The result is not checked here; the prompts, payables and stock tell each outcome.
        audit(*entry);
        EXPECT_EQ(prompt.texts(), c.said);
        EXPECT_EQ(payables(), c.payables);
        // No depot filter is needed, because only this row is left after the delete.
        QSqlQuery stock = Sql::exec(db(), "select FSL, FJE, FDJ from NowDepot where Fincode='G0003'");
        ASSERT_TRUE(stock.next());
        EXPECT_EQ(QStringLiteral("%1/%2/%3").arg(Decimal::fromVariant(stock.value(0)).toString(), Decimal::fromVariant(stock.value(1)).toString(),
                                                  Decimal::fromVariant(stock.value(2)).toString()),
                  c.stock);
    }
}

// The split puts on account what the tenders leave of the amount after the discount, once.
TEST(PurchaseRulesTest, TheSplitSubtractsTheDiscountOnce)
{
    using PurchaseRules::Payment;
    // onAccount gives what goes on account, or no value when the tenders overpay a receipt.
    struct Case
    {
        Payment payment;
        bool isReturn;
        std::optional<Decimal> onAccount;
    };
    // The figures are the amount, the discount, then the tenders: 100 − 5 − 60 − 10 = 25 goes on
    // account; 100 − 5 − 95 = 0 shows the discount taken once; 100 − 5 − 90 − 10 = −5 gives no
    // split; a return's −10 − 5 = −15 is still given.
    const Case cases[] = {
        {{100, 0, 100, 0, 0, 0}, false, Decimal(0)},
        {{100, 5, 95, 0, 0, 0}, false, Decimal(0)},
        {{100, 5, 60, 10, 0, 0}, false, Decimal(25)},
        {{100, 5, 90, 10, 0, 0}, false, std::nullopt},
        {{-10, 0, -10, 0, 0, 0}, true, Decimal(0)},
        {{-10, 0, 0, 0, 0, 0}, true, Decimal(-10)},
        {{-10, 0, 5, 0, 0, 0}, true, Decimal(-15)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PurchaseRules::onAccount(c.payment, c.isReturn), c.onAccount);
}

INSTANTIATE_DB_TEST_SUITE(PurchaseAuditTest);

} // namespace
