/*
 * Exercises master-data setup against a test database, first through the BSetRules code-tree
 * helpers and BrowTree alone, then through the TFM_BSet window's pages and buttons. The fixture
 * builds a TFM_Data over the database and a TFM_BSet on it. It replaces runEditor so the edit
 * dialog opens without a modal loop and the test's `fill` lambda types and presses inside it
 * during the click, which lets each test check the database right after `click` returns. Messages
 * land in a RecordingPrompt: `answers` feeds yes/no replies in order and `messages` records what
 * was shown. INSTANTIATE_DB_TEST_SUITE runs every test once per database.
 */
#include "backoffice/masterdata/BSetRules.h"
#include "backoffice/masterdata/BrowTree.h"
#include "backoffice/masterdata/TFM_BSet.h"
#include "backoffice/masterdata/TFM_BSet_Edit.h"
#include "backoffice/core/TFM_Data.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

using BSetRules::categories;
using BSetRules::departments;

class BSetTest : public DbTest
{
protected:
    void SetUp() override
    {
        // When the base class skips this database, `data` and `window` stay null and the test body
        // must not run.
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The operator gets full warehouse rights unless a test narrows them, as the
        // workstation-rights test does after SetUp.
        session.CurDepotRights = "完全权限";
        data = std::make_unique<TFM_Data>(db(), session);
        window = std::make_unique<TFM_BSet>(*data);
        // The dialog shows without a modal loop; each test's `fill` types and confirms.
        window->runEditor = [this](TFM_BSet_Edit &editor) {
            // The dialog is shown rather than executed, so isVisible() reflects whether the
            // window's own code closed it.
            editor.show();
            if (fill)
                fill(editor);
        };
    }
    // The window is destroyed before the TFM_Data it was built on, and both go before the database
    // the base class tears down.
    void TearDown() override
    {
        window.reset();
        data.reset();
        DbTest::TearDown();
    }

