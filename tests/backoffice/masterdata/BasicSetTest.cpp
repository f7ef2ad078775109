/*
 * Tests the master-data browser window against a seeded database, as a parameterized suite
 * instantiated by INSTANTIATE_DB_TEST_SUITE. The fixture seeds categories, a depot, goods, stock,
 * staff and units. It then swaps the window's tree builder, record editor and print preview for
 * lambdas that record what they were asked for in trees, edits and printed. Each test drives
 * buttons, tree nodes and grids, then checks the lists, the messages read back from prompt and the
 * database rows. A derived fixture wires in the real record editor and acts inside its modal loop
 * from a zero-delay timer.
 */
#include "MasterDataFixture.h"

#include "backoffice/masterdata/MasterDataRules.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "backoffice/masterdata/TFM_BasicSet_Edit.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/GridModel.h"
#include "common/settings/Settings.h"
#include "common/ui/HighlightCurrentRow.h"
#include "tests/support/RecordingPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A caller of the picker: records what it was handed and answers as told.
struct FakeTarget : PickTarget
{
    // Returned from every pick, so a test decides whether the picker window closes or stays open
    // after handing over a row.
    PickOutcome outcome = PickOutcome::Close;
    // One entry per pick, "kind:..." for a row or "kind:none" when the picker hands a null
    // pointer.
    QStringList got;

    PickOutcome pickGoods(const PickedGoods *g) override
    {
        // Joins code-and-name, spec, unit and cost with '|'; for A1 this gives
        // "goods:A1(可乐)|330ml|瓶|2", as the picker test expects.
        got << (g ? QStringLiteral("goods:%1|%2|%3|%4").arg(g->codeAndName(), g->spec, g->unit, g->cost.toString())
                  : QStringLiteral("goods:none"));
        return outcome;
    }
    PickOutcome pickClient(const PickedUnit *u) override
    {
        got << QStringLiteral("client:") + (u ? u->code : QStringLiteral("none"));
        return outcome;
    }
    PickOutcome pickProvider(const PickedUnit *u) override
    {
        got << QStringLiteral("provider:") + (u ? u->code : QStringLiteral("none"));
        return outcome;
    }
};

class BasicSetTest : public MasterDataTest
{
protected:
    // One record per call of the record editor, taken before any save hook runs, so state shows
    // whether the window asked for an insert or an edit.
    struct Edit
    {
        int page;
        QString caption;
        DataSet::State state;
        QString key; // FIncode or FNo of the row edited
    };

    // A2 carries the extra flag that keeps it out of the goods list unless CheckBox1 is checked.
    // A1 has no stock and A3 has 5, which decides which goods may be deleted. The trailing true on
    // 002, KH02 and HS02 gives the rows the deletion test expects to be refused.
    void seed() override
    {
        addCategories({"0101", "0102", "0201"});
        addDepot("01", "主仓");
        addGoods({"A1", "可乐", "KL", "0101"});
        addGoods({"A2", "雪碧", "XB", "0102", true});
        addGoods({"A3", "薯片", "SP", "0102"});
        addGoods({"W1", "洗车服务", "XCFW", "0201"});
        // Only A1 gets a spec and a unit, so a picked A3 shows empty fields ("goods:A3(薯片)|||2").
        Sql::exec(db(), "update Goods set FGuGe='330ml', FUnit='瓶' where FIncode='A1'");
        addStock("A1", "01", 0);
        addStock("A3", "01", 5);
        Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','销售部')");
        addStaff("001", "张三", "0101");
        addStaff("002", "李四", "0101", true);
        addUnit("KH01", "甲客户", "客户");
        addUnit("KH02", "乙客户", "客户", false, true);
        addUnit("HS01", "甲供应商", "供应商");
        addUnit("HS02", "乙供应商", "供应商", false, true);
    }

