// The document window driven offscreen: the real pages, the real goods picker, real datasets.

#include "DocumentWindowFixture.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/settings/Settings.h"
#include "common/print/TFM_ReportDesign.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/common/print/RecordingOutput.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

class JXCWindowTest : public DocumentWindowTest
{
};

// A purchase entered as a clerk enters it: the page starts the document, the picker fills the
// row, "+" saves the line and the header gets its number.
TEST_P(JXCWindowTest, APurchaseLineFromThePickerNumbersTheDocument)
{
    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    EXPECT_TRUE(window->entry(DocPage::Purchase).header().isEditing());
    chooseFirst("DBComboBoxEh2");
    picker->pickGoodsDirectly(PickCallers::Purchase, "G1");
    EXPECT_EQ(find<QLineEdit>("Edit1")->text(), "G1(可乐)");
    EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "330ml");
    EXPECT_EQ(find<QLineEdit>("Edit4")->text(), "2");
    EXPECT_EQ(find<QLineEdit>("Edit5")->text(), "1");
    type("Edit5", "12");
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(text("select DH from CG_GoDepot_M"), "CG-101-20100800001");
    EXPECT_EQ(text("select FDepot from CG_GoDepot_M"), "01");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from CG_GoDepot_D")), Decimal(24));
    EXPECT_EQ(find<QLineEdit>("Field_DH")->text(), "CG-101-20100800001");
    EXPECT_TRUE(find<QLineEdit>("Edit1")->text().isEmpty()); // the row is cleared for the next line
    EXPECT_EQ(page.entry().lines().rowCount(), 1);
    closeWindow();
}

// Leaving the quantity forces the sign of the document kind on the pages with returns.
TEST_P(JXCWindowTest, TheQuantityTakesTheSignOfTheKind)
{
    struct Case
    {
        DocPage page;
        const char *caption;
        const char *edit;
        const char *typed;
        const char *shown;
    };
    const Case cases[] = {
        {DocPage::Purchase, "采 购 入 库", "Edit5", "-3", "3"},
        {DocPage::Purchase, "采 购 退 货", "Edit5", "3", "-3"},
        {DocPage::DirectShip, "调货销售退单", "Edit42", "2", "-2"},
        {DocPage::Transfer, nullptr, "Edit19", "2", "2"}, // no returns: left as typed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        open(c.page, c.caption);
        click("NewButton");
        type(c.edit, c.typed);
        QTest::keyClick(find<QLineEdit>(c.edit), Qt::Key_Return);
        EXPECT_EQ(find<QLineEdit>(c.edit)->text(), c.shown);
        closeWindow({false});
    }
}

// A return's lines and totals come out negative, numbered as returns.
TEST_P(JXCWindowTest, AReturnIsNumberedAsAReturn)
{
    open(DocPage::Purchase, "采 购 退 货");
    chooseFirst("DBComboBoxEh2");
    type("Edit1", "G1");
    type("Edit4", "5");
    type("Edit5", "2");
    QTest::keyClick(find<QLineEdit>("Edit5"), Qt::Key_Return);
    click("AppendButton");
    EXPECT_EQ(text("select DH from CG_GoDepot_M"), "CT-101-20100800001");
    EXPECT_EQ(text("select FType from CG_GoDepot_M"), "采购退货");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from CG_GoDepot_D")), Decimal(-10));
    closeWindow();
}

TEST_P(JXCWindowTest, TheMenuDeletesTheCurrentLine)
{
    open(DocPage::Stocktake);
    click("NewButton");
    chooseFirst("DBComboBoxEh12");
    for (const char *goods : {"G1", "G2"}) {
        type("Edit22", goods);
        type("Edit26", "-1");
        click("AppendButton");
    }
    ASSERT_EQ(count("select count(*) from PanDepot_D"), 2);
    QAction *remove = window->menu()->findChild<QAction *>("DeleteLine");
    ASSERT_TRUE(remove);
    remove->trigger(); // the last line is current after "+"
    EXPECT_EQ(text("select Fincode from PanDepot_D"), "G1");
    EXPECT_EQ(window->currentPage().entry().lines().rowCount(), 1);
    closeWindow({true});
}

