// What the document window does with money and edits between a clerk's actions: a failed audit,
// a line added after the payment was split, "新 单" with edits pending, a code typed past the
// stock list, a cost left empty.

#include "DocumentWindowFixture.h"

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

// Tenders split for one total never outlive it: a line added afterwards starts the split again
// in cash, and the audit refuses tenders that no longer add up to the amount.
TEST_P(DocumentMoneyWindowTest, ALineAddedAfterASplitStartsThePaymentAgain)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
    JXCPage &page = open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    chooseFirst("DBComboBoxEh5");
    chooseFirst("DBComboBoxEh4");
    const auto sell = [this](const char *quantity) {
        type("Edit8", "G1");
        QTest::keyClick(find<QLineEdit>("Edit8"), Qt::Key_Return);
        type("Edit11", quantity);
        type("Edit13", "10");
        find<QLineEdit>("Edit13")->editingFinished();
        click("AppendButton");
    };
    sell("10");
    typeAndLeave("Field_XJ_JE", "50");
    typeAndLeave("Field_XY_JE", "50");
    ASSERT_EQ(shown("Field_GZ_JE"), "0");
    sell("2");
    EXPECT_EQ(shown("Field_YS_JE"), "120");
    EXPECT_EQ(shown("Field_XJ_JE"), "120");
    EXPECT_EQ(shown("Field_XY_JE"), "0");

    // Written behind the page's back: the audit checks the sum itself.
    page.entry().header().setValue("XY_JE", "50");
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"收款金额与实收金额不符！"});
    EXPECT_FALSE(page.entry().isAudited());
    EXPECT_EQ(count("select count(*) from ShouKuan"), 0);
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

// A sales code typed without the stock list is looked up there first, so the line carries the
// warehouse's stock, cost and checks; the row it fills goes in with the next "+".
TEST_P(DocumentMoneyWindowTest, ASalesCodeTypedPastTheStockListIsCheckedAgainstTheStock)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',3,6,2)");
    open(DocPage::Sales, "销 售 出 库");
    click("NewButton");
    chooseFirst("DBComboBoxEh5");
    chooseFirst("DBComboBoxEh4");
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