    void SetUp() override
    {
        MasterDataTest::SetUp();
        if (IsSkipped())
            return;
        // Full rights by default; the rights test narrows this before opening pages.
        session.CurModRights = "完全权限";
        session.CurOperName = "王五";
        data = std::make_unique<TFM_Data>(db(), session);
        window = std::make_unique<TFM_BasicSet>(*data, settings);
        // Builds a category tree from a table whose codes grow by two characters per level, and
        // records which table and root type were asked for.
        window->setTreeBuilder([this](QTreeWidget &tree, const QString &table, const QString &rootType) {
            // E.g. "ClsMsg/" when no root type is given, "ClsMsg/库存" for the purchase picker.
            trees << table + u'/' + rootType;
            QSqlQuery rows = Sql::exec(db(), "select FNo, ClsName, ClsType from " + table + " order by FNo");
            QHash<QString, QTreeWidgetItem *> nodes;
            while (rows.next()) {
                const QString code = rows.value(0).toString();
                // A two-character code chops to an empty string, which is never a key, so roots
                // get a null parent.
                QTreeWidgetItem *parent = nodes.value(code.chopped(2));
                // Roots of another ClsType are dropped when a root type is given. Their children
                // then find no parent and are dropped by the next check, which depends on "order
                // by FNo" listing parents first.
                if (code.size() == 2 && !rootType.isEmpty() && rows.value(2).toString() != rootType)
                    continue;
                if (code.size() > 2 && !parent)
                    continue;
                auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&tree);
                node->setText(0, code + u' ' + rows.value(1).toString());
                nodes.insert(code, node);
            }
        });
        // Records the request, then lets the test's editorSaves hook save rows if one is set.
        // Without it nothing is saved, and the tests expect the window to drop the unsaved row.
        window->setRecordEditor([this](DataSet &rows, int page, const QString &caption) {
            const QString keyField = rows.hasField("FIncode") ? "FIncode" : "FNo";
            edits.append({page, caption, rows.state(), rows.text(keyField)});
            if (editorSaves)
                editorSaves(rows);
        });
        // Captures the preview as plain text instead of showing it, so tests can inspect title
        // lines and rows.
        window->setPreviewRunner([this](QTextDocument &document) { printed = document.toPlainText(); });
    }
    // The window is destroyed before data because it was constructed on *data.
    void TearDown() override
    {
        window.reset();
        data.reset();
        MasterDataTest::TearDown();
    }

    // Looks a widget up by object name. A missing widget is reported as a test failure naming it,
    // and null is returned.
    template <typename T = QWidget>
    static T *childOf(const QObject *parent, const QString &name)
    {
        T *widget = parent->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return childOf<T>(window.get(), name);
    }
    void click(const QString &button) const
    {
        if (auto *b = child<QPushButton>(button))
            b->click();
    }
    void clickNode(const QString &treeName, const QString &code) const
    {
        auto *tree = child<QTreeWidget>(treeName);
        // Node texts are "code name", so matching on "code " keeps "01" from also matching "0101";
        // recursion reaches nested categories.
        const QList<QTreeWidgetItem *> found = tree->findItems(code + ' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        tree->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand for the
        // window to react to the click.
        emit tree->itemClicked(found.first(), 0);
    }
    void enterIn(const QString &name) const { QTest::keyClick(child(name), Qt::Key_Return); }
    QString status() const { return child<QLabel>("StatusBar1Panel0")->text(); }
    QStringList goodsCodes() const { return column(*window->ADO_GoodS(), "FIncode"); }
    QStringList captions(const QString &grid) const
    {
        QTableView *view = child<QTableView>(grid);
        QStringList texts;
        for (int c = 0; c < view->model()->columnCount(); ++c)
            texts << view->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    // Events are processed first so the header is laid out before section positions are read. The
    // click lands in the middle of the section.
    static void clickHeader(QTableView *view, int column)
    {
        QApplication::processEvents();
        QHeaderView *header = view->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                                 header->height() / 2));
    }

    RecordingPrompt prompt;
    Session session;
    Settings settings;
    std::unique_ptr<TFM_Data> data;
    std::unique_ptr<TFM_BasicSet> window;
    QStringList trees;
    QList<Edit> edits;
    std::function<void(DataSet &)> editorSaves;
    QString printed;
};

TEST_P(BasicSetTest, GoodsPageShowsItsColumnsFootersCountAndCategoryNames)
{
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    EXPECT_EQ(window->objectName(), "FM_BasicSet");
    EXPECT_EQ(window->windowTitle(), "商品目录");
    // The goods page asks for its tree with no root type, so every category root is shown.
    EXPECT_EQ(trees, QStringList{"ClsMsg/"});
    EXPECT_EQ(captions("DBGridEh1"), (QStringList{"编号", "商品名称", "规格型号", "产地", "单位", "类别", "零售价", "批发价",
                                                  "成本价", "允许折扣", "折扣率%", "仓位", "备注"}));
    // A2 is left out because of its flag, leaving three rows; the footer and status bar both count
    // those three.
    EXPECT_EQ(goodsCodes(), (QStringList{"A1", "A3", "W1"}));
    auto *model = qobject_cast<GridModel *>(child<QTableView>("DBGridEh1")->model());
    EXPECT_EQ(model->footerText(0, 0), "数量：");
    EXPECT_EQ(model->footerText(0, 1), "3");
    EXPECT_EQ(model->index(0, 5).data().toString(), "饮料");
    EXPECT_EQ(status(), "符合条件的记录数：3");

    // With this setting the cost column disappears when the page is opened again.
    settings.setText("CG_SPXSJinJia", "否");
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    EXPECT_FALSE(captions("DBGridEh1").contains("成本价"));

    for (const char *grid : {"DBGridEh1", "DBGridEh2", "DBGridEh3", "DBGridEh4", "DBGridEh5"})
        EXPECT_TRUE(qobject_cast<HighlightCurrentRow *>(child<QTableView>(grid)->itemDelegate())) << grid;
}