TEST_P(JXCWindowTest, VoidAsksAndDeletesTheDocument)
{
    open(DocPage::OtherIssue);
    click("NewButton");
    chooseFirst("DBComboBoxEh23");
    type("Edit55", "G1");
    type("Edit59", "1");
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from QT_OutDepot_M"), 1);

    prompt.answers = {false};
    click("VoidButton");
    EXPECT_EQ(count("select count(*) from QT_OutDepot_M"), 1);
    prompt.answers = {true};
    click("VoidButton");
    EXPECT_EQ(count("select count(*) from QT_OutDepot_M"), 0);
    EXPECT_EQ(count("select count(*) from QT_OutDepot_D"), 0);
    EXPECT_EQ(prompt.texts(), QStringList({"确认作废本单据吗？", "确认作废本单据吗？"}));

    // A failure inside the void is rolled back and told in the page's words.
    click("NewButton");
    chooseFirst("DBComboBoxEh23");
    type("Edit55", "G1");
    type("Edit59", "1");
    click("AppendButton");
    Sql::run(db(), "drop view QT_OutDepot_DV");
    Sql::run(db(), "drop table QT_OutDepot_D");
    prompt.messages.clear();
    prompt.answers = {true};
    click("VoidButton");
    EXPECT_EQ(prompt.texts(), QStringList({"确认作废本单据吗？", "作废失败！"}));
    EXPECT_EQ(count("select count(*) from QT_OutDepot_M"), 1);
}

// Closing: Cancel deletes the document this opening made; OK keeps it. Nothing waits inside
// a transaction.
TEST_P(JXCWindowTest, ClosingAsksWhetherToKeepTheDocument)
{
    for (bool keep : {false, true}) {
        open(DocPage::Transfer);
        click("NewButton");
        chooseFirst("DBComboBoxEh9");
        chooseFirst("DBComboBoxEh8");
        type("Edit15", "G2");
        type("Edit19", "3");
        click("AppendButton");
        prompt.messages.clear();
        closeWindow({keep});
        EXPECT_EQ(prompt.texts(), QStringList{"此单据尚未保存，确认保存吗？"});
        EXPECT_FALSE(prompt.messages.first().insideTransaction);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(count("select count(*) from TiaoDepot_M"), keep ? 1 : 0);
        EXPECT_EQ(count("select count(*) from TiaoDepot_D"), keep ? 1 : 0);
    }
}

// A document shown from a report: nothing can be changed, and the mode ends with the window.
TEST_P(JXCWindowTest, DrillDownShowsTheDocumentReadOnly)
{
    auto entry = entryFor(DocPage::Sales);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "2", "3.5")));
    const QString number = entry->number();

    window->prepareDrillDown(DocPage::Sales, "调阅", number);
    window->show();
    EXPECT_EQ(session.DrillDownMode, "调阅");
    EXPECT_EQ(find<QLineEdit>("Field_DH")->text(), number);
    EXPECT_FALSE(find<QPushButton>("NewButton")->isEnabled());
    EXPECT_FALSE(find<QPushButton>("VoidButton")->isEnabled());
    EXPECT_FALSE(find<QWidget>("LineEntry")->isEnabled());
    EXPECT_FALSE(find<QGroupBox>("HeaderGroup")->isEnabled());
    window->voidDocument();
    window->deleteCurrentLine();
    closeWindow();
    EXPECT_TRUE(prompt.texts().isEmpty());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {number}), 1);
    EXPECT_TRUE(session.DrillDownMode.isEmpty());
    EXPECT_TRUE(session.OpenFormName.isEmpty());

    open(DocPage::Sales, "销 售 出 库"); // the next opening is an ordinary one
    EXPECT_TRUE(find<QPushButton>("NewButton")->isEnabled());
    closeWindow({false});
}