    void open(int page, const QString &caption = "x")
    {
        // Opens the page first and then shows the window, so page-specific widget visibility is
        // already set when it appears.
        window->openPage(page, caption);
        window->show();
    }
    void click(const char *name) const
    {
        // An ASSERT here only leaves this helper, not the calling test, so a missing button is
        // reported but the test carries on.
        auto *button = window->findChild<QPushButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        button->click();
    }
    QTreeWidget *tree(const char *name) const { return window->findChild<QTreeWidget *>(QLatin1String(name)); }
    void select(const char *treeName, const QString &code) const
    {
        // Tree items read "code name", so matching the code plus a space stops "01" from also
        // matching "0101 食品"; the search is recursive and must find exactly one item.
        const auto found = tree(treeName)->findItems(code + ' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        tree(treeName)->setCurrentItem(found.first());
    }
    QStringList treeTexts(const char *treeName) const
    {
        QStringList texts;
        // Walks every item depth-first and prefixes each with its parent's code and '>', for
        // example "01>0101 食品"; top-level items get no prefix.
        for (QTreeWidgetItemIterator it(tree(treeName)); *it; ++it) {
            const QTreeWidgetItem *parent = (*it)->parent();
            texts << (parent ? codeOfTreeNode(parent) + '>' : QString()) + (*it)->text(0);
        }
        return texts;
    }
    static void type(TFM_BSet_Edit &editor, const char *edit, const QString &text)
    {
        // Sets the text directly, without key or focus events, because the BSet dialogs read their
        // edits when a button is pressed.
        editor.lineEdit(QLatin1String(edit))->setText(text);
    }
    static void press(TFM_BSet_Edit &editor, const char *button)
    {
        editor.findChild<QPushButton *>(QLatin1String(button))->click();
    }
    QString scalar(const QString &sql, const QVariantList &params = {}) const
    {
        return Sql::scalar(db(), sql, params).toString();
    }
    void addDepot(const QString &code, int isFlag = 0)
    {
        // The name is "仓" followed by the code, so depot "02" is named "仓02", the text the
        // workstation tests expect in the combo and the lookup column.
        Sql::exec(db(), "insert into DepotMsg(FNo,FName,isFlag) values(?,?,?)", {code, "仓" + code, isFlag});
    }

    RecordingPrompt prompt;
    Session session;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BSet> window;
    // Each test sets this before clicking a button that opens the editor; when it is empty the
    // dialog is only shown.
    std::function<void(TFM_BSet_Edit &)> fill;
};

// ---- the code trees, without the window ----

TEST_P(BSetTest, ChildCodesCountOnToNinetyNine)
{
    struct Case
    {
        QStringList children;
        const char *expected, *refusal;
    };
    // Only direct two-digit children of 01 count and the next code is one above the highest: 0109
    // gives 0110, the grandchild 010101 is ignored beside 0105, and after 0199 there is no code,
    // only the refusal text.
    const Case cases[] = {
        {{}, "0101", ""},
        {{"0101", "0109"}, "0110", ""},
        {{"0105", "010101"}, "0106", ""},
        {{"0198"}, "0199", ""},
        {{"0199"}, "", "分类数量最大支持99！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts from the two roots alone, so children left by an earlier case do not
        // shift the expected code.
        Sql::exec(db(), "delete from ClsMsg where FNo<>'01' and FNo<>'02'");
        for (const QString &child : c.children)
            Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values(?,'c')", {child});
        QString refusal;
        EXPECT_EQ(BSetRules::nextChildCode(db(), "ClsMsg", "01", &refusal), c.expected);
        EXPECT_EQ(refusal, c.refusal);
    }
}

// A child's code is its parent's in any letter case, counted in characters as SQL counts them.
TEST_P(BSetTest, ChildCodesFollowTheirParentInAnyLetterCaseAndAnyCharacters)
{
    struct Case
    {
        QString parent, child, expected;
    };
    // The child's case does not matter and the result keeps the parent's: 01A with child 01a03
    // gives 01A04. "01𠀀" is three characters with a surrogate pair counted as one, so its child
    // 01𠀀07 has the suffix 07 and the next code is 01𠀀08.
    const QList<Case> cases = {
        {"01A", "01a03", "01A04"},
        {QStringLiteral("01𠀀"), QStringLiteral("01𠀀07"), QStringLiteral("01𠀀08")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values(?,'p'),(?,'c')", {c.parent, c.child});
        QString refusal;
        EXPECT_EQ(BSetRules::nextChildCode(db(), "ClsMsg", c.parent, &refusal), c.expected);
        EXPECT_EQ(refusal, "");
    }
    // With 𠀀 counted as one character, "01𠀀" is three characters rather than the four of a
    // second-level department, so adding under it is not refused.
    EXPECT_EQ(BSetRules::addRefusal(BSetRules::departments(), QStringLiteral("01𠀀")), "") << "three characters";
    // The lower-case child 01a03 inserted by the loop counts as a child of 01A, so deleting 01A is
    // refused.
    EXPECT_EQ(BSetRules::deleteRefusal(db(), BSetRules::categories(), "01A"), "此类别有下级分类，不能删除！");
}

TEST_P(BSetTest, TreeButtonsRefuseWithTheirPagesWords)
{
    struct Case
    {
        const BSetRules::TreeKind &kind;
        const char *selected, *add, *modify;
    };
    // Empty selections are refused with each page's own wording. Root 01 takes children but cannot
    // be renamed. Categories stop adding at an eight-character, fourth-level code and departments
    // at a four-character, second-level code.
    const Case cases[] = {
        {categories(), "", "请选择分类！", "请选择分类！"},
        {categories(), "01", "", "基础分类不能修改！"},
        {categories(), "010101", "", ""},
        {categories(), "01010101", "最多支持四层分类！", ""},
        {departments(), "", "请首先选择分类！", "请首先选择分类！"},
        {departments(), "01", "", "基础分类不能修改！"},
        {departments(), "0101", "最多支持两层分类！", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.table.toStdString() + " " + c.selected);
        EXPECT_EQ(BSetRules::addRefusal(c.kind, c.selected), c.add);
        EXPECT_EQ(BSetRules::modifyRefusal(c.kind, c.selected), c.modify);
    }
}

TEST_P(BSetTest, NodesInUseWithChildrenOrReferredToCannotBeDeleted)
{
    // 0101 has a child, 0102 is only marked in use through isFlag, 0103 is named by a goods row,
    // and 0104 is free. In the department table, 0102 is named by a staff row and 0101 by none.
    Sql::exec(db(), "insert into ClsMsg(FNo,ClsName,isFlag) values('0101','a',0),('010101','b',0),('0102','c',1),"
                    "('0103','d',0),('0104','e',0)");
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('G','g','g','0103')");
    Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','a'),('0102','b')");
    Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,FBMNo) values('P','p','p','0102')");
    struct Case
    {
        const BSetRules::TreeKind &kind;
        const char *code, *refusal;
    };
    const Case cases[] = {
        {categories(), "", "请选择分类！"},
        {categories(), "02", "基础分类不能删除！"},
        {categories(), "0199", "此类别不存在！"},
        {categories(), "0101", "此类别有下级分类，不能删除！"},
        {categories(), "0102", "此类别已经引用，不能删除！"},
        {categories(), "0103", "此类别已经引用，不能删除！"},
        {categories(), "0104", ""},
        {departments(), "0102", "此类别已经引用，不能删除！"},
        {departments(), "0101", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind.table.toStdString() + " " + c.code);
        EXPECT_EQ(BSetRules::deleteRefusal(db(), c.kind, c.code), c.refusal);
    }
}

TEST_P(BSetTest, BrowTreePlacesEveryRowUnderItsParentCode)
{
    // The roots 01 and 02 already exist in the test database; 0399 has no row for its parent 03.
    Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values('0201','a'),('020101','b'),('02010101','c'),('0202','d'),"
                    "('0101','e'),('0399','lost')");
    QTreeWidget view;
    BrowTree(&view, db(), "ClsMsg");
    QStringList texts;
    for (QTreeWidgetItemIterator it(&view); *it; ++it)
        texts << ((*it)->parent() ? codeOfTreeNode((*it)->parent()) : QString("-")) + '>' + (*it)->text(0);
    // Children follow their parents in code order, and a row whose parent code is absent, like
    // 0399, ends up at the top level instead of being dropped.
    EXPECT_EQ(texts, (QStringList{"->01 库存商品", "01>0101 e", "->02 服务项目", "02>0201 a", "0201>020101 b",
                                  "020101>02010101 c", "02>0202 d", "->0399 lost"}));

    // The fourth argument narrows the tree, and here only root 02, whose name contains the text,
    // remains at the top level.
    BrowTree(&view, db(), "ClsMsg", "服务");
    EXPECT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), "02 服务项目");
    // A table name with a statement appended makes BrowTree throw instead of running it.
    EXPECT_ANY_THROW(BrowTree(&view, db(), "ClsMsg; drop table Goods"));
}