TEST_P(BasicSetTest, KeywordCategoryAndStoppedGoodsFilters)
{
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    // The surrounding spaces are trimmed before the search, and the field is cleared after it.
    child<QLineEdit>("Edit1")->setText(" 薯 ");
    enterIn("Edit1");
    EXPECT_EQ(goodsCodes(), QStringList{"A3"});
    EXPECT_EQ(child<QLineEdit>("Edit1")->text(), "");
    EXPECT_EQ(status(), "符合条件的记录数：1");

    clickNode("TreeView1", "0102");
    EXPECT_EQ(goodsCodes(), QStringList{"A3"});
    // Checking the box alone does not requery; the next node click brings the flagged A2 in.
    child<QCheckBox>("CheckBox1")->setChecked(true);
    clickNode("TreeView1", "0102");
    EXPECT_EQ(goodsCodes(), (QStringList{"A2", "A3"}));
    click("GoodsQuery"); // a plain query leaves the category aside
    EXPECT_EQ(goodsCodes(), (QStringList{"A1", "A2", "A3", "W1"}));
}

TEST_P(BasicSetTest, HeaderClickOrdersInTheDatabaseAndKeepsTheListLazy)
{
    // Codes ascend while names descend (B000 is 商品599), so ordering by name differs from ordering
    // by code.
    for (int i = 0; i < 600; ++i)
        addGoods({QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("商品%1").arg(599 - i, 3, 10, QLatin1Char('0')),
                  "SPX", "0101"});
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    DataSet *goods = window->ADO_GoodS();
    QTableView *view = child<QTableView>("DBGridEh1");
    // 603 is the 600 added goods plus the three listed seed goods. Fewer loaded rows and
    // canFetchMore show the sort was done by SQL, not by loading everything.
    clickHeader(view, 1); // a first click sorts descending
    EXPECT_TRUE(goods->sql().endsWith("order by FName desc")) << goods->sql().toStdString();
    EXPECT_EQ(goods->text("FName"), "薯片");
    EXPECT_TRUE(goods->canFetchMore());
    EXPECT_LT(goods->rowCount(), 603);
    EXPECT_EQ(view->horizontalHeader()->sortIndicatorSection(), 1);

    clickHeader(view, 1);
    EXPECT_TRUE(goods->sql().endsWith("order by FName"));
    EXPECT_EQ(goods->text("FName"), "可乐");
    EXPECT_TRUE(goods->canFetchMore());
}