// An audited document shows its stamp and refuses changes.
TEST_P(JXCWindowTest, AnAuditedDocumentShowsItsStampAndRefusesChanges)
{
    auto entry = entryFor(DocPage::PriceAdjustment);
    entry->startNew();
    ASSERT_TRUE(entry->appendLine({"G1", {{"FSL", "1"}, {"FYDJ", "2"}, {"FXDJ", "3"}}}));
    Sql::exec(db(), "update TiaoJia_M set isFlag=1");
    JXCPage &page = open(DocPage::PriceAdjustment);
    ASSERT_TRUE(page.entry().load(entry->number()));
    EXPECT_TRUE(find<QLabel>("AuditedStamp")->isVisibleTo(&page));
    EXPECT_EQ(find<QLineEdit>("DBEdit17")->text(), "True");
    EXPECT_FALSE(find<QWidget>("LineEntry")->isEnabled());
    window->voidDocument();
    window->deleteCurrentLine();
    EXPECT_EQ(prompt.texts(), QStringList({"本单据已审核，不能作废！", "单据已审核，不能删除！"}));
    prompt.messages.clear();
    closeWindow();
    EXPECT_TRUE(prompt.texts().isEmpty()); // nothing to ask of an audited document
}

// The price adjustment's picker fills stock and both costs.
TEST_P(JXCWindowTest, ThePriceAdjustmentPickerFillsStockAndCosts)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL) values('G2','01',5),('G2','02',7)");
    open(DocPage::PriceAdjustment);
    click("NewButton");
    picker->pickGoodsDirectly(PickCallers::PriceAdjustment, "G2");
    EXPECT_EQ(find<QLineEdit>("Edit29")->text(), "G2(薯片/100g)");
    EXPECT_EQ(find<QLineEdit>("Edit31")->text(), "12");
    EXPECT_EQ(find<QLineEdit>("Edit32")->text(), "4");
    EXPECT_EQ(find<QLineEdit>("Edit33")->text(), "4");
    type("Edit33", "4.5");
    EXPECT_EQ(find<QLineEdit>("Edit34")->text(), "6");
    click("AppendButton");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from TiaoJia_D")), Decimal(6));
    closeWindow({true});
}

// The price adjustment's "*" looks the goods edit's text up: one stock goods item found is taken
// at once, with its stock and cost.
TEST_P(JXCWindowTest, ThePriceAdjustmentLooksGoodsUpByTheGoodsEdit)
{
    open(DocPage::PriceAdjustment);
    click("NewButton");
    type("Edit29", "G2");
    click("PickButton");
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(find<QLineEdit>("Edit29")->text(), "G2(薯片/100g)");
    EXPECT_EQ(find<QLineEdit>("Edit32")->text(), "4");
    closeWindow({true});
}

// The sales page's line discount starts at 100 and is typed only when the settings ask for it.
TEST_P(JXCWindowTest, TheSalesLineDiscountFollowsTheSetting)
{
    for (const char *setting : {"手动输入", "不折扣"}) {
        settings.setText("XS_ZheKou", setting);
        open(DocPage::Sales, "销 售 出 库");
        click("NewButton");
        EXPECT_EQ(find<QLineEdit>("Edit10")->text(), "100");
        EXPECT_EQ(find<QLineEdit>("Edit10")->isEnabled(), QString(setting) == "手动输入") << setting;
        EXPECT_EQ(find<QLineEdit>("Field_FZK")->isEnabled(), QString(setting) == "手动输入") << setting;
        closeWindow({false});
    }
}