// ---- the window ----

TEST_P(BSetTest, CategoriesAreAddedModifiedAndDeletedThroughTheDialog)
{
    open(TFM_BSet::LeiBie, "商品分类管理");
    EXPECT_EQ(window->windowTitle(), "商品分类管理");
    // The categories page is page 0 of the stacked widget named "Book".
    EXPECT_EQ(window->findChild<QStackedWidget *>("Book")->currentIndex(), 0);
    click("Button1");
    EXPECT_EQ(prompt.texts(), QStringList{"请选择分类！"});

    select("TreeView1", "01");
    // The first press has an empty name and is refused. 食品 is then saved as 0101 and 饮料, confirmed
    // by Enter, as 0102, with the dialog open for more names until Button2 closes it.
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.windowTitle(), "商品分类/增加");
        EXPECT_EQ(editor.lineEdit("Edit2")->text(), "添加");
        press(editor, "Button1");
        type(editor, "Edit1", "食品");
        press(editor, "Button1");
        type(editor, "Edit1", "饮料");
        emit editor.lineEdit("Edit1")->returnPressed();
        EXPECT_TRUE(editor.isVisible()) << "adding stays open for the next name";
        press(editor, "Button2");
    };
    click("Button1");
    // The empty-name refusal is still the last message, so the two successful adds put up no
    // message.
    EXPECT_EQ(prompt.texts().last(), "类别名称不能为空！");
    EXPECT_EQ(scalar("select ClsName from ClsMsg where FNo='0102'"), "饮料");
    EXPECT_TRUE(treeTexts("TreeView1").contains("01>0101 食品"));

    select("TreeView1", "0101");
    // Editing opens with the current name filled in; saving closes the dialog.
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.lineEdit("Edit1")->text(), "食品");
        type(editor, "Edit1", "零食");
        press(editor, "Button1");
        EXPECT_FALSE(editor.isVisible());
    };
    click("Button2");
    EXPECT_EQ(scalar("select ClsName from ClsMsg where FNo='0101'"), "零食");
    EXPECT_TRUE(treeTexts("TreeView1").contains("01>0101 零食"));

    select("TreeView1", "0102");
    // The first delete is declined and leaves the row; the second is confirmed and removes it.
    prompt.answers = {false, true};
    click("Button3");
    EXPECT_EQ(scalar("select count(*) from ClsMsg where FNo='0102'"), "1");
    click("Button3");
    EXPECT_EQ(prompt.messages.last().text, "确认删除此分类吗？");
    EXPECT_EQ(scalar("select count(*) from ClsMsg where FNo='0102'"), "0");
    EXPECT_FALSE(treeTexts("TreeView1").contains("01>0102 饮料"));
}