TEST_P(BasicSetTest, EveryChangeTestsTheModuleRightAlsoInPickerMode)
{
    // Narrows the rights to a quoted list; every action in the table below is refused, while the
    // client edit at the end goes through.
    session.CurModRights = "'客户资料','商品目录'";
    struct Case
    {
        int page;
        QString context;
        QString action; // a button, or "double click"
    };
    // Each case opens the window as a picker for its context, acts once and expects exactly the
    // refusal message.
    const QList<Case> refused = {
        {TFM_BasicSet::GoodsPage, {}, "GoodsAdd"},
        {TFM_BasicSet::GoodsPage, {}, "GoodsEdit"},
        {TFM_BasicSet::GoodsPage, {}, "GoodsDelete"},
        {TFM_BasicSet::GoodsPage, {}, "GoodsBulkDiscount"},
        {TFM_BasicSet::GoodsPage, {}, "double click"},
        {TFM_BasicSet::GoodsPage, PickCallers::Sales, "double click"}, // no goods picker: it edits
        {TFM_BasicSet::StaffPage, {}, "StaffAdd"},
        {TFM_BasicSet::StaffPage, {}, "StaffEdit"},
        {TFM_BasicSet::StaffPage, {}, "StaffDelete"},
        {TFM_BasicSet::StaffPage, {}, "double click"},
        {TFM_BasicSet::ProviderPage, {}, "ProviderAdd"},
        {TFM_BasicSet::ProviderPage, {}, "ProviderDelete"},
        {TFM_BasicSet::ProviderPage, PickCallers::Sales, "double click"},
        {TFM_BasicSet::AlarmPage, {}, "double click"},
    };
    // Puts A3 on the alarm list so the alarm grid has a row to double click.
    Sql::exec(db(), "update Goods set FShangXian=1 where FIncode='A3'");
    // Row total over the three tables the refused actions could change, compared after the loop.
    const int rowsBefore = count("select (select count(*) from Goods) + (select count(*) from PerMsg) + (select count(*) from ClientMsg)");
    const char *grids[] = {"DBGridEh1", "DBGridEh2", "DBGridEh3", "DBGridEh4", "DBGridEh5"};
    for (const Case &c : refused) {
        prompt.messages.clear();
        window->openPicker(c.context, c.page);
        // grids is indexed by page number, so the page constants run from 0 in DBGridEh1..5 order.
        if (c.action == "double click")
            emit child<QTableView>(grids[c.page])->doubleClicked(child<QTableView>(grids[c.page])->currentIndex());
        else
            click(c.action);
        EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"}) << c.page << " " << c.action.toStdString();
        window->hide();
    }
    EXPECT_TRUE(edits.isEmpty());
    // Panel14 is the bulk discount panel, which a refused GoodsBulkDiscount must not show.
    EXPECT_FALSE(child("Panel14")->isVisible());
    EXPECT_EQ(count("select (select count(*) from Goods) + (select count(*) from PerMsg) + (select count(*) from ClientMsg)"), rowsBefore);

    window->openPage(TFM_BasicSet::ClientPage, "客户资料");
    click("ClientEdit");
    ASSERT_EQ(edits.size(), 1);
    // The record editor's page numbers differ from the browser's: clients are editor page 3.
    EXPECT_EQ(edits[0].page, 3);
    EXPECT_EQ(edits[0].caption, "客户资料/修改");
}

// Goods in categories under 02 open editor page 1 and the others page 0. A category of type 计时
// opens no editor, so five requests yield four edits with pages 0, 1, 0, 1.
TEST_P(BasicSetTest, GoodsAreEditedOnTheEditorPageOfTheirCategory)
{
    addCategory("03", "计时");
    Sql::exec(db(), "update ClsMsg set ClsType='计时' where FNo='03'");
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    DataSet *goods = window->ADO_GoodS();
    const int listed = goods->rowCount();

    click("GoodsAdd"); // no node clicked: the first root
    clickNode("TreeView1", "0201");
    click("GoodsAdd");
    clickNode("TreeView1", "03");
    click("GoodsAdd"); // timed items are not edited here
    clickNode("TreeView1", "0101");
    goods->locate("FIncode", "A1");
    click("GoodsEdit");
    clickNode("TreeView1", "0101"); // the service item's own category decides, not the node
    // An empty caller has no pick target, so the direct pick opens W1 in the editor; page 1 comes
    // from W1's category 0201 even though node 0101 is selected.
    window->pickGoodsDirectly({}, "W1");

    ASSERT_EQ(edits.size(), 4);
    const QString caption = "商品目录/添加/修改";
    EXPECT_EQ((QList<int>{edits[0].page, edits[1].page, edits[2].page, edits[3].page}), (QList<int>{0, 1, 0, 1}));
    for (const Edit &e : edits)
        EXPECT_EQ(e.caption, caption);
    EXPECT_EQ(edits[0].state, DataSet::State::Insert);
    EXPECT_EQ(edits[2].state, DataSet::State::Edit);
    EXPECT_EQ(edits[2].key, "A1");
    EXPECT_EQ(edits[3].key, "W1");
    EXPECT_EQ(goods->state(), DataSet::State::Browse); // rows the editor did not save are dropped

    // A new goods item saved by the editor goes through the goods rule.
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    // The count is unchanged, showing that the inserts the editor did not save were never kept.
    EXPECT_EQ(goods->rowCount(), listed);
    editorSaves = [](DataSet &rows) {
        rows.setValue("FIncode", "N1");
        rows.setValue("FName", "新品");
        rows.setValue("FjName", "XP");
        // Saving through the goods rule, the test then sees the selected node 0102 as the category
        // and one NowDepot row created for N1.
        MasterDataRules::postInTransaction(rows);
    };
    clickNode("TreeView1", "0102");
    click("GoodsAdd");
    EXPECT_EQ(Sql::scalar(db(), "select FLeiBie from Goods where FIncode='N1'"), "0102");
    EXPECT_EQ(count("select count(*) from NowDepot where Fincode='N1'"), 1);
    EXPECT_EQ(status(), "符合条件的记录数：2"); // the category's list: A3 and the new item
}