// A purchase as a clerk keys it in: the goods look-up, Enter through the row, a discount, the
// payment split and F5, then the stock and the payables it leaves.
TEST_P(JXCWindowTest, AClerkKeysInAndAuditsAPurchase)
{
    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    chooseFirst("DBComboBoxEh2"); // warehouse
    chooseFirst("DBComboBoxEh1"); // provider
    type("Edit1", "G1");
    QTest::keyClick(find<QLineEdit>("Edit1"), Qt::Key_Return); // one stock goods item: taken at once
    EXPECT_EQ(find<QLineEdit>("Edit1")->text(), "G1(可乐)");
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("Edit5"));
    type("Edit5", "10");
    QTest::keyClick(find<QLineEdit>("Edit5"), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("Edit4"));
    type("Edit4", "2");
    QTest::keyClick(find<QLineEdit>("Edit4"), Qt::Key_Return);
    type("Edit6", "first lot");
    QTest::keyClick(find<QLineEdit>("Edit6"), Qt::Key_Return); // Enter in the memo presses "+"
    ASSERT_EQ(count("select count(*) from CG_GoDepot_D"), 1);
    EXPECT_EQ(find<QLineEdit>("Field_FYFJE")->text(), "20");
    EXPECT_EQ(find<QLineEdit>("Field_FK_JE")->text(), "20");

    find<QCheckBox>("CheckBox_YouHui")->click();
    type("Field_FYHJE", "5");
    EXPECT_EQ(find<QLineEdit>("Field_FJE")->text(), "15");
    EXPECT_EQ(find<QLineEdit>("Field_FK_JE")->text(), "15");
    type("Field_FK_JE", "10");
    QTest::keyClick(find<QLineEdit>("Field_FK_JE"), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>("Field_GZ_JE")->text(), "5");
    type("Field_Fjd_JinE", "15");

    QTest::keyClick(window.get(), Qt::Key_F5);
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_TRUE(find<QLabel>("AuditedStamp")->isVisibleTo(&page));
    EXPECT_EQ(text("select FSL from NowDepot where Fincode='G1' and DepotNo='01'").toDouble(), 10);
    QStringList rows;
    QSqlQuery q = Sql::exec(db(), "select FGroup, FJE from FuKuan order by id");
    while (q.next())
        rows << q.value(0).toString() + ' ' + Decimal::fromVariant(q.value(1)).toString();
    EXPECT_EQ(rows, QStringList({"应付 15", "现金 -10"})); // 5 stays owed to the provider
    closeWindow();
    EXPECT_EQ(count("select count(*) from CG_GoDepot_M where isFlag=1"), 1);
}