TEST_P(BSetTest, DepartmentsTakeTwoLevelsAndGoWithoutAsking)
{
    open(TFM_BSet::BMMsg, "部门资料");
    select("TreeView4", "01");
    fill = [](TFM_BSet_Edit &editor) {
        // The department editor uses editor page 6; Button17 saves and Button18 closes.
        EXPECT_EQ(editor.page(), 6);
        type(editor, "Edit7", "财务部");
        press(editor, "Button17");
        press(editor, "Button18");
    };
    click("Button37");
    EXPECT_EQ(scalar("select ClsName from ClsygMsg where FNo='0101'"), "财务部");

    select("TreeView4", "0101");
    click("Button37");
    EXPECT_EQ(prompt.texts().last(), "最多支持两层分类！");
    // 0101 is still selected, so this deletes it and leaves only root 01. The last message is an
    // inform, which shows that no question was asked.
    click("Button39");
    EXPECT_EQ(scalar("select count(*) from ClsygMsg"), "1");
    EXPECT_EQ(prompt.messages.last().kind, "inform") << "no confirmation";
}

TEST_P(BSetTest, CategoryPickerShowsTheCallersRootAndReturnsTheCode)
{
    Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values('0101','食品'),('0201','维修')");
    // Opened for the goods caller, the picker shows only the one root that caller uses, hides the
    // add button, and moves Button4 up to y 16.
    window->openCategoryPicker(TFM_BSet::GoodsCaller);
    window->show();
    EXPECT_EQ(tree("TreeView1")->topLevelItemCount(), 1);
    EXPECT_FALSE(window->findChild<QPushButton *>("Button1")->isVisible());
    EXPECT_EQ(window->findChild<QPushButton *>("Button4")->y(), 16);
    select("TreeView1", "0101");
    // A double-click in picker mode records the code, hides the window, clears the caller and puts
    // Button4 back at y 270.
    emit tree("TreeView1")->itemDoubleClicked(tree("TreeView1")->currentItem(), 0);
    EXPECT_EQ(window->picked(), std::optional<QString>("0101"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->PickCaller().isEmpty());
    EXPECT_EQ(window->findChild<QPushButton *>("Button4")->y(), 270);

    // Opened as a normal page there is no caller, so the double-click below picks nothing.
    open(TFM_BSet::LeiBie);
    select("TreeView1", "0201");
    emit tree("TreeView1")->itemDoubleClicked(tree("TreeView1")->currentItem(), 0);
    EXPECT_FALSE(window->picked()) << "without a caller a double click does nothing";
}

TEST_P(BSetTest, BrandsInUseCanBeNeitherChangedNorDeleted)
{
    // isFlag 1 marks the old brand as in use.
    Sql::exec(db(), "insert into PinPaiMsg(FName,isFlag) values('旧牌',1)");
    open(TFM_BSet::PinPai, "品牌设置");
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.windowTitle(), "品牌设置/增加");
        type(editor, "DBEditEh1", "新牌");
        press(editor, "Button3");
    };
    click("Button5");
    EXPECT_EQ(scalar("select count(*) from PinPaiMsg where FName='新牌'"), "1");

    window->ADO_BSet()->locate("FName", "旧牌");
    // Both buttons refuse the in-use brand outright and ask nothing, so `answers` is never
    // consulted.
    click("Button6");
    click("Button7");
    EXPECT_EQ(prompt.texts(), (QStringList{"此名称已被引用，不能修改", "此品牌已经被引用，不能删除！"}));

    window->ADO_BSet()->locate("FName", "新牌");
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.lineEdit("DBEditEh1")->text(), "新牌");
        type(editor, "DBEditEh1", "改牌");
        press(editor, "Button3");
    };
    click("Button6");
    EXPECT_EQ(scalar("select count(*) from PinPaiMsg where FName='改牌'"), "1");
    // One confirmation is queued for this delete; the in-use brand survives, leaving one row.
    prompt.answers = {true};
    click("Button7");
    EXPECT_EQ(prompt.messages.last().text, "确认删除此品牌吗？");
    EXPECT_EQ(scalar("select count(*) from PinPaiMsg"), "1");
}

