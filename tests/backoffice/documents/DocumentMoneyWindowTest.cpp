// What the document window does with money and edits between a clerk's actions: a failed audit,
// a line added after the payment was split, "新 单" with edits pending, a code typed past the
// stock list, a cost left empty.

#include "DocumentWindowFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>

namespace {

class DocumentMoneyWindowTest : public DocumentWindowTest
{
protected:
    void enterPurchaseLine(const QString &quantity, const QString &price)
    {
        type("Edit1", "G1");
        type("Edit5", quantity);
        type("Edit4", price);
        click("AppendButton");
    }
    void typeAndLeave(const QString &edit, const QString &text)
    {
        type(edit, text);
        QTest::keyClick(find<QLineEdit>(edit), Qt::Key_Return);
    }
    QString shown(const QString &edit) const { return find<QLineEdit>(edit)->text(); }
    Decimal ledgerOf(const QString &table, const QString &number) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where FDH=?").arg(table), {number}));
    }
};

// A purchase of 100 paid 60 in cash leaves 40 owed. A failed audit (the agreed payment mistyped)
// leaves that split as the clerk made it, and the audit after the correction owes the provider 40.
TEST_P(DocumentMoneyWindowTest, AFailedAuditLeavesThePaymentAsEntered)
{
    settings.setText("CG_HuoKuanQueRen", "需要确认");
    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    enterPurchaseLine("10", "10");
    typeAndLeave("Field_FK_JE", "60");
    ASSERT_EQ(shown("Field_GZ_JE"), "40");
    type("Field_Fjd_JinE", "90");
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList({"货款有误！请确认！", "审核失败！"}));
    EXPECT_EQ(shown("Field_FK_JE"), "60");
    EXPECT_EQ(shown("Field_GZ_JE"), "40");

    prompt.messages.clear();
    type("Field_Fjd_JinE", "100");
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(ledgerOf("FuKuan", page.entry().number()), Decimal(40));
    closeWindow();
}

// A line added after the payment was split keeps every tender as the clerk typed it, and the
// difference is asked for: on account where the clerk typed the cash, in the cash where the cash
// is still the page's own figure. The audit still refuses tenders that do not add up.
TEST_P(DocumentMoneyWindowTest, ALineAddedAfterASplitKeepsTheTendersTyped)
{
    struct Case
    {
        const char *name;
        QStringList typed; // box, text, box, text ...
        const char *cash;
        const char *bankCard;
        const char *onAccount;
    };
    const Case cases[] = {
        {"cash and bank card typed", {"Field_XJ_JE", "50", "Field_XY_JE", "50"}, "50", "50", "20"},
        {"bank card typed", {"Field_XY_JE", "50"}, "70", "50", "0"},
    };
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        prompt.messages.clear();
        JXCPage &page = newSale();
        const auto sell = [this](const char *quantity) {
            enterGoods("G1");
            type("Edit11", quantity);
            type("Edit13", "10");
            find<QLineEdit>("Edit13")->editingFinished();
            click("AppendButton");
        };
        sell("10");
        for (qsizetype i = 0; i + 1 < c.typed.size(); i += 2)
            typeAndLeave(c.typed[i], c.typed[i + 1]);
        sell("2");
        EXPECT_EQ(shown("Field_YS_JE"), "120");
        EXPECT_EQ(shown("Field_XJ_JE"), c.cash);
        EXPECT_EQ(shown("Field_XY_JE"), c.bankCard);
        EXPECT_EQ(shown("Field_GZ_JE"), c.onAccount);
        // What the page shows is what is stored with the line.
        const QString number = page.entry().number();
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select XY_JE from XS_OutDepot_M where DH=?", {number})).toString(), c.bankCard);

        // Written behind the page's back: the audit checks the sum itself.
        page.entry().header().setValue("XY_JE", "80");
        prompt.messages.clear();
        click("AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"收款金额与实收金额不符！"});
        EXPECT_FALSE(page.entry().isAudited());
        EXPECT_EQ(count("select count(*) from ShouKuan"), 0);
        closeWindow({false});
    }
}

// A purchase split by the clerk keeps it when a line goes, and says when the tenders now pay more
// than the receipt owes; the difference stands on account until the clerk mends the split.
TEST_P(DocumentMoneyWindowTest, ALineDeletedAfterASplitSaysTheTendersPayTooMuch)
{
    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    enterPurchaseLine("10", "10");
    enterPurchaseLine("2", "10");
    typeAndLeave("Field_FK_JE", "100");
    typeAndLeave("Field_XY_JE", "20");
    ASSERT_EQ(shown("Field_GZ_JE"), "0");
    prompt.messages.clear();
    page.entry().lines().setCurrentRow(0);
    window->findChild<QAction *>("DeleteLine")->trigger();
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额不能大于实付金额！"});
    EXPECT_EQ(shown("Field_FK_JE"), "100");
    EXPECT_EQ(shown("Field_XY_JE"), "20");
    EXPECT_EQ(shown("Field_GZ_JE"), "-100");
    typeAndLeave("Field_FK_JE", "0");
    EXPECT_EQ(shown("Field_GZ_JE"), "0");
    closeWindow({false});
}