// A receipt cannot pay more than it owes; a return can.
TEST_P(JXCWindowTest, AReceiptRefusesPayingMoreThanItOwes)
{
    open(DocPage::Purchase, "采 购 入 库");
    chooseFirst("DBComboBoxEh2");
    type("Edit1", "G1");
    type("Edit4", "2");
    type("Edit5", "10");
    click("AppendButton");
    type("Field_XY_JE", "5"); // cash is still the whole 20
    QTest::keyClick(find<QLineEdit>("Field_XY_JE"), Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额不能大于实付金额！"});
    closeWindow();
}

// Numeric line-entry edits take digits and one point; a minus only where it means something.
TEST_P(JXCWindowTest, NumericEditsRefuseOtherKeys)
{
    struct Case
    {
        DocPage page;
        const char *edit;
        const char *typed;
        const char *kept;
    };
    const Case cases[] = {
        {DocPage::Purchase, "Edit5", "a1.2.3", "1.23"},  {DocPage::Purchase, "Edit5", "-4", "4"},
        {DocPage::Purchase, "Edit4", "-2.5x", "-2.5"},   {DocPage::Purchase, "Edit4", "2-5", "25"},
        {DocPage::Stocktake, "Edit26", "-1.5", "-1.5"},  {DocPage::PriceAdjustment, "Edit33", "3..5", "3.5"},
        {DocPage::Sales, "Edit11", "-2", "2"},          {DocPage::Stocktake, "Edit26", "1-2", "12"},
        {DocPage::Transfer, "Edit19", "-2.5.", "2.5"},   {DocPage::OtherReceipt, "Edit52", "-2.5", "-2.5"},
        {DocPage::OtherReceipt, "Edit52", "2-5", "25"},  {DocPage::OtherIssue, "Edit59", "-1-", "-1"},
        {DocPage::OtherReceipt, "Edit51", "-3.1.2", "3.12"}, {DocPage::DirectShip, "Edit45", "1.2.3", "1.23"},
        {DocPage::DirectShip, "Edit41", "-5", "5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " " + c.typed);
        open(c.page);
        click("NewButton");
        type(c.edit, c.typed);
        EXPECT_EQ(find<QLineEdit>(c.edit)->text(), c.kept);
        closeWindow({false});
    }
    settings.setText("XS_XSMXFS", "是"); // sales lines may be negative
    open(DocPage::Sales);
    click("NewButton");
    type("Edit11", "-2");
    EXPECT_EQ(find<QLineEdit>("Edit11")->text(), "-2");
    closeWindow({false});
}

// Enter walks the purchase header in the order a clerk fills it, ending in the goods edit.
TEST_P(JXCWindowTest, EnterWalksThePurchaseHeader)
{
    open(DocPage::Purchase, "采 购 入 库");
    const QStringList chain = {"Field_FDate", "DBComboBoxEh2", "DBComboBoxEh1", "DBComboBoxEh3", "Field_FOld_DH",
                               "Field_Fjd_JinE", "Field_FMemo", "Edit1"};
    QWidget *at = find<QWidget>(chain.first());
    at->setFocus();
    for (int i = 1; i < chain.size(); ++i) {
        QTest::keyClick(at, Qt::Key_Return);
        at = window->focusWidget();
        ASSERT_TRUE(at);
        // a date edit's focus sits in its inner line edit
        const QString name = at->objectName().isEmpty() && at->parentWidget() ? at->parentWidget()->objectName() : at->objectName();
        EXPECT_EQ(name, chain[i]);
        if (name != chain[i])
            break;
    }
    closeWindow();
}

// A sale as a clerk keys it in: the one stock row found is taken at once with its price, the
// line's stock check, the payment in cash and on account, and the audit.
TEST_P(JXCWindowTest, AClerkKeysInAndAuditsASale)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',5,10,2),('G2','01',8,32,4)");
    Sql::exec(db(), "update ClientMsg set yxGuaZhang='启用'");
    settings.setText("CG_blKuCun", "2");
    newSale();
    enterGoods("G1");
    EXPECT_EQ(find<QLineEdit>("Edit8")->text(), "G1(可乐)");
    EXPECT_EQ(find<QLineEdit>("Edit13")->text(), "3.5"); // the retail price
    EXPECT_EQ(find<QLineEdit>("Edit_NowKC")->text(), "5");
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("Edit11"));

    type("Edit11", "4"); // 5 in stock less 2 kept back
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！此货品当前库存为:5"});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 0);
    prompt.messages.clear();
    type("Edit11", "3");
    click("AppendButton");
    ASSERT_EQ(count("select count(*) from XS_OutDepot_D"), 1);
    EXPECT_EQ(find<QLineEdit>("Field_YS_JE")->text(), "10.5");
    EXPECT_EQ(find<QLineEdit>("Field_XJ_JE")->text(), "10.5");

    type("Field_XJ_JE", "6.5");
    QTest::keyClick(find<QLineEdit>("Field_XJ_JE"), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>("Field_GZ_JE")->text(), "4");
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FSL from NowDepot where Fincode='G1'")), Decimal(2));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from ShouKuan where FClientNO='C1'")), Decimal(4));
    closeWindow();
}

// A whole-order discount sets every line to that share of its list price, never below the
// lowest discount; F1–F4 go to the tenders.
TEST_P(JXCWindowTest, AWholeOrderDiscountRepricesEveryLine)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2),('G2','01',50,200,4)");
    settings.setText("ZK_ZKL", "85");
    settings.setText("XS_ZheKou", "手动输入");
    newSale();
    for (const char *goods : {"G1", "G2"}) {
        enterGoods(goods);
        type("Edit11", "3");
        type("Edit13", "10");
        QTest::keyClick(find<QLineEdit>("Edit13"), Qt::Key_Return);
        type("Edit10", "90");
        QTest::keyClick(find<QLineEdit>("Edit10"), Qt::Key_Return);
        EXPECT_EQ(find<QLineEdit>("Edit14")->text(), "9");
        click("AppendButton");
    }
    EXPECT_EQ(find<QLineEdit>("Field_YS_JE")->text(), "54");

    type("Field_FZK", "80");
    QTest::keyClick(find<QLineEdit>("Field_FZK"), Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), QStringList{"最低折扣不能低于85%"});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where FDJ=9"), 2);

    prompt.messages.clear();
    type("Field_FZK", "90");
    QTest::keyClick(find<QLineEdit>("Field_FZK"), Qt::Key_Return);
    type("Field_FZK", "85");
    QTest::keyClick(find<QLineEdit>("Field_FZK"), Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where FZK=85 and FDJ=8.5"), 2);
    EXPECT_EQ(find<QLineEdit>("Field_YS_JE")->text(), "51");
    EXPECT_EQ(find<QLineEdit>("Field_XJ_JE")->text(), "51");

    QTest::keyClick(window.get(), Qt::Key_F3);
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("Field_PJ_JE"));
    closeWindow({false});
}