// A new warehouse is written with its stock rows and in-use marks, or not at all.
TEST_P(BSetTest, ANewWarehouseGetsStockRowsAndIsInUse)
{
    // S belongs to the 01 tree and F to the 02 tree.
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('S','s','s','0101'),('F','f','f','0201')");
    open(TFM_BSet::Depot, "仓库设置");
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_TRUE(editor.lineEdit("DBEditEh2")->isEnabled());
        // The first press has no code and the second no name; both are refused before the third
        // press saves.
        press(editor, "Button5");
        type(editor, "DBEditEh2", "03");
        press(editor, "Button5");
        type(editor, "DBEditEh3", "三号库");
        press(editor, "Button5");
    };
    click("Button9");
    EXPECT_EQ(prompt.texts(), (QStringList{"编号不能为空！", "仓库名称不能为空！"}));
    // Saving marks the new warehouse in use and adds a stock row only for the 01-tree item S, so F
    // stays unflagged and depot 03 ends with one row.
    EXPECT_EQ(scalar("select isFlag from DepotMsg where FNo='03'"), "1");
    EXPECT_EQ(scalar("select count(*) from NowDepot where DepotNo='03'"), "1");
    EXPECT_EQ(scalar("select isFlag from Goods where FIncode='S'"), "1");
    EXPECT_EQ(scalar("select isFlag from Goods where FIncode='F'"), "0");

    window->ADO_BSet()->locate("FNo", "03");
    prompt.messages.clear();
    // The new warehouse is already marked in use, so deleting it is refused at once.
    click("Button11");
    EXPECT_EQ(prompt.texts(), QStringList{"此仓库已经被引用，不能删除！"});
    // When the row is in use, the code edit is disabled in the modify dialog; Button6 closes
    // without saving.
    fill = [](TFM_BSet_Edit &editor) { EXPECT_FALSE(editor.lineEdit("DBEditEh2")->isEnabled()); press(editor, "Button6"); };
    click("Button10");
}

