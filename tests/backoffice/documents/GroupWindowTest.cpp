// The goods-combination list in Vantory assembled as main() assembles it: "查看组合" on a row of
// the real current-stock window runs BS_BrowGroup under the operator's real rights.

#include "backoffice/documents/TFM_Group.h"
#include "backoffice/documents/TFM_NowDepot.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/HighlightCurrentRow.h"
#include "tests/backoffice/app/VantoryStart.h"

#include <QApplication>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The combination's goods code holds a quote and the text of a condition that is always true:
// pasted into the query it would list every combination's components, or fail.
const QString QuotedCode = QStringLiteral("Q' or '1'='1");

// Seeds one warehouse, five goods, three stock rows, component lists for two goods and two
// operators, then drives the stock window so that showCombination records what the combination
// list shows into lastShown.
class GroupWindowTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        // When the base set-up has skipped the test, the seeding is left out as well.
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
        Sql::exec(db(), "insert into ClsMsg(FNo,ClsName) values('0101','食品')"); // under the seeded 01 库存商品
        addGoods("T1", "礼盒", "Z9", "大", "", "");
        addGoods("P12", "苹果汁", "Z01", "1L", "烟台", "A-1");
        addGoods("S1", "薯片", "Y01", "100g", "上海", "B-2");
        addGoods("S3", "虾条", "Y03", "AXB", "", "");
        addGoods(QuotedCode, "引号", "Z8", "", "", "");
        // Only these three goods get a stock row, so only they can be made current in the stock
        // window; P12 and S1 appear only as components.
        for (const QString &code : {QStringLiteral("T1"), QStringLiteral("S3"), QuotedCode})
            Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FDJ) values(?,'01',1,1)", {code});
        // T1 has two components, so its footer reads 2 and 2 + 1.5 = 3.5; the quoted code has S3 ×
        // 4 alone, and S3 has no components.
        addComponent("T1", "P12", "2");
        addComponent("T1", "S1", "1.5");
        addComponent(QuotedCode, "S3", "4");
        // Operator 05 holds both rights and reaches the list; 06 holds only the stock right, so
        // the stock window opens but the combination is refused.
        addOperator({"05", "店长甲", "DZ", "clerk", "'当前库存','添加组合'"});
        addOperator({"06", "店员乙", "DY", "clerk", "'当前库存'"});
    }

    void addGoods(const QString &code, const QString &name, const QString &customCode, const QString &spec,
                  const QString &origin, const QString &shelf)
    {
        // The custom code fills both FjName and FzbCode, and every goods item gets the unit 个 and
        // the category 0101.
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FzbCode,FGuGe,FUnit,FLeiBie,FChanDi,FCangWei) "
                        "values(?,?,?,?,?,'个','0101',?,?)",
                  {code, name, customCode, customCode, spec, origin, shelf});
    }
    void addComponent(const QString &group, const QString &code, const QString &quantity)
    {
        Sql::exec(db(), "insert into GroupMsg(FGroupCode,Fincode,FSL) values(?,?,?)", {group, code, quantity});
    }

    // Each value is one way to shut the list, which close() performs.
    enum class Closing { Enter, DoubleClick, Exit };

    // What the combination list showed for `code`, and whether it was gone after `closing`.
    struct Shown
    {
        bool opened = false;
        QString title;
        QStringList rows; // code|name|model|unit|quantity|origin|shelf
        QStringList footer;
        QStringList captions;
        bool gridFocused = false;
        bool highlighted = false;
        bool readOnly = false;
        // Stays -1 when the list never opened.
        int page = -1;
        bool panelsHidden = false;
        bool closed = false;
    };

    // From the current-stock window the action opens, "查看组合" on the row of `code`.
    // A refused action shows nothing: the timers then go with the windows, and `lastShown` with the
    // fixture, never firing into a finished call.
    Shown showCombination(const QString &code, Closing closing = Closing::Exit)
    {
        // Reset so that a refused action returns opened == false rather than the previous call's
        // result.
        lastShown = {};
        // runAction shows the stock window modally, so this timer fires inside its loop. It points
        // the stock at `code`, then queues the inner timer before the click, so that timer runs
        // inside the combination list's own modal loop.
        QTimer::singleShot(0, &backOffice->main(), [this, code, closing] {
            auto *stock = qobject_cast<TFM_NowDepot *>(QApplication::activeModalWidget());
            if (!stock)
                return;
            // All rows are fetched first so that locate can reach a row beyond the first batch.
            stock->ADO_NowDepot()->fetchAll();
            EXPECT_TRUE(stock->ADO_NowDepot()->locate("FIncode", code)) << code.toStdString();
            QTimer::singleShot(0, stock, [this, closing] {
                auto *group = qobject_cast<TFM_Group *>(QApplication::activeModalWidget());
                if (!group)
                    return;
                inspect(*group, lastShown);
                close(*group, closing);
                // Whether the closing way shut the list is judged before the fallback reject,
                // which only ends a loop that would otherwise never return.
                lastShown.closed = !group->isVisible();
                if (!lastShown.closed)
                    group->reject();
            });
            stock->findChild<QPushButton *>("GroupButton")->click();
            // Once the list's loop has ended, the stock window is dismissed so that runAction
            // returns.
            stock->reject();
        });
        // runAction returns only after both modal loops end, and lastShown has been filled by
        // then.
        EXPECT_TRUE(backOffice->main().runAction("A_Depot_NowDepot"));
        return lastShown;
    }

    Shown lastShown;

    static void inspect(TFM_Group &group, Shown &seen)
    {
        seen.opened = true;
        seen.title = group.windowTitle();
        auto *grid = group.findChild<QTableView *>("DBGridEh2");
        DataSet &rows = *group.ADO_Group();
        // Fetched whole so that the model's row count covers every component.
        rows.fetchAll();
        const GridModel &model = group.gridModel();
        for (int r = 0; r < model.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < model.columnCount(); ++c)
                cells << model.data(model.index(r, c)).toString();
            seen.rows << cells.join('|');
        }
        for (int c = 0; c < model.columnCount(); ++c) {
            seen.captions << model.headerData(c, Qt::Horizontal).toString();
            seen.footer << model.footerText(0, c);
        }
        seen.gridFocused = group.focusWidget() == grid;
        seen.highlighted = qobject_cast<HighlightCurrentRow *>(grid->itemDelegate()) != nullptr;
        // An empty list counts as read-only because there is no cell to check; otherwise the first
        // cell must lack ItemIsEditable.
        seen.readOnly = model.rowCount() == 0 || !(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
        // Page 0 of the list's book is the one expected in every test.
        seen.page = group.Book()->currentIndex();
        seen.panelsHidden = group.findChild<QWidget *>("Panel3")->isHidden()
                             && group.findChild<QWidget *>("Panel2")->isHidden();
    }

    static void close(TFM_Group &group, Closing closing)
    {
        auto *grid = group.findChild<QTableView *>("DBGridEh2");
        switch (closing) {
        case Closing::Enter:
            QTest::keyClick(grid, Qt::Key_Return);
            break;
        case Closing::DoubleClick: {
            const QRect cell = grid->visualRect(grid->model()->index(0, 1));
            // On an empty list the index is invalid and so is its rectangle; the clicks then land
            // at (10,10) in the viewport.
            const QPoint at = cell.isValid() ? cell.center() : QPoint(10, 10);
            // A double click arrives after a press and release, as the mouse sends it.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
            break;
        }
        case Closing::Exit:
            group.findChild<QPushButton *>("ExitButton")->click();
            break;
        }
    }
};