// A direct-ship sale as a clerk keys it in: the goods priced by the sale-price rule, the cost
// check, both sides paid in cash by default, part of the provider's on account, and the audit.
TEST_P(JXCWindowTest, AClerkKeysInAndAuditsADirectShipSale)
{
    settings.setText("XS_ShouJiaType", "最近售价");
    settings.setText("XS_DChengBen", "启用");
    open(DocPage::DirectShip, "调货销售单");
    click("NewButton");
    chooseFirst("DBComboBoxEh16");
    chooseFirst("DBComboBoxEh15");
    chooseFirst("DBComboBoxEh18");
    type("Edit12", "G2");
    QTest::keyClick(find<QLineEdit>("Edit12"), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>("Edit12")->text(), "G2(薯片)");
    EXPECT_EQ(find<QLineEdit>("Edit45")->text(), "4");
    EXPECT_EQ(find<QLineEdit>("Edit41")->text(), "6"); // never sold: the retail price

    type("Edit45", "7");
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList{"零售价低于成本价，不能录入！"});
    prompt.messages.clear();
    type("Edit45", "4");
    type("Edit42", "2");
    QTest::keyClick(find<QLineEdit>("Edit42"), Qt::Key_Return);
    EXPECT_EQ(window->focusWidget(), find<QLineEdit>("Edit45"));
    for (const char *edit : {"Edit45", "Edit41", "Edit44"})
        QTest::keyClick(find<QLineEdit>(edit), Qt::Key_Return); // the memo's Enter presses "+"
    ASSERT_EQ(count("select count(*) from TiaoXiao_D"), 1);
    EXPECT_EQ(find<QLineEdit>("Field_FKJinE")->text(), "8");
    EXPECT_EQ(find<QLineEdit>("Field_SKJinE")->text(), "12");

    type("Field_FKJinE", "5");
    QTest::keyClick(find<QLineEdit>("Field_FKJinE"), Qt::Key_Return);
    EXPECT_EQ(find<QLineEdit>("Field_FKJZJE")->text(), "3");
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from FuKuan where FProviderNO='P1'")), Decimal(3));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from ShouKuan where FClientNO='C1'")), Decimal(0));
    closeWindow();
}

TEST_P(JXCWindowTest, TheOtherReceiptPageAsksToDelete)
{
    open(DocPage::OtherReceipt);
    click("NewButton");
    chooseFirst("DBComboBoxEh19");
    type("Edit48", "G1");
    type("Edit52", "1");
    click("AppendButton");
    prompt.answers = {true};
    click("VoidButton");
    EXPECT_EQ(prompt.texts(), QStringList{"确认删除此单据吗？"});
    EXPECT_EQ(count("select count(*) from QT_GoDepot_M"), 0);
    closeWindow({false});
}

// A discount is typed figure by figure: "2." stays on the way to "2.5", and the amounts follow.
TEST_P(JXCWindowTest, ADiscountWithDecimalsIsTypedAsItIsMeant)
{
    for (DocPage page : {DocPage::Purchase, DocPage::Sales}) {
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',50,100,2)");
        open(page, page == DocPage::Purchase ? "采 购 入 库" : "销 售 出 库");
        if (page == DocPage::Sales) {
            click("NewButton");
            chooseFirst("DBComboBoxEh5");
            enterGoods("G1");
            type("Edit11", "4");
            type("Edit13", "5");
        } else {
            chooseFirst("DBComboBoxEh2");
            type("Edit1", "G1");
            type("Edit4", "5");
            type("Edit5", "4");
        }
        click("AppendButton");
        const QString discount = page == DocPage::Purchase ? "Field_FYHJE" : "Field_YH_JE";
        const QString cash = page == DocPage::Purchase ? "Field_FK_JE" : "Field_XJ_JE";
        find<QCheckBox>("CheckBox_YouHui")->click();
        type(discount, "2.5");
        EXPECT_EQ(find<QLineEdit>(discount)->text(), "2.5");
        EXPECT_EQ(find<QLineEdit>(cash)->text(), "17.5");
        closeWindow({false});
        Sql::exec(db(), "delete from NowDepot");
    }
}