TEST_P(BSetTest, AWarehouseTheDatabaseRefusesLeavesNoStockRows)
{
    addDepot("01");
    Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie) values('S','s','s','0101')");
    open(TFM_BSet::Depot, "仓库设置");
    fill = [](TFM_BSet_Edit &editor) {
        // Code 01 already exists, so the database rejects the insert.
        type(editor, "DBEditEh2", "01");
        type(editor, "DBEditEh3", "重号库");
        press(editor, "Button5");
        EXPECT_TRUE(editor.isVisible());
    };
    click("Button9");
    EXPECT_EQ(prompt.texts(), QStringList{"保存失败！"});
    // After the failed save the data set stays in insert state with the dialog open, so the entry
    // can be corrected in place.
    EXPECT_EQ(window->ADO_BSet()->state(), DataSet::State::Insert);
    // No stock row, goods flag or extra warehouse row is left behind by the rejected insert.
    EXPECT_EQ(scalar("select count(*) from NowDepot"), "0");
    EXPECT_EQ(scalar("select isFlag from Goods"), "0");
    EXPECT_EQ(scalar("select count(*) from DepotMsg"), "1");
}

TEST_P(BSetTest, AFreeWarehouseTakesItsStockRowsAlongWhenRenamedOrDeleted)
{
    // Depot 05 has isFlag 0, so it counts as free even though it has a stock row.
    addDepot("05");
    Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo) values('S','05')");
    open(TFM_BSet::Depot, "仓库设置");
    window->ADO_BSet()->locate("FNo", "05");
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.windowTitle(), "仓库设置/修改");
        type(editor, "DBEditEh2", "06");
        press(editor, "Button5");
    };
    click("Button10");
    // Changing the free warehouse's code from 05 to 06 carries its stock row to the new code.
    EXPECT_EQ(scalar("select DepotNo from NowDepot where Fincode='S'"), "06");

    window->ADO_BSet()->locate("FNo", "06");
    prompt.answers = {true};
    click("Button11");
    EXPECT_EQ(scalar("select count(*) from DepotMsg"), "0");
    // Deleting the free warehouse also removes its stock rows.
    EXPECT_EQ(scalar("select count(*) from NowDepot"), "0");
}

TEST_P(BSetTest, TypePagesFollowIncomeOrExpenseAndPick)
{
    Sql::exec(db(), "insert into FeiYongMsg(Type_Name,LB) values('房租','费用类'),('利息','收入类')");
    // The income page lists only rows with LB 收入类, so of the two inserted only 利息 is shown.
    window->openTypes(true, TFM_BSet::IncomeCaller);
    window->show();
    EXPECT_EQ(window->windowTitle(), "收入类型设置");
    EXPECT_EQ(window->findChild<QTabWidget *>()->tabText(0), "收入类型");
    auto *grid = window->findChild<QTableView *>("DBGridEh3");
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString(), "收入名称");
    EXPECT_EQ(window->ADO_BSet()->rowCount(), 1);

    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.windowTitle(), "收入类型设置/增加");
        type(editor, "DBEditEh4", "租金");
        press(editor, "Button7");
    };
    click("Button13");
    // A type added on the income page gets its page's LB.
    EXPECT_EQ(scalar("select LB from FeiYongMsg where Type_Name='租金'"), "收入类");

    window->ADO_BSet()->locate("Type_Name", "租金");
    // With a caller set, double-clicking a grid row picks that row's name.
    emit grid->doubleClicked(grid->model()->index(window->ADO_BSet()->currentRow(), 0));
    EXPECT_EQ(window->picked(), std::optional<QString>("租金"));

    window->openTypes(false);
    window->show();
    EXPECT_EQ(window->windowTitle(), "支出类型设置");
    // The expense page shows only 费用类 rows, so its current row is 房租.
    EXPECT_EQ(window->ADO_BSet()->text("Type_Name"), "房租");
    Sql::exec(db(), "update FeiYongMsg set isFlag=1");
    // The page is reopened so the data set rereads the isFlag just written directly to the
    // database.
    window->openTypes(false);
    click("Button15");
    EXPECT_EQ(prompt.texts().last(), "此费用类型已经被引用，不能删除！");
}

