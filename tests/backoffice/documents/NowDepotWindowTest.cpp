// The current-stock window driven offscreen: its own list in query mode, the document pages'
// list in picker mode, real rights and settings.

#include "NowDepotFixture.h"

#include "common/db/GridModel.h"
#include "common/db/SqlDates.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/KeyedComboBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>

namespace {

// Helpers that find the window's widgets by object name and drive them as a user would; each
// lookup goes through child(), which records a test failure naming the widget when it is missing
// and then returns null.
class NowDepotWindowTest : public NowDepotTest
{
protected:
    QTableView *grid() const { return child<QTableView>("DBGridEh1"); }
    KeyedComboBox *warehouses() const { return child<KeyedComboBox>("ComboBox1"); }
    void pressEnter(QWidget *widget) const { QTest::keyClick(widget, Qt::Key_Return); }
    // Only the named edit changes before QueryButton is clicked, so the query runs with every
    // other filter edit as it already stands; tests clear the edits they set for that reason.
    void query(const QString &edit, const QString &text) const
    {
        auto *e = child<QLineEdit>(edit);
        e->setText(text);
        child<QPushButton>("QueryButton")->click();
    }
    // Reads the horizontal header of each model column in order, so a column hidden by a setting
    // drops out of the list.
    QStringList captions() const
    {
        QStringList texts;
        for (int c = 0; c < grid()->model()->columnCount(); ++c)
            texts << grid()->model()->headerData(c, Qt::Horizontal).toString();
        return texts;
    }
    QStringList treeRoots() const
    {
        auto *tree = child<QTreeWidget>("TreeView1");
        QStringList roots;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            roots << tree->topLevelItem(i)->text(0);
        return roots;
    }
    // The trailing space keeps a root code from matching its children: "01 " matches "01 库存商品" but
    // not "0101 饮料", which starts with "01" alone.
    void clickCategory(const QString &code) const
    {
        auto *tree = child<QTreeWidget>("TreeView1");
        const QList<QTreeWidgetItem *> found = tree->findItems(code + ' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        // An ASSERT here returns from this helper only; the calling test goes on.
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        tree->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, so the signal is emitted by hand to reach the
        // window's category filter.
        emit tree->itemClicked(found.first(), 0);
    }
    // Moves the data set's cursor to the first row with this code, then presses Enter on the grid;
    // in picker mode that hands the row over, in query mode it does nothing.
    void pickRow(const QString &code) const
    {
        window->ADO_NowDepot()->locate("FIncode", code);
        pressEnter(grid());
    }
    void showQuery() { window->showQuery("当前库存查询"); }
};

TEST_P(NowDepotWindowTest, TheQueryListsEveryPermittedWarehouseWithItsColumnsAndFooters)
{
    QStringList items, rows, roots;
    QString title, chosen, footerCount, footerSum, footerLabels;
    bool comboEnabled = false;
    // The window is modal, so everything is read inside the timer callback and checked only after
    // whileShown returns.
    whileShown([this] { showQuery(); }, [&] {
        title = window->windowTitle();
        items = QStringList();
        for (int i = 0; i < warehouses()->count(); ++i)
            items << warehouses()->itemText(i);
        chosen = warehouses()->currentText();
        comboEnabled = warehouses()->isEnabled();
        rows = listed();
        roots = treeRoots();
        // Footer row 0 holds the labels in columns 0 and 2, the row count in column 1 and the
        // quantity sum under FSL: 10+0+5+7+3+2 = 27 over the six stock rows.
        auto *model = qobject_cast<GridModel *>(grid()->model());
        footerLabels = model->footerText(0, 0) + '|' + model->footerText(0, 2);
        footerCount = model->footerText(0, 1);
        footerSum = model->footerText(0, model->columnOf("FSL"));
    });
    EXPECT_EQ(window->objectName(), "FM_NowDepot");
    EXPECT_EQ(title, "当前库存查询");
    // The warehouses come in DepotMsg order with 全部仓库 added last, and that last item is the one
    // chosen.
    EXPECT_EQ(items, (QStringList{"总仓", "分仓", "三仓", "全部仓库"}));
    EXPECT_EQ(chosen, "全部仓库");
    EXPECT_TRUE(comboEnabled);
    EXPECT_EQ(rows, (QStringList{"12Q@01", "P12@01", "P12@02", "S1@02", "S2@01", "S3@03"}));
    // The services root 02 is left out of the query's tree, and W1, having no stock row, is left
    // out of the list.
    EXPECT_EQ(roots, QStringList{"01 库存商品"}); // stock categories only
    EXPECT_EQ(footerLabels, "种类合计|库存合计：");
    EXPECT_EQ(footerCount, "6");
    EXPECT_EQ(footerSum, "27");
    EXPECT_EQ(captions(), (QStringList{"编号", "商品名称", "规格型号", "产地", "单位", "库存", "零售价", "成本价", "仓位", "仓库", "备注"}));
    EXPECT_TRUE(qobject_cast<HighlightCurrentRow *>(grid()->itemDelegate()));

    // The setting is read each time the window shows, so the second showing drops the cost column.
    settings.setText("CG_KCXSJinJia", "否");
    whileShown([this] { showQuery(); }, [] {});
    EXPECT_FALSE(captions().contains("成本价"));
}

// The code matches at its end; name, mnemonic and model anywhere; the bar code whole. Short
// keywords and those of three characters or more (found through the trigram table on SQLite)
// alike. What is typed matches literally, "%" and "_" included, without regard to ASCII letter case.
TEST_P(NowDepotWindowTest, TheKeywordFindsCodesByTheirEndAndTextsAnywhere)
{
    struct Case
    {
        const char *keyword;
        QStringList rows;
    };
    // Traces: "12" lists P12 by its code's end and S3 by its whole bar code 12, but not 12Q; "1"
    // lists S1 by its code and P12 by its model 1L; "q" finds 12Q's Q regardless of case; the
    // spaces around " pgz " are ignored; "50%" and "a_b" match literally, so S2's "50装" and S3's
    // "AXB" stay out.
    const Case cases[] = {
        {"12", {"P12@01", "P12@02", "S3@03"}}, // P12 ends with it; S3's bar code is it; 12Q only starts with it
        {"q", {"12Q@01"}},
        {"1", {"P12@01", "P12@02", "S1@02"}}, // S1 by its code, P12 by its model 1L
        {"汁", {"12Q@01", "P12@01", "P12@02"}},
        {" pgz ", {"P12@01", "P12@02"}},
        {"6902", {"12Q@01"}},
        {"690", {}}, // a bar code is found whole only
        {"50%", {"S1@02"}},
        {"a_b", {"S2@01"}},
        {"苹果汁", {"P12@01", "P12@02"}},
        {"12Q", {"12Q@01"}},
        {"橙\"汁", {}}, // a quote is a character like any other
        {"lsj", {}},
        {"", {"12Q@01", "P12@01", "P12@02", "S1@02", "S2@01", "S3@03"}},
    };
    whileShown([this] { showQuery(); }, [&] {
        // Enter in the keyword edit runs the query on its own, without QueryButton.
        for (const Case &c : cases) {
            auto *keyword = child<QLineEdit>("Edit1");
            keyword->setText(QString::fromUtf8(c.keyword));
            pressEnter(keyword);
            EXPECT_EQ(listed(), c.rows) << c.keyword;
        }
    });
}

// Zero stock by the setting, the warehouse box, the operator's warehouses, the custom code's
// start, the model (规格型号) and a clicked category narrow the list in turn.
TEST_P(NowDepotWindowTest, TheFiltersNarrowTheListInTurn)
{
    // Hiding zero stock drops only P12@02, whose quantity is 0.
    settings.setText("CG_KuCunXianShi", "不显示为0库存");
    whileShown([this] { showQuery(); }, [&] {
        EXPECT_EQ(listed(), (QStringList{"12Q@01", "P12@01", "S1@02", "S2@01", "S3@03"}));
        // The box is set by warehouse key, not by its shown text.
        warehouses()->setCurrentKey("01");
        child<QPushButton>("QueryButton")->click();
        EXPECT_EQ(listed(), (QStringList{"12Q@01", "P12@01", "S2@01"}));
        // Edit6 matches the start of the custom code regardless of case: "z0" keeps Z01 and Z02
        // and drops the Y codes.
        query("Edit6", "z0");
        EXPECT_EQ(listed(), (QStringList{"12Q@01", "P12@01"}));
        // Edit7 matches the model: "2l" keeps only 12Q's 2L.
        query("Edit7", "2l");
        EXPECT_EQ(listed(), QStringList{"12Q@01"});
        child<QLineEdit>("Edit6")->clear();
        child<QLineEdit>("Edit7")->clear();
        // The edits are cleared first so that only the warehouse and the category narrow the list:
        // snacks in 总仓 leave S2 alone.
        clickCategory("0102");
        EXPECT_EQ(listed(), QStringList{"S2@01"});
        child<QPushButton>("QueryButton")->click(); // the category held for its click alone
        EXPECT_EQ(listed(), (QStringList{"12Q@01", "P12@01", "S2@01"}));
        // "%" is matched as a character, and no model holds one.
        query("Edit7", "%");
        EXPECT_EQ(listed(), QStringList());
        // The window object is reused across showings, so the next whileShown would otherwise
        // start with this "%" still in the model edit.
        child<QLineEdit>("Edit7")->clear(); // the filter edits stay as typed for the next query
    });

    settings.setText("CG_KuCunXianShi", "显示为0库存");
    // The rights are a quoted list of warehouse codes; 分仓 then drops from the box and P12@02 and
    // S1@02 from the list, with zero stock shown again.
    session.CurDepotRights = "'01','03'";
    QStringList items;
    whileShown([this] { showQuery(); }, [&] {
        for (int i = 0; i < warehouses()->count(); ++i)
            items << warehouses()->itemText(i);
        EXPECT_EQ(listed(), (QStringList{"12Q@01", "P12@01", "S2@01", "S3@03"}));
    });
    EXPECT_EQ(items, (QStringList{"总仓", "三仓", "全部仓库"}));

    // Empty warehouse rights list no row at all, unlike 完全权限.
    session.CurDepotRights = "";
    whileShown([this] { showQuery(); }, [&] { EXPECT_EQ(listed(), QStringList()); });
}

// The items the sales list offers without stock stand under the warehouse "#", which neither the
// warehouse nor the rights filter hides.
TEST_P(NowDepotWindowTest, RowsOfTheWarehouseHashPassTheWarehouseAndRightsFilters)
{
    // With rights to 02 only, the sales picker for 01 still lists W1 under "#", while no 01 row
    // passes the rights.
    session.CurDepotRights = "'02'";
    whileShown([this] { window->pickFor(NowDepotCallers::Sales, "02", {}); },
               [&] { EXPECT_EQ(listed(), (QStringList{"P12@02", "S1@02", "W1@#"})); });
    whileShown([this] { window->pickFor(NowDepotCallers::Sales, "01", {}); },
               [&] { EXPECT_EQ(listed(), QStringList{"W1@#"}); });
    // The other-issue picker lists no "#" rows, though it offers every category.
    whileShown([this] { window->pickFor(NowDepotCallers::OtherIssue, "02", {}); },
               [&] { EXPECT_EQ(listed(), (QStringList{"P12@02", "S1@02"})); });
}

TEST_P(NowDepotWindowTest, ADoubleClickInQueryModeDoesNothing)
{
    whileShown([this] { showQuery(); }, [&] {
        pickRow("P12");
        // Neither Enter nor a double click hands anything over in query mode, so the window stays
        // open for whileShown to close.
        emit grid()->doubleClicked(grid()->model()->index(0, 0));
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(page.picked.isEmpty());
}

// Each page's picker lists the page's warehouse and hands over the row chosen; only the sales
// page is given a price. The window closes and forgets its caller.
TEST_P(NowDepotWindowTest, EachCallerIsHandedTheChosenStockRow)
{
    // The row id is read from the database to check that the pick carries the id of the exact
    // NowDepot row.
    const QString rowId = Sql::scalar(db(), "select id from NowDepot where Fincode='P12' and DepotNo='01'").toString();
    for (const QString &caller : {NowDepotCallers::Sales, NowDepotCallers::Transfer, NowDepotCallers::Stocktake,
                                  NowDepotCallers::PriceAdjustment, NowDepotCallers::OtherIssue}) {
        SCOPED_TRACE(caller.toStdString());
        page.picked.clear();
        // Text left in the keyword edit must be cleared by pickFor; the page's keyword "汁" still
        // filters the rows without being written into that edit.
        child<QLineEdit>("Edit1")->setText("left from before");
        QString box, callerShown;
        bool boxEnabled = true;
        QStringList rows;
        whileShown([&] { window->pickFor(caller, "01", "汁"); }, [&] {
            box = warehouses()->currentText();
            boxEnabled = warehouses()->isEnabled();
            callerShown = window->NowDepotCaller();
            rows = listed();
            EXPECT_TRUE(child<QLineEdit>("Edit1")->text().isEmpty());
            EXPECT_TRUE(window->isMaximized());
            pickRow("P12");
        });
        EXPECT_EQ(callerShown, caller);
        // The box is fixed on the page's warehouse and disabled, so the picker never lists another
        // warehouse.
        EXPECT_EQ(box, "总仓");
        EXPECT_FALSE(boxEnabled);
        EXPECT_EQ(rows, (QStringList{"12Q@01", "P12@01"}));
        // A pick closes the window and clears its caller and maximized state, as the checks after
        // it show.
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(window->NowDepotCaller().isEmpty());
        EXPECT_FALSE(window->isMaximized());
        ASSERT_EQ(page.picked.size(), 1);
        const PickedStock &s = page.picked.first();
        EXPECT_EQ(s.codeAndName(), "P12(苹果汁)");
        EXPECT_EQ(s.spec, "1L");
        EXPECT_EQ(s.unit, "个");
        EXPECT_EQ(s.category, "0101");
        EXPECT_EQ(s.warehouse, "01");
        EXPECT_EQ(s.stockRowId, rowId);
        // Quantity 10 and unit cost 3.1 come from the NowDepot row, cost 3 from the goods' FJQJ
        // and the sale price 5 from its retail price FLSJ.
        EXPECT_EQ(s.quantity, Decimal(10));
        EXPECT_EQ(s.unitCost.toString(), "3.1");
        EXPECT_EQ(s.cost, Decimal(3));
        EXPECT_EQ(s.salePrice.has_value(), caller == NowDepotCallers::Sales);
        if (s.salePrice) {
            EXPECT_EQ(*s.salePrice, Decimal(5));
        }
    }
}

// Sales and other issues offer every category and start in the custom-code edit when the page
// gave no text; the stock pages offer stock categories and start in the grid.
TEST_P(NowDepotWindowTest, ThePickerOffersTheCallersCategoriesAndFocus)
{
    struct Case
    {
        QString caller;
        const char *keyword;
        QStringList roots;
        const char *focused;
    };
    // The focus rule: an empty page text sends sales and other issues to the custom-code edit; any
    // text, or any stock page, sends focus to the grid.
    const Case cases[] = {
        {NowDepotCallers::Sales, "", {"01 库存商品", "02 服务项目"}, "Edit6"},
        {NowDepotCallers::Sales, "汁", {"01 库存商品", "02 服务项目"}, "DBGridEh1"},
        {NowDepotCallers::OtherIssue, "", {"01 库存商品", "02 服务项目"}, "Edit6"},
        {NowDepotCallers::Transfer, "", {"01 库存商品"}, "DBGridEh1"},
        {NowDepotCallers::Stocktake, "", {"01 库存商品"}, "DBGridEh1"},
        {NowDepotCallers::PriceAdjustment, "", {"01 库存商品"}, "DBGridEh1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caller.toStdString() + "/" + c.keyword);
        QStringList roots;
        QString focused;
        whileShown([&] { window->pickFor(c.caller, "01", QString::fromUtf8(c.keyword)); }, [&] {
            roots = treeRoots();
            // focusWidget can be null when nothing inside the window holds focus.
            focused = window->focusWidget() ? window->focusWidget()->objectName() : QString();
        });
        EXPECT_EQ(roots, c.roots);
        EXPECT_EQ(focused, c.focused);
    }
}

// A column title orders the list shown, the page's list in picker mode included.
TEST_P(NowDepotWindowTest, AColumnTitleOrdersTheListShown)
{
    QStringList ascending, descending;
    whileShown([this] { window->pickFor(NowDepotCallers::Transfer, "01", "汁"); }, [&] {
        // Sorting through the grid's model reorders the data set itself, which is read back row by
        // row: 12Q has 5 in 总仓 and P12 has 10.
        const int quantity = qobject_cast<GridModel *>(grid()->model())->columnOf("FSL");
        const auto codes = [this] {
            DataSet &rows = *window->ADO_NowDepot();
            QStringList result;
            for (int row = 0; row < rows.rowCount(); ++row)
                result << rows.text(row, rows.fieldIndex("FIncode"));
            return result;
        };
        grid()->model()->sort(quantity, Qt::AscendingOrder);
        ascending = codes();
        grid()->model()->sort(quantity, Qt::DescendingOrder);
        descending = codes();
    });
    EXPECT_EQ(ascending, (QStringList{"12Q", "P12"}));
    EXPECT_EQ(descending, (QStringList{"P12", "12Q"}));
}

TEST_P(NowDepotWindowTest, AnEmptyListKeepsThePickerOpen)
{
    whileShown([this] { window->pickFor(NowDepotCallers::Transfer, "01", "无此商品"); }, [&] {
        EXPECT_TRUE(window->ADO_NowDepot()->isEmpty());
        // Enter on an empty list hands nothing over and leaves the picker open; only the reject in
        // whileShown closes it and clears the caller.
        pressEnter(grid());
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(page.picked.isEmpty());
    EXPECT_TRUE(window->NowDepotCaller().isEmpty());
}

// A page whose own list holds exactly one row takes it without the window.
TEST_P(NowDepotWindowTest, APickDirectlyTakesTheOnlyRowFound)
{
    struct Case
    {
        const char *keyword;
        QString warehouse;
        TFM_NowDepot::DirectPick result;
        const char *picked;
    };
    // Traces: "6902" in 01 finds only 12Q; "汁" in 01 finds 12Q and P12, so nothing is handed over;
    // in 02 only P12@02 is left, whose quantity 0 still counts as a row; "6902" in 02 finds
    // nothing.
    const Case cases[] = {
        {"6902", "01", TFM_NowDepot::DirectPick::Picked, "12Q"},
        {"汁", "01", TFM_NowDepot::DirectPick::SeveralRows, nullptr},
        {"汁", "02", TFM_NowDepot::DirectPick::Picked, "P12"},
        {"6902", "02", TFM_NowDepot::DirectPick::NoRows, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        page.picked.clear();
        EXPECT_EQ(window->pickDirectly(NowDepotCallers::Transfer, c.warehouse, QString::fromUtf8(c.keyword)), c.result);
        // pickDirectly never shows the window, whatever it finds, and leaves no caller behind.
        EXPECT_FALSE(window->isVisible());
        EXPECT_TRUE(window->NowDepotCaller().isEmpty());
        ASSERT_EQ(page.picked.size(), c.picked ? 1 : 0);
        if (c.picked) {
            EXPECT_EQ(page.picked.first().code, c.picked);
        }
    }
}

TEST_P(NowDepotWindowTest, ASalesPickOfAnItemWithoutStockGetsItsRetailPrice)
{
    page.picked.clear();
    // W1 has no stock row, so the sales pick finds it under "#" by its name, with no row id, zero
    // quantity and its retail price 30.
    EXPECT_EQ(window->pickDirectly(NowDepotCallers::Sales, "01", "洗车"), TFM_NowDepot::DirectPick::Picked);
    ASSERT_EQ(page.picked.size(), 1);
    const PickedStock &s = page.picked.first();
    EXPECT_EQ(s.code, "W1");
    EXPECT_EQ(s.warehouse, "#");
    EXPECT_TRUE(s.stockRowId.isEmpty());
    EXPECT_TRUE(s.quantity.isZero());
    EXPECT_EQ(s.salePrice, std::optional<Decimal>(Decimal(30)));
}

// The detail lists ask for their own right before anything else; each button hands the chosen
// goods item over and runs the list's main-window action.
TEST_P(NowDepotWindowTest, TheDetailButtonsNeedTheirRightAndHandOverTheGoods)
{
    QList<MovementDetailPreset> presets;
    window->setMovementDetailPreset([&](const MovementDetailPreset &p) { presets << p; });
    // Only the window's own right is held, so both detail buttons show the refusal and neither
    // preset nor action runs.
    session.CurModRights = "'当前库存'";
    whileShown([this] { showQuery(); }, [&] {
        child<QPushButton>("PurchaseDetailButton")->click();
        child<QPushButton>("SalesDetailButton")->click();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{"您无此模块操作权限！", "您无此模块操作权限！"}));
    EXPECT_TRUE(presets.isEmpty());
    EXPECT_TRUE(actionsRun.isEmpty());

    prompt.messages.clear();
    session.CurModRights = "'当前库存','采购明细表','销售明细表'";
    whileShown([this] { showQuery(); }, [&] {
        window->ADO_NowDepot()->locate("FIncode", "S1");
        child<QPushButton>("PurchaseDetailButton")->click();
        child<QPushButton>("SalesDetailButton")->click();
        query("Edit1", "无此商品");
        // With no row in the list the button shows no prompt and adds no preset.
        child<QPushButton>("PurchaseDetailButton")->click(); // an empty list: nothing
    });
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_EQ(actionsRun, (QStringList{"A_CGGoDepotMX", "A_XS_OutDepotMX"}));
    ASSERT_EQ(presets.size(), 2);
    // Each preset covers the year before the server date: from is today less 365 days, to is
    // today.
    const QDate today = SqlDates::toDate(data->ServerDate());
    for (const MovementDetailPreset &p : presets) {
        EXPECT_EQ(p.goodsCode, "S1");
        EXPECT_EQ(p.to, today);
        EXPECT_EQ(p.from, today.addDays(-365));
    }
    EXPECT_EQ(presets[0].action, "A_CGGoDepotMX");
    EXPECT_EQ(presets[1].action, "A_XS_OutDepotMX");
}

// A list whose window is not part of the program: its button says so, after the right test.
TEST_P(NowDepotWindowTest, ButtonsOfListsThatAreNotThereSaySo)
{
    QStringList asked;
    // The check refuses every action, so any button that passes its right test ends in the "not
    // provided" message.
    window->setActionCheck([&](const QString &action) {
        asked << action;
        return false;
    });
    QList<MovementDetailPreset> presets;
    window->setMovementDetailPreset([&](const MovementDetailPreset &p) { presets << p; });
    session.CurModRights = "'当前库存','销售明细表'";
    whileShown([this] { showQuery(); }, [&] {
        window->ADO_NowDepot()->locate("FIncode", "S1");
        child<QPushButton>("PurchaseDetailButton")->click();
        child<QPushButton>("SalesDetailButton")->click();
        child<QPushButton>("GroupButton")->click();
    });
    // The purchase button fails its right test before the check is asked, so only the sales and
    // group actions reach it, in click order.
    EXPECT_EQ(prompt.texts(), (QStringList{"您无此模块操作权限！", "销售明细表尚未提供。", "商品组合尚未提供。"}));
    EXPECT_EQ(asked, (QStringList{"A_XS_OutDepotMX", "BS_BrowGroup"}));
    EXPECT_TRUE(presets.isEmpty());
    EXPECT_TRUE(actionsRun.isEmpty());
}

TEST_P(NowDepotWindowTest, TheCombinationButtonNeedsARow)
{
    QList<GroupPreset> presets;
    window->setGroupPreset([&](const GroupPreset &p) { presets << p; });
    whileShown([this] { showQuery(); }, [&] {
        // On an empty list the group button prompts and runs nothing; after "S2" lists one row it
        // runs BS_BrowGroup once.
        query("Edit1", "无此商品");
        child<QPushButton>("GroupButton")->click();
        query("Edit1", "S2");
        child<QPushButton>("GroupButton")->click();
    });
    EXPECT_EQ(prompt.texts(), QStringList{"组合主数据为空！"});
    EXPECT_EQ(actionsRun, QStringList{"BS_BrowGroup"});
    ASSERT_EQ(presets.size(), 1);
    EXPECT_EQ(presets[0].goodsCode, "S2");
    // The caption joins custom code, code, name and model; the name label ends in a full-width
    // colon, the others in ASCII ones.
    EXPECT_EQ(presets[0].caption, "自编代码:Y02 编号:S2 名称：薯片50装 规格型号:A_B");
}

TEST_P(NowDepotWindowTest, ThePrintShowsTheListUnderItsTitleAndTheTreeHides)
{
    QString printed;
    // The preview runner receives the built document instead of showing it, so its plain text can
    // be checked.
    window->setPreviewRunner([&](QTextDocument &document) { printed = document.toPlainText(); });
    QString toggled;
    bool treeHidden = false;
    whileShown([this] { showQuery(); }, [&] {
        query("Edit1", "汁");
        child<QPushButton>("PrintButton")->click();
        child<QPushButton>("TreeToggle")->click();
        toggled = child<QPushButton>("TreeToggle")->text();
        treeHidden = child<QTreeWidget>("TreeView1")->isHidden();
    });
    const QStringList lines = printed.split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "当前库存表");
    // The second line carries the print time to the second and the session's operator name.
    const QRegularExpression dateLine("^打印日期：\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d  制单：张三$");
    EXPECT_TRUE(dateLine.match(lines[1]).hasMatch()) << lines[1].toStdString();
    EXPECT_TRUE(printed.contains("苹果汁"));
    EXPECT_TRUE(printed.contains("橙汁"));
    // Only the rows of the current query are printed: "汁" leaves out both 薯片 items.
    EXPECT_FALSE(printed.contains("薯片"));
    EXPECT_EQ(toggled, "显示分类");
    EXPECT_TRUE(treeHidden);
}

} // namespace

// Instantiates the parameterized suite, so every TEST_P above runs once for each parameter the
// macro supplies.
INSTANTIATE_DB_TEST_SUITE(NowDepotWindowTest);