TEST_P(BasicSetTest, StaffClientsAndProvidersOpenTheEditorWithTheirCaptions)
{
    window->openPage(TFM_BasicSet::StaffPage, "员工资料");
    // Staff use the ClsygMsg category table, again with no root type.
    EXPECT_EQ(trees, QStringList{"ClsygMsg/"});
    EXPECT_EQ(column(*window->ADO_PerMsg(), "FName"), (QStringList{"张三", "李四"}));
    click("StaffAdd");
    clickNode("TreeView5", "0101");
    click("StaffAdd");
    window->openPage(TFM_BasicSet::ClientPage, "客户资料");
    click("ClientAdd");
    click("ClientSalesDetail"); // its list is not part of Vantory: it says so
    EXPECT_EQ(prompt.texts(), QStringList{"销货明细尚未提供。"});
    window->openPage(TFM_BasicSet::ProviderPage, "供应商资料");
    click("ProviderEdit");
    // A double click with an invalid index still edits the current staff row, giving the last "修改"
    // entry.
    emit child<QTableView>("DBGridEh2")->doubleClicked({});

    QStringList seen;
    for (const Edit &e : edits)
        seen << QString::number(e.page) + u' ' + e.caption;
    EXPECT_EQ(seen, (QStringList{"2 员工资料/添加", "2 员工资料/添加", "3 客户资料/添加", "4 供应商资料/修改",
                                 "2 员工资料/修改"}));

    // The new staff member's department: the one selected, else the root.
    QStringList departments;
    // Collects the department the window put on each new staff row before the editor returns.
    editorSaves = [&departments](DataSet &rows) { departments << rows.text("FBMNo"); };
    window->openPage(TFM_BasicSet::StaffPage, "员工资料");
    click("StaffAdd");
    clickNode("TreeView5", "0101");
    click("StaffAdd");
    EXPECT_EQ(departments, (QStringList{"01", "0101"}));
}

TEST_P(BasicSetTest, GoodsGoWithTheirEmptyStockRowsOrAreRefused)
{
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    DataSet *goods = window->ADO_GoodS();

    // A3 has 5 in stock, so deletion is refused with no confirmation asked.
    goods->locate("FIncode", "A3"); // stock on hand
    click("GoodsDelete");
    EXPECT_EQ(prompt.texts(), QStringList{"此商品已被引用，不能删除！"});

    prompt.messages.clear();
    goods->locate("FIncode", "A1");
    // The queued false answers the confirmation, so A1 and its stock row stay.
    prompt.answers = {false};
    click("GoodsDelete");
    EXPECT_EQ(prompt.texts(), QStringList{"确认删除此商品吗？"});
    EXPECT_EQ(count("select count(*) from Goods where FIncode='A1'"), 1);

    prompt.messages.clear();
    // With the queued answer used up, this attempt shows one message titled 提示 and deletes A1
    // together with its empty stock row.
    click("GoodsDelete");
    EXPECT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].title, "提示");
    EXPECT_EQ(count("select count(*) from Goods where FIncode='A1'"), 0);
    EXPECT_EQ(count("select count(*) from NowDepot where Fincode='A1'"), 0);
    // Only A3's stock row remains.
    EXPECT_EQ(count("select count(*) from NowDepot"), 1);
    EXPECT_EQ(goodsCodes(), (QStringList{"A3", "W1"}));
    EXPECT_EQ(status(), "符合条件的记录数：2");
}