// A provider looked for by typing into its box: leaving the box opens the picker on the
// providers matching what the box shows, by number, mnemonic or name, and only providers; Enter
// alone walks on without it.
TEST_P(JXCWindowTest, TypingIntoTheProviderBoxOpensThePickerOnLeaving)
{
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT) values('P2','丙厂','BC','供应商',0),"
                    "('C2','供货商甲的客户','GHS','客户',0)");
    open(DocPage::Purchase, "采 购 入 库");
    auto *box = find<KeyedComboBox>("DBComboBoxEh1");
    QStringList listed;
    int opened = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!picker->isVisible())
            return;
        ++opened;
        const DataSet &providers = *picker->ADO_ProviderMsg();
        for (int i = 0; i < providers.rowCount(); ++i)
            listed << providers.text(i, providers.fieldIndex("FNo"));
        picker->reject();
    });
    watch.start(5);
    auto settle = [] {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    };

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return); // Enter alone walks on
    settle();
    EXPECT_EQ(opened, 0);

    box->setFocus();
    box->setCurrentIndex(box->findText("供货商甲"));
    QTest::keyClick(box, Qt::Key_Space); // a typed key
    find<QWidget>("DBComboBoxEh3")->setFocus();
    settle();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(listed, QStringList({"P1"})) << "the client whose name holds the text is no provider";
    closeWindow({false});
}

// The page's "打 印", F6, the ">" menu's 单据设置 and Ctrl+S reach printing through the real window:
// the document shown goes to the printer of its print settings, 单据设置 opens the settings of the
// page's document name, and Ctrl+S the designer on the page's template.
TEST_P(JXCWindowTest, ThePrintControlsPrintTheDocumentShown)
{
    QTemporaryDir programDir;
    ASSERT_TRUE(QDir(programDir.path()).mkpath("report"));
    const QDir shipped(QStringLiteral(VANTORY_REPORT_DIR));
    for (const QString &name : shipped.entryList({"*.vrt"}))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), programDir.path() + "/report/" + name));
    RecordingOutput output;
    QStringList settingsOpened;
    window->setPrinting(programDir.path(), [&](const QString &name) { settingsOpened << name; });
    window->setReportOutput(&output);
    Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', P_MoShi='直接打印', PCount=1, Printer2='禁用'");
    settings.setText("CG_WSHPrint", "启用");

    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    chooseFirst("DBComboBoxEh2");
    picker->pickGoodsDirectly(PickCallers::Purchase, "G1");
    type("Edit5", "12");
    click("AppendButton");
    click("PrintButton");
    ASSERT_EQ(output.route(), QStringList({"仓库打印机"}));
    EXPECT_TRUE(output.jobs[0].text.contains("可乐")) << output.jobs[0].text.toStdString();
    QTest::keyClick(window.get(), Qt::Key_F6);
    EXPECT_EQ(output.jobs.size(), 2);

    for (QAction *action : page.findChildren<QAction *>())
        if (action->text() == "单据设置")
            action->trigger();
    EXPECT_EQ(settingsOpened, QStringList({"采购入库"}));

    QString designed;
    QTimer::singleShot(0, [&] {
        if (auto *designer = qobject_cast<TFM_ReportDesign *>(QApplication::activeModalWidget())) {
            designed = designer->path();
            designer->accept();
        }
    });
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(designed.endsWith("/report/采购单.vrt")) << designed.toStdString();
    EXPECT_EQ(prompt.texts(), QStringList());
    closeWindow({true});
}

INSTANTIATE_DB_TEST_SUITE(JXCWindowTest);

} // namespace