// "新 单" asks about a saved document's edits as closing asks: kept when the clerk says so.
TEST_P(DocumentMoneyWindowTest, NewAsksAboutEditsNotYetStored)
{
    open(DocPage::Purchase, "采 购 入 库");
    enterPurchaseLine("10", "10");
    const QString number = window->currentPage().entry().number();
    typeAndLeave("Field_FK_JE", "70");
    prompt.answers = {true};
    click("NewButton");
    EXPECT_EQ(prompt.texts(), QStringList{"此单据尚未保存，确认保存吗？"});
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FK_JE from CG_GoDepot_M where DH=?", {number})), Decimal(70));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select GZ_JE from CG_GoDepot_M where DH=?", {number})), Decimal(30));
    EXPECT_TRUE(window->currentPage().entry().number().isEmpty()); // the new document

    // A new document takes the first warehouse, provider and person, and starts at the date.
    EXPECT_EQ(window->currentPage().entry().header().text("FDepot"), "01");
    EXPECT_EQ(window->currentPage().entry().header().text("FProvider"), "P1");
    EXPECT_EQ(window->currentPage().entry().header().text("FFZR"), "01");
    closeWindow();
}

// After "+" the page's own totals are stored with the line: "新 单" asks nothing. Asked about what
// the clerk typed and did not store, "否" drops only that: the stored document and its lines stay.
TEST_P(DocumentMoneyWindowTest, NewDropsOnlyWhatWasTypedAndNotStored)
{
    struct Case
    {
        DocPage page;
        const char *caption;
        QStringList combos;
        const char *goods;
        const char *quantity;
        const char *tender;
        const char *table;
    };
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    const Case cases[] = {
        {DocPage::Purchase, "采 购 入 库", {}, "Edit1", "Edit5", "Field_FK_JE", "CG_GoDepot"},
        {DocPage::Sales, "销 售 出 库", {"DBComboBoxEh5", "DBComboBoxEh4"}, "Edit8", "Edit11", "Field_XJ_JE", "XS_OutDepot"},
        {DocPage::DirectShip, "调货销售单", {"DBComboBoxEh15", "DBComboBoxEh16", "DBComboBoxEh18"}, "Edit12", "Edit42",
         "Field_FKJinE", "TiaoXiao"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        JXCPage &page = open(c.page, c.caption);
        if (c.page != DocPage::Purchase)
            click("NewButton");
        for (const QString &combo : c.combos)
            chooseFirst(combo);
        for (int i = 0; i < 2; ++i) {
            type(c.goods, "G1");
            QTest::keyClick(find<QLineEdit>(c.goods), Qt::Key_Return);
            type(c.quantity, "2");
            click("AppendButton");
        }
        const QString number = page.entry().number();
        ASSERT_FALSE(number.isEmpty());
        prompt.messages.clear();
        click("NewButton");
        EXPECT_EQ(prompt.texts(), QStringList()) << "only the page's own totals were pending";
        EXPECT_TRUE(page.entry().number().isEmpty());
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1_D where DH=?").arg(QLatin1String(c.table)), {number}), 2);

        ASSERT_TRUE(page.entry().load(number));
        typeAndLeave(c.tender, "1");
        prompt.answers = {false};
        click("NewButton");
        EXPECT_EQ(prompt.texts(), QStringList{"此单据尚未保存，确认保存吗？"});
        EXPECT_TRUE(page.entry().number().isEmpty());
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1_M where DH=?").arg(QLatin1String(c.table)), {number}), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1_D where DH=?").arg(QLatin1String(c.table)), {number}), 2);
        EXPECT_NE(Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select %1 from %2_M where DH=?")
                                                             .arg(QString(QLatin1String(c.tender)).mid(6), QLatin1String(c.table)),
                                                  {number})),
                  Decimal(1));
        closeWindow({false});
    }
}

// A sales code typed without the stock list is looked up there first, so the line carries the
// warehouse's stock, cost and checks; the row it fills goes in with the next "+".
TEST_P(DocumentMoneyWindowTest, ASalesCodeTypedPastTheStockListIsCheckedAgainstTheStock)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',3,6,2)");
    newSale();
    type("Edit8", "G1");
    type("Edit11", "5");
    type("Edit13", "4");
    click("AppendButton");
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 0);
    EXPECT_EQ(shown("Edit8"), "G1(可乐)");
    EXPECT_EQ(shown("Edit_NowKC"), "3");
    type("Edit11", "5");
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！此货品当前库存为:3"});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 0);
    type("Edit11", "2");
    click("AppendButton");
    EXPECT_EQ(text("select FDepotNo || '/' || FJJ from XS_OutDepot_D").left(4), "01/2");
    closeWindow({false});
}

// A line discount left empty is no discount: the line is priced at its list price and says 100,
// never sold at 0 beside a discount that says none.
TEST_P(DocumentMoneyWindowTest, AnEmptiedLineDiscountIsNoDiscount)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    settings.setText("XS_ZheKou", "手动输入");
    newSale();
    enterGoods("G1");
    type("Edit11", "2");
    find<QLineEdit>("Edit10")->clear();
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from XS_OutDepot_D"), 1);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FZK from XS_OutDepot_D")), Decimal(100));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FDJ from XS_OutDepot_D")), Decimal::parse(u"3.5"));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_D")), Decimal(7));
    closeWindow({false});
}

// A new cost emptied stays empty: the audit refuses it instead of costing the stock at 0.
TEST_P(DocumentMoneyWindowTest, AnEmptiedNewCostIsNoCostOfZero)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',5,10,2)");
    JXCPage &page = open(DocPage::PriceAdjustment);
    click("NewButton");
    picker->pickGoodsDirectly(PickCallers::PriceAdjustment, "G1");
    page.lineEdit(LineRole::NewCost)->clear();
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from TiaoJia_D"), 1);
    EXPECT_TRUE(Sql::scalar(db(), "select FXDJ from TiaoJia_D").isNull());
    click("AuditButton");
    EXPECT_TRUE(prompt.texts().contains("审核失败！"));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FDJ from NowDepot where Fincode='G1'")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJQJ from Goods where FIncode='G1'")), Decimal(2));
    closeWindow({false});
}

INSTANTIATE_DB_TEST_SUITE(DocumentMoneyWindowTest);

} // namespace