TEST_P(BasicSetTest, PeopleAndUnitsInUseStay)
{
    struct Case
    {
        int page;
        QString prefix, inUse, free, refusal, question, table;
    };
    const QList<Case> cases = {
        {TFM_BasicSet::StaffPage, "Staff", "002", "001", "此员工已经被引用，不能删除！", "确认删除此员工吗？", "PerMsg"},
        {TFM_BasicSet::ClientPage, "Client", "KH02", "KH01", "此客户已经被引用，不能删除！", "确认删除此客户吗？", "ClientMsg"},
        {TFM_BasicSet::ProviderPage, "Provider", "HS02", "HS01", "此供应商已经被引用，不能删除！", "确认删除此供应商吗？", "ClientMsg"},
    };
    // Indexed by page number; slot 0 is null because the goods page has no case here.
    const DataSet *lists[] = {nullptr, window->ADO_PerMsg(), window->ADO_ClientMsg(), window->ADO_ProviderMsg()};
    for (const Case &c : cases) {
        prompt.messages.clear();
        window->openPage(c.page, "x");
        // The array holds const pointers, while locate needs a mutable list.
        DataSet *rows = const_cast<DataSet *>(lists[c.page]);
        ASSERT_TRUE(rows->locate("FNo", c.inUse));
        click(c.prefix + "Delete");
        ASSERT_TRUE(rows->locate("FNo", c.free));
        click(c.prefix + "Delete");
        // The in-use row yields the refusal; the free row yields the question and, with no queued
        // answer, is deleted.
        EXPECT_EQ(prompt.texts(), (QStringList{c.refusal, c.question})) << c.prefix.toStdString();
        EXPECT_EQ(count("select count(*) from " + c.table + " where FNo=?", {c.inUse}), 1);
        EXPECT_EQ(count("select count(*) from " + c.table + " where FNo=?", {c.free}), 0);
    }
}

TEST_P(BasicSetTest, PickerHandsTheChosenRowToItsCallerAndCloses)
{
    FakeTarget purchase, sales;
    // Targets are registered per caller and kind. They are removed at the end so the window holds
    // no pointers to these stack objects once they go.
    window->pickTargets().add(PickCallers::Purchase, PickKind::Goods, &purchase);
    window->pickTargets().add(PickCallers::Purchase, PickKind::Provider, &purchase);
    window->pickTargets().add(PickCallers::Sales, PickKind::Client, &sales);

    // The purchase page's picker: stock categories only, its goods text as the keyword.
    window->openPicker(PickCallers::Purchase, TFM_BasicSet::GoodsPage, "可");
    // The purchase picker asks for the tree with root type 库存, and the keyword "可" leaves only A1.
    EXPECT_EQ(trees.last(), "ClsMsg/库存");
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(goodsCodes(), QStringList{"A1"});
    QTest::keyClick(child("DBGridEh1"), Qt::Key_Return);
    EXPECT_EQ(purchase.got, QStringList{"goods:A1(可乐)|330ml|瓶|2"});
    EXPECT_FALSE(window->isVisible());
    // Closing after a pick clears the picking caller.
    EXPECT_EQ(window->PickCaller(), "");

    // A caller may keep the window open for another choice; an empty list hands nothing.
    purchase.outcome = PickOutcome::StayOpen;
    window->openPicker(PickCallers::Purchase, TFM_BasicSet::GoodsPage, "none such");
    // The keyword matches nothing, so a double click with no index hands a null row, logged as
    // "goods:none".
    emit child<QTableView>("DBGridEh1")->doubleClicked({});
    EXPECT_EQ(purchase.got.last(), "goods:none");
    EXPECT_TRUE(window->isVisible());
    window->hide();

    window->openPicker(PickCallers::Purchase, TFM_BasicSet::ProviderPage);
    QTest::keyClick(child("DBGridEh4"), Qt::Key_Return);
    // The provider list starts at HS01, the current row that Return picks.
    EXPECT_EQ(purchase.got.last(), "provider:HS01");

    window->openPicker(PickCallers::Sales, TFM_BasicSet::ClientPage);
    child<QLineEdit>("Edit2")->setText("乙客");
    enterIn("Edit2");
    // The keyword "乙客" leaves only KH02, which the double click hands to the sales target.
    emit child<QTableView>("DBGridEh3")->doubleClicked({});
    EXPECT_EQ(sales.got, QStringList{"client:KH02"});
    EXPECT_FALSE(window->isVisible());

    // Without a goods picker for the context the double click edits, and the direct choice
    // of a caller whose own query found one item works without the window.
    window->openPicker(PickCallers::Sales, TFM_BasicSet::GoodsPage);
    // Sales has no goods target, so Return opens the editor instead of picking.
    QTest::keyClick(child("DBGridEh1"), Qt::Key_Return);
    EXPECT_EQ(edits.size(), 1);
    window->hide();
    purchase.outcome = PickOutcome::Close;
    // Picks A3 by code with the window hidden and hands it to the purchase target.
    window->pickGoodsDirectly(PickCallers::Purchase, "A3");
    EXPECT_EQ(purchase.got.last(), "goods:A3(薯片)|||2");

    window->pickTargets().remove(&purchase);
    window->pickTargets().remove(&sales);
}

