// The transfer, stocktake, price-adjustment, direct-ship and other receipt and issue pages of the
// document window, driven offscreen with the real pickers.

#include "DocumentWindowFixture.h"

#include "common/db/GridModel.h"
#include "common/text/Decimal.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTableView>
#include <QTimer>

namespace {

class StockPagesWindowTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        // A modal picker that opens is answered by `onPicker` (by default: closed at once).
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            QDialog *shown = picker->isVisible() ? static_cast<QDialog *>(picker.get())
                             : stockPicker->isVisible() ? static_cast<QDialog *>(stockPicker.get())
                                                        : nullptr;
            if (!shown)
                return;
            ++pickersShown;
            if (onPicker)
                onPicker();
            if (shown->isVisible())
                shown->reject();
        });
        m_watch.start(5);
    }
    void TearDown() override
    {
        m_watch.stop();
        DocumentWindowTest::TearDown();
    }

    JXCPage &openActive(DocPage page, const QString &caption = {})
    {
        JXCPage &shown = open(page, caption);
        activate();
        return shown;
    }
    // As the window is again when a modal picker has closed.
    void activate()
    {
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    static void settle()
    {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QTest::qWait(2);
        }
    }
    QString focused() const { return window->focusWidget() ? window->focusWidget()->objectName() : QString(); }

    int pickersShown = 0;
    std::function<void()> onPicker;

private:
    QTimer m_watch;
};