// The title joins custom code, number, name and spec, and the footer gives the row count under 编号
// and the quantity sum 3.5 under 数量.
TEST_P(GroupWindowTest, TheCombinationListsItsComponentsUnderTheCallersCaptionWithCountAndSum)
{
    ASSERT_TRUE(start("05", "clerk"));
    prompt.messages.clear();
    const Shown shown = showCombination("T1");
    EXPECT_EQ(prompt.texts(), QStringList());
    ASSERT_TRUE(shown.opened);
    EXPECT_EQ(shown.title, "自编代码:Z9 编号:T1 名称：礼盒 规格型号:大");
    EXPECT_EQ(shown.captions, (QStringList{"编号", "名称", "规格型号", "单位", "数量", "产地", "仓位"}));
    EXPECT_EQ(shown.rows, (QStringList{"P12|苹果汁|1L|个|2|烟台|A-1", "S1|薯片|100g|个|1.5|上海|B-2"}));
    EXPECT_EQ(shown.footer, (QStringList{"品种合计：", "2", "", "", "3.5", "", ""}));
    EXPECT_EQ(shown.page, 0);
    EXPECT_TRUE(shown.panelsHidden);
    EXPECT_TRUE(shown.gridFocused);
    EXPECT_TRUE(shown.highlighted);
    EXPECT_TRUE(shown.readOnly);
    EXPECT_TRUE(shown.closed); // 退  出
}