TEST_P(BasicSetTest, PrintPreviewCarriesTheTitleLinesAndTheList)
{
    // Only the goods list and the alarm list expect this date-and-operator line as their second
    // line.
    const QString dateLine = "打印日期：" + QDate::currentDate().toString("yyyy-MM-dd") + "  制单：王五";
    struct Case
    {
        int page;
        QString button, title, row;
        bool dated;
    };
    Sql::exec(db(), "update Goods set FShangXian=1 where FIncode='A3'");
    const QList<Case> cases = {
        {TFM_BasicSet::GoodsPage, "GoodsPrint", "商品目录", "薯片", true},
        {TFM_BasicSet::StaffPage, "StaffPrint", "员工资料", "张三", false},
        {TFM_BasicSet::ClientPage, "ClientPrint", "客户资料", "甲客户", false},
        {TFM_BasicSet::ProviderPage, "ProviderPrint", "供应商资料", "甲供应商", false},
        {TFM_BasicSet::AlarmPage, "AlarmPrint", "库存报警表", "薯片", true},
    };
    for (const Case &c : cases) {
        printed.clear();
        window->openPage(c.page, c.title);
        click(c.button);
        const QStringList lines = printed.split('\n');
        ASSERT_GE(lines.size(), 3) << c.button.toStdString();
        EXPECT_EQ(lines[0], c.title);
        // The second line must equal the date line exactly when the case is dated.
        EXPECT_EQ(lines[1] == dateLine, c.dated) << lines[1].toStdString();
        EXPECT_TRUE(printed.contains(c.row)) << c.button.toStdString();
    }
    // printed still holds the last preview, the alarm list, which carries the count footer label.
    EXPECT_TRUE(printed.contains("数量："));
}

TEST_P(BasicSetTest, BulkDiscountPanelSetsTheListOrRefusesTheRate)
{
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    // Category 0102 lists A3 only, since A2 is flagged; the bulk change applies to the listed
    // rows.
    clickNode("TreeView1", "0102");
    click("GoodsBulkDiscount");
    auto *rate = child<QLineEdit>("Edit5");
    EXPECT_TRUE(child("Panel14")->isVisible());
    EXPECT_EQ(rate->text(), "");
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), "启用");

    // The rate field drops non-digits, so "1a0x1" becomes "101", which is above 100 and refused
    // with the panel left open.
    QTest::keyClicks(rate, "1a0x1");
    EXPECT_EQ(rate->text(), "101");
    click("BulkDiscountOK");
    EXPECT_EQ(prompt.texts(), QStringList{"折扣率必须为0到100之间的整数！"});
    EXPECT_TRUE(child("Panel14")->isVisible());

    prompt.messages.clear();
    rate->setText("85");
    child<QComboBox>("ComboBox1")->setCurrentText("禁用");
    click("BulkDiscountOK");
    EXPECT_EQ(prompt.texts(), QStringList{"修改成功！"});
    EXPECT_FALSE(child("Panel14")->isVisible());
    EXPECT_EQ(count("select count(*) from Goods where FisZK='禁用' and FZKValue=85"), 1); // A3; A2 is stopped
    // A1, A2 and W1 keep the enabled state and 100.
    EXPECT_EQ(count("select count(*) from Goods where FisZK='启用' and FZKValue=100"), 3);
}