// Each page's grid shows its columns under its captions, and totals what its page totals.
TEST_P(StockPagesWindowTest, TheLineGridShowsEachPagesColumnsAndTotals)
{
    struct Case
    {
        DocPage page;
        QVariantMap line;
        const char *captions;
        const char *footers;
    };
    const QVariantMap plain = {{"FSL", "2"}, {"FDJ", "3"}};
    const Case cases[] = {
        {DocPage::Transfer, plain, "编号|名称|规格型号|单位|数量|单价|金额|摘要", "|合    计|||2||6|"},
        {DocPage::Stocktake, plain, "编号|名称|规格型号|单位|盈亏数量|单价|金额|摘要", "|合    计|||2||6|"},
        {DocPage::PriceAdjustment, {{"FSL", "2"}, {"FYDJ", "1"}, {"FXDJ", "4"}},
         "编号|名称|规格|单位|库存|原加权价|现加权价|金额|摘要", "|合    计||||||6|"},
        {DocPage::DirectShip, {{"FSL", "2"}, {"FDJ", "3"}, {"FJJ", "1"}},
         "编号|名称|规格型号|单位|数量|成本价|成本金额|销售价|销售金额|摘要", "品项合计|1|||||2||6|"},
        {DocPage::OtherReceipt, plain, "编号|名称|规格型号|单位|数量|单价|金额|摘要", "|合    计|||2||6|"},
        {DocPage::OtherIssue, plain, "编号|名称|规格型号|单位|数量|单价|金额|摘要", "|合    计|||2||6|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.page));
        JXCPage &page = open(c.page);
        fillHeader(page.entry());
        ASSERT_TRUE(page.entry().appendLine({"G1", c.line}));
        auto *model = qobject_cast<GridModel *>(find<QTableView>(page.layout().grid)->model());
        ASSERT_TRUE(model);
        QStringList captions, footers;
        for (int column = 0; column < model->columnCount(); ++column) {
            captions << model->headerData(column, Qt::Horizontal).toString();
            footers << model->footerText(0, column);
        }
        EXPECT_EQ(captions.join('|'), c.captions);
        EXPECT_EQ(footers.join('|'), c.footers);
        closeWindow({false});
    }
}

// "*" needs the warehouse the page picks from, and names it.
TEST_P(StockPagesWindowTest, ThePickersNeedTheirWarehouse)
{
    struct Case
    {
        DocPage page;
        const char *goodsEdit;
        const char *message;
    };
    const Case cases[] = {
        {DocPage::Transfer, "Edit15", "调出仓库不能为空！"},     {DocPage::Stocktake, "Edit22", "仓库不能为空！"},
        {DocPage::DirectShip, "Edit12", "仓库不能为空！"},       {DocPage::OtherReceipt, "Edit48", "仓库不能为空！"},
        {DocPage::OtherIssue, "Edit55", "仓库不能为空！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.goodsEdit);
        prompt.messages.clear();
        open(c.page);
        click("NewButton");
        type(c.goodsEdit, "G1");
        click("PickButton");
        EXPECT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_EQ(pickersShown, 0);
        closeWindow({false});
    }
}

// An other receipt is chosen from the goods list even when one goods item matches, and the
// quantity follows; a search that finds nothing says so and opens no list.
TEST_P(StockPagesWindowTest, AnOtherReceiptChoosesFromTheGoodsList)
{
    openActive(DocPage::OtherReceipt);
    click("NewButton");
    chooseFirst("DBComboBoxEh19");
    onPicker = [this] { picker->pickGoodsDirectly(PickCallers::OtherReceipt, "G1"); };
    type("Edit48", "G1");
    QTest::keyClick(find<QLineEdit>("Edit48"), Qt::Key_Return);
    EXPECT_EQ(pickersShown, 1);
    EXPECT_EQ(find<QLineEdit>("Edit48")->text(), "G1(可乐)");
    EXPECT_EQ(find<QLineEdit>("Edit51")->text(), "2"); // the goods' unit cost
    EXPECT_EQ(find<QLineEdit>("Edit52")->text(), "1");
    EXPECT_EQ(focused(), "Edit52");

    onPicker = nullptr;
    type("Edit48", "nothing like it");
    QTest::keyClick(find<QLineEdit>("Edit48"), Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), QStringList{"数据为空！"});
    EXPECT_EQ(pickersShown, 1);
    EXPECT_EQ(focused(), "Edit48");
    closeWindow({false});
}

// An other issue starts at its category, and its memo's Enter adds the line; an other receipt's
// memo only reaches "+". After the stock list, the quantity follows the goods chosen.
TEST_P(StockPagesWindowTest, AnOtherIssueIsKeyedInFromItsCategoryToItsMemo)
{
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FJE,FDJ) values('G1','01',10,20,2),('G2','01',5,20,4)");
    openActive(DocPage::OtherIssue);
    click("NewButton");
    EXPECT_EQ(focused(), "DBComboBoxEh26");
    chooseFirst("DBComboBoxEh23");
    onPicker = [this] { stockPicker->DBGridEh1DblClick(); };
    find<QLineEdit>("Edit55")->setFocus();
    QTest::keyClick(find<QLineEdit>("Edit55"), Qt::Key_Return); // both rows: the list opens
    EXPECT_EQ(pickersShown, 1);
    EXPECT_FALSE(find<QLineEdit>("Edit55")->text().isEmpty());
    EXPECT_EQ(focused(), "Edit59");
    type("Edit59", "2");
    QTest::keyClick(find<QLineEdit>("Edit59"), Qt::Key_Return);
    EXPECT_EQ(focused(), "Edit61");
    QTest::keyClick(find<QLineEdit>("Edit61"), Qt::Key_Return);
    EXPECT_EQ(count("select count(*) from QT_OutDepot_D"), 1);
    closeWindow({false});

    open(DocPage::OtherReceipt);
    click("NewButton");
    chooseFirst("DBComboBoxEh19");
    type("Edit48", "G1");
    type("Edit52", "2");
    QTest::keyClick(find<QLineEdit>("Edit54"), Qt::Key_Return);
    EXPECT_EQ(focused(), "AppendButton");
    EXPECT_EQ(count("select count(*) from QT_GoDepot_D"), 0);
    closeWindow({false});
}