TEST_P(BSetTest, SavingAWorkstationMarksItsWarehouse)
{
    addDepot("01");
    addDepot("02");
    open(TFM_BSet::PosMsg, "工作端设置");
    fill = [](TFM_BSet_Edit &editor) {
        // The first press has no workstation number and is refused; the second saves with
        // warehouse 02.
        press(editor, "Button11");
        type(editor, "DBEditEh8", "101");
        editor.depotCombo()->setCurrentKey("02");
        press(editor, "Button11");
    };
    click("Button25");
    EXPECT_EQ(prompt.texts(), QStringList{"工作端号不能为空！"});
    EXPECT_EQ(scalar("select FDepot from PosMsg where FName='101'"), "02");
    EXPECT_EQ(scalar("select isFlag from DepotMsg where FNo='02'"), "1");
    // The data set's DepotName column follows FDepot and shows the warehouse's name, 仓02.
    EXPECT_EQ(window->ADO_BSet()->text("DepotName"), "仓02");

    Sql::exec(db(), "update PosMsg set FDepot='01'");
    // The refresh brings the direct database update into the data set before the modify dialog
    // opens.
    window->ADO_BSet()->refresh();
    fill = [](TFM_BSet_Edit &editor) {
        EXPECT_EQ(editor.depotCombo()->currentKey(), "01");
        press(editor, "Button11");
    };
    click("Button26");
    // Confirming the workstation unchanged still marks its warehouse in use.
    EXPECT_EQ(scalar("select isFlag from DepotMsg where FNo='01'"), "1") << "marked although nothing changed";

    prompt.answers = {true};
    click("Button27");
    EXPECT_EQ(prompt.messages.last().text, "确认删除此工作端吗？");
    EXPECT_EQ(scalar("select count(*) from PosMsg"), "0");
}

// The warehouse list holds the operator's warehouses only; a workstation whose warehouse lies
// outside them shows it and keeps it when confirmed unchanged.
TEST_P(BSetTest, ConfirmingAWorkstationKeepsAWarehouseOutsideTheRights)
{
    addDepot("01");
    addDepot("02");
    Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('101','02')");
    // Rights are given as a quoted list of warehouse codes and set after SetUp, so this test
    // counts on the window reading the session when the page opens.
    session.CurDepotRights = "'01'";
    open(TFM_BSet::PosMsg, "工作端设置");
    QStringList shown;
    fill = [&shown](TFM_BSet_Edit &editor) {
        for (int i = 0; i < editor.depotCombo()->count(); ++i)
            shown << editor.depotCombo()->itemText(i);
        EXPECT_EQ(editor.depotCombo()->currentKey(), "02");
        EXPECT_EQ(editor.depotCombo()->currentText(), "仓02");
        press(editor, "Button11");
    };
    click("Button26");
    // Only 01 falls within the rights, yet 仓02 is listed as well because it is this workstation's
    // warehouse.
    EXPECT_EQ(shown, QStringList({"仓01", "仓02"}));
    EXPECT_EQ(scalar("select FDepot from PosMsg where FName='101'"), "02");

    // Choosing a warehouse of the operator's still changes it.
    fill = [](TFM_BSet_Edit &editor) {
        editor.depotCombo()->setCurrentKey("01");
        press(editor, "Button11");
    };
    click("Button26");
    EXPECT_EQ(scalar("select FDepot from PosMsg where FName='101'"), "01");
}

INSTANTIATE_DB_TEST_SUITE(BSetTest);

} // namespace