TEST_P(BasicSetTest, AlarmPageFollowsItsRadiosKeywordAndCategories)
{
    addCategory("0103", "酒水");
    addGoods({"C1", "啤酒", "PJ", "0103"});
    // With limits 10 and 2, A3 at 50 is above the range, while A1 at 0 and C1 at 1 are below it.
    setLimits("A1", "10", "2");
    setLimits("A3", "10", "2");
    setLimits("C1", "10", "2");
    Sql::exec(db(), "update NowDepot set FSL=50 where Fincode='A3'");
    addStock("C1", "01", 1);
    window->openPage(TFM_BasicSet::AlarmPage, "库存报警");
    DataSet *alarm = window->ADO_BaoJing();
    EXPECT_EQ(column(*alarm, "FIncode"), (QStringList{"A1", "A3", "C1"}));
    EXPECT_EQ(status(), "符合条件的记录数：3");

    // RadioButton2 keeps goods above their limit, RadioButton3 those below.
    child<QRadioButton>("RadioButton2")->click();
    EXPECT_EQ(column(*alarm, "FIncode"), QStringList{"A3"});
    child<QRadioButton>("RadioButton3")->click();
    EXPECT_EQ(column(*alarm, "FIncode"), (QStringList{"A1", "C1"}));
    child<QLineEdit>("Edit8")->setText("啤");
    enterIn("Edit8");
    EXPECT_EQ(column(*alarm, "FIncode"), QStringList{"C1"});
    // A3 does not match the keyword "啤", so the node click filters by category without that
    // keyword.
    clickNode("TreeView2", "0102");
    EXPECT_EQ(column(*alarm, "FIncode"), QStringList{"A3"});

    // A double click opens the goods item, whose limits the editor keeps.
    editorSaves = [](DataSet &rows) {
        // Raising A3's limit to 100 takes it off the alarm list, so the refreshed list is empty
        // after the edit.
        rows.setValue("FShangXian", 100);
        MasterDataRules::postInTransaction(rows);
    };
    emit child<QTableView>("DBGridEh5")->doubleClicked({});
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits[0].key, "A3");
    // The alarm row opens the goods editor page for that item.
    EXPECT_EQ(edits[0].page, 0);
    EXPECT_TRUE(alarm->isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(BasicSetTest);

// The browser with the real record editor, wired as the back office wires them; what the user
// does in the editor runs inside its modal loop.
class BrowserWithEditorTest : public BasicSetTest
{
protected:
    void SetUp() override
    {
        BasicSetTest::SetUp();
        if (IsSkipped())
            return;
        // The editor shares the data and settings with the browser, and the browser uses the
        // editor's rules context.
        editor = std::make_unique<TFM_BasicSet_Edit>(*data, settings, database().programDir());
        window->setRulesContext(editor->rulesContext());
        window->setRecordEditor([this](DataSet &rows, int page, const QString &caption) {
            // editModally blocks in its own event loop, so the test's actions are queued on a
            // zero-delay timer that fires inside that loop. It runs inEditor, then closes the
            // editor so editModally returns.
            QTimer::singleShot(0, editor.get(), [this] {
                if (inEditor)
                    inEditor();
                editor->close();
            });
            editor->editModally(rows, page, caption);
        });
    }
    void TearDown() override
    {
        // The editor is destroyed before the base fixture tears down the window and data it uses.
        editor.reset();
        BasicSetTest::TearDown();
    }

    template <class W = QLineEdit>
    W *field(const QString &name) const
    {
        return childOf<W>(editor.get(), name);
    }
    // As an input method commits it, Chinese included.
    void type(const QString &name, const QString &text) const
    {
        // Clears the field with select-all and Backspace, then commits the text through an input
        // method event, since key clicks cannot type Chinese.
        QLineEdit *edit = field(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
    }
    void press(const QString &name) const { QTest::mouseClick(field<QPushButton>(name), Qt::LeftButton); }

    std::unique_ptr<TFM_BasicSet_Edit> editor;
    std::function<void()> inEditor;
};

// Under each filter a newly saved item stays listed and current even when it does not match. A
// second save on the same editor updates that row rather than inserting another.
TEST_P(BrowserWithEditorTest, ASavedNewGoodsItemStaysListedAndTakesTheNextEdit)
{
    struct Case
    {
        const char *what;
        std::function<void()> filter;
        QString code;
        QStringList listed;
    };
    const QList<Case> cases = {
        {"a keyword the new item does not match",
         [this] {
             child<QLineEdit>("Edit1")->setText("薯");
             enterIn("Edit1");
         },
         "N1", {"A3", "N1"}},
        {"the category the new item goes into", [this] { clickNode("TreeView1", "0101"); }, "N2", {"A1", "N2"}},
    };
    window->openPage(TFM_BasicSet::GoodsPage, "商品目录");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompt.messages.clear();
        c.filter();
        // Captures c by reference; this holds because click runs the editor synchronously within
        // this iteration.
        inEditor = [&] {
            type("SP_FIncode", c.code);
            type("SP_FName", "新品");
            type("SP_FjName", "XP");
            press("SP_Save");
            type("SP_FLSJ", "9.9"); // the next edit, on the row just saved
            press("SP_Save");
        };
        click("GoodsAdd");

        EXPECT_EQ(prompt.texts(), QStringList({"保存成功！", "保存成功！"}));
        EXPECT_EQ(Sql::scalar(db(), "select FLSJ from Goods where FIncode=?", {c.code}).toString().toDouble(), 9.9);
        // A1, A2, A3 and W1 keep their seeded 3.5; each case's new item holds 9.9, so the count
        // stays 4.
        EXPECT_EQ(count("select count(*) from Goods where FLSJ=3.5"), 4); // the other goods as they were
        EXPECT_EQ(goodsCodes(), c.listed);
        EXPECT_EQ(window->ADO_GoodS()->text("FIncode"), c.code);
    }
}

INSTANTIATE_DB_TEST_SUITE(BrowserWithEditorTest);

} // namespace