// The line-entry edit being typed into turns sky blue, and back when it is left.
TEST_P(StockPagesWindowTest, TheEditTypedIntoStandsOut)
{
    const QColor skyBlue(0xA6, 0xCA, 0xF0);
    struct Case
    {
        DocPage page;
        const char *edit;
        const char *next;
    };
    const Case cases[] = {{DocPage::Transfer, "Edit19", "Edit21"}, {DocPage::OtherReceipt, "Edit54", "Edit48"},
                          {DocPage::PriceAdjustment, "Edit33", "Edit35"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit);
        openActive(c.page);
        click("NewButton");
        QLineEdit *edit = find<QLineEdit>(c.edit);
        edit->setFocus();
        EXPECT_EQ(edit->palette().color(QPalette::Base), skyBlue);
        find<QLineEdit>(c.next)->setFocus();
        EXPECT_NE(edit->palette().color(QPalette::Base), skyBlue);
        EXPECT_EQ(find<QLineEdit>(c.next)->palette().color(QPalette::Base), skyBlue);
        closeWindow({false});
    }
}

// The direct-ship page pays the provider in "付款选项" and takes the client's money in "收款选项";
// Enter walks from the cash paid to the cash received to the client's account; an audited
// document disables both.
TEST_P(StockPagesWindowTest, ADirectShipPaysAndTakesInTwoGroups)
{
    JXCPage &page = openActive(DocPage::DirectShip, "调货销售单");
    fillHeader(page.entry());
    ASSERT_TRUE(page.entry().appendLine({"G2", {{"FSL", "2"}, {"FDJ", "6"}, {"FJJ", "4"}}}));
    const auto groupOf = [this](const char *field) {
        QWidget *w = find<QWidget>(field);
        while (w && !qobject_cast<QGroupBox *>(w))
            w = w->parentWidget();
        return w ? static_cast<QGroupBox *>(w)->title() : QString();
    };
    EXPECT_EQ(groupOf("Field_FKJinE"), "付款选项");
    EXPECT_EQ(groupOf("Field_FKJZJE"), "付款选项");
    EXPECT_EQ(groupOf("Field_SKJinE"), "收款选项");
    EXPECT_EQ(groupOf("Field_SKJZJE"), "收款选项");
    find<QLineEdit>("Field_FKJinE")->setFocus();
    QTest::keyClick(find<QLineEdit>("Field_FKJinE"), Qt::Key_Return);
    EXPECT_EQ(focused(), "Field_SKJinE");
    type("Field_SKJinE", "10");
    QTest::keyClick(find<QLineEdit>("Field_SKJinE"), Qt::Key_Return);
    EXPECT_EQ(focused(), "Field_SKJZJE");
    EXPECT_EQ(find<QLineEdit>("Field_SKJZJE")->text(), "2");

    Sql::exec(db(), "update TiaoXiao_M set isFlag=1");
    ASSERT_TRUE(page.entry().load(page.entry().number()));
    EXPECT_FALSE(find<QGroupBox>("PaymentGroup")->isEnabled());
    EXPECT_FALSE(find<QGroupBox>("ReceiptGroup")->isEnabled());
    closeWindow();
}

// A direct-ship goods text that found nothing is not left behind: leaving the goods edit clears
// it and keeps the focus there. A goods item found stays.
TEST_P(StockPagesWindowTest, ADirectShipGoodsTextThatFoundNothingIsCleared)
{
    openActive(DocPage::DirectShip, "调货销售单");
    click("NewButton");
    chooseFirst("DBComboBoxEh16");
    QLineEdit *goods = find<QLineEdit>("Edit12");
    type("Edit12", "nothing like it");
    QTest::keyClick(goods, Qt::Key_Return);
    EXPECT_EQ(prompt.texts(), QStringList{"数据为空！"});
    activate();
    goods->setFocus();
    find<QLineEdit>("Edit44")->setFocus();
    settle();
    EXPECT_TRUE(goods->text().isEmpty());
    EXPECT_EQ(focused(), "Edit12");

    type("Edit12", "G2");
    QTest::keyClick(goods, Qt::Key_Return); // one goods item: taken at once
    find<QLineEdit>("Edit44")->setFocus();
    settle();
    EXPECT_EQ(goods->text(), "G2(薯片)");
    closeWindow({false});
}