// Goods without components open an empty list; the quoted code finds its own component alone.
TEST_P(GroupWindowTest, AnyGoodsItemOpensItsOwnComponentsEvenAnEmptyListAndAQuotedCode)
{
    // The administrator runs these cases, so rights play no part.
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    const Shown empty = showCombination("S3");
    ASSERT_TRUE(empty.opened);
    EXPECT_EQ(empty.title, "自编代码:Y03 编号:S3 名称：虾条 规格型号:AXB");
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.footer, (QStringList{"品种合计：", "0", "", "", "0", "", ""}));
    EXPECT_TRUE(empty.closed);

    // The quote must reach the query as data: only the one S3 row with quantity 4 is listed, not
    // T1's components, and no prompt shows.
    const Shown quoted = showCombination(QuotedCode);
    ASSERT_TRUE(quoted.opened);
    EXPECT_EQ(quoted.title, "自编代码:Z8 编号:" + QuotedCode + " 名称：引号 规格型号:");
    EXPECT_EQ(quoted.rows, QStringList{"S3|虾条|AXB|个|4||"});
    EXPECT_EQ(quoted.footer, (QStringList{"品种合计：", "1", "", "", "4", "", ""}));
    EXPECT_EQ(prompt.texts(), QStringList());
}

TEST_P(GroupWindowTest, EnterOrADoubleClickOnTheListClosesIt)
{
    ASSERT_TRUE(start("05", "clerk"));
    prompt.messages.clear();
    // Every case opens a fresh stock window and list; T1 has rows while S3's list is empty, so
    // Enter and the double click are tried on both.
    const struct
    {
        const char *code;
        Closing closing;
    } cases[] = {{"T1", Closing::Enter}, {"T1", Closing::DoubleClick}, {"S3", Closing::Enter}, {"S3", Closing::DoubleClick}};
    for (const auto &c : cases) {
        const Shown shown = showCombination(c.code, c.closing);
        EXPECT_TRUE(shown.opened) << c.code << int(c.closing);
        EXPECT_TRUE(shown.closed) << c.code << int(c.closing);
    }
    EXPECT_EQ(prompt.texts(), QStringList());
}

TEST_P(GroupWindowTest, AnOperatorWithoutTheCombinationRightIsRefused)
{
    ASSERT_TRUE(start("06", "clerk"));
    prompt.messages.clear();
    // Refused, the inner timer finds no list and returns, so lastShown stays as reset.
    const Shown shown = showCombination("T1");
    EXPECT_FALSE(shown.opened);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    // Reaching the action directly by its name is refused in the same way.
    EXPECT_FALSE(backOffice->main().runAction("BS_BrowGroup"));
}

} // namespace

// Runs every test once for each database parameter.
INSTANTIATE_DB_TEST_SUITE(GroupWindowTest);