// Other receipts and issues are labelled from their own value list, chosen and never typed, and
// name a department other than the root of the tree.
TEST_P(StockPagesWindowTest, OtherReceiptsAndIssuesOfferTheirCategoriesAndDepartments)
{
    Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','门店部')");
    struct Case
    {
        DocPage page;
        const char *list, *category, *warehouse, *department, *goodsEdit, *quantityEdit, *header;
    };
    const Case cases[] = {
        {DocPage::OtherReceipt, "入库类别", "DBComboBoxEh22", "DBComboBoxEh19", "DBComboBoxEh20", "Edit48", "Edit52", "QT_GoDepot_M"},
        {DocPage::OtherIssue, "出库类别", "DBComboBoxEh26", "DBComboBoxEh23", "DBComboBoxEh24", "Edit55", "Edit59", "QT_OutDepot_M"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        prompt.messages.clear();
        QStringList listed;
        QSqlQuery q = Sql::exec(db(), "select 值 from DataDictionary where 名称=?", {QString(c.list)});
        while (q.next())
            listed << q.value(0).toString();
        ASSERT_FALSE(listed.isEmpty());
        open(c.page);
        click("NewButton");
        auto *category = find<QComboBox>(c.category);
        EXPECT_FALSE(category->isEditable());
        QStringList offered;
        for (int i = 0; i < category->count(); ++i)
            offered << category->itemText(i);
        listed.sort();
        offered.sort();
        EXPECT_EQ(offered, listed);
        auto *department = find<KeyedComboBox>(c.department);
        EXPECT_EQ(department->findText("全部部门"), -1);
        category->setCurrentIndex(category->count() - 1);
        chooseFirst(c.warehouse);
        department->setCurrentIndex(department->findText("门店部") - 1); // chosen as a clerk does
        QTest::keyClick(department, Qt::Key_Down);
        type(c.goodsEdit, "G1");
        type(c.quantityEdit, "1");
        click("AppendButton");
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_EQ(text(QStringLiteral("select FType from %1").arg(c.header)), category->currentText());
        EXPECT_EQ(text(QStringLiteral("select FBMNo from %1").arg(c.header)), "0101");
        closeWindow({false});
    }
}

// Warehouse and responsible person of the purchase and direct-ship pages, and the category of
// other receipts and issues, are chosen from their lists: a typed character chooses nothing.
TEST_P(StockPagesWindowTest, ListChosenBoxesRefuseTypedCharacters)
{
    Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('03','Zed')");
    Sql::exec(db(), "insert into PerMsg(FNo,FName,JName) values('02','Yan','YAN')");
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('入库类别','99','Xtra'),('出库类别','99','Xtra')");
    struct Case
    {
        DocPage page;
        const char *caption, *box, *typed;
    };
    const Case cases[] = {
        {DocPage::Purchase, "采 购 入 库", "DBComboBoxEh2", "Z"}, {DocPage::Purchase, "采 购 入 库", "DBComboBoxEh3", "Y"},
        {DocPage::DirectShip, "调货销售单", "DBComboBoxEh16", "Z"}, {DocPage::DirectShip, "调货销售单", "DBComboBoxEh17", "Y"},
        {DocPage::OtherReceipt, nullptr, "DBComboBoxEh22", "X"},  {DocPage::OtherIssue, nullptr, "DBComboBoxEh26", "X"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        open(c.page, c.caption ? QString(c.caption) : QString());
        click("NewButton");
        auto *box = find<QComboBox>(c.box);
        box->setCurrentIndex(-1);
        QTest::keyClicks(box, c.typed);
        EXPECT_EQ(box->currentIndex(), -1);
        QTest::keyClick(box, Qt::Key_Down); // the list still chooses
        EXPECT_EQ(box->currentIndex(), 0);
        closeWindow({false});
    }
}

// The document's number shows red on every page.
TEST_P(StockPagesWindowTest, TheNumberShowsRed)
{
    for (int page = 0; page < DocPageCount; ++page) {
        open(DocPage(page));
        EXPECT_EQ(find<QLineEdit>("Field_DH")->palette().color(QPalette::Text), QColor(Qt::red)) << page;
        closeWindow({false});
    }
}

INSTANTIATE_DB_TEST_SUITE(StockPagesWindowTest);

} // namespace
