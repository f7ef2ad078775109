/*
 * Drives the data dictionary window through its tree, toolbar buttons and grid model. It checks
 * that entries are listed, added, validated, changed and deleted only within the list chosen in
 * the tree. Setup writes one row under another list name before opening the window. rowsOutside
 * snapshots every row outside the chosen list, so a test can prove its work left them unchanged.
 * Buttons are found by object name and clicked, and cells are set through the grid's model as an
 * editor would commit them, while RecordingPrompt captures each message and supplies confirmation
 * answers.
 */
#include "backoffice/masterdata/TFM_DataDictionary.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

class DataDictionaryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // A row under a different list name, so rowsOutside always has something to compare.
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','BM_SPWS','5')");
        window = std::make_unique<TFM_DataDictionary>(db());
        window->show();
        // The grid is looked up by object name, and the helpers below all assume it was found.
        grid = window->findChild<QTableView *>("DBGridEh1");
    }
    void TearDown() override
    {
        window.reset();
        DbTest::TearDown();
    }

    // Selects the one tree node whose text is exactly node at any depth. A missing or repeated
    // name fails the test and returns before anything is selected.
    void choose(const QString &node) const
    {
        auto *tree = window->findChild<QTreeWidget *>("TreeView");
        const QList<QTreeWidgetItem *> found = tree->findItems(node, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found.first());
    }
    void press(const char *name) const
    {
        auto *button = window->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_TRUE(button) << name;
        button->click();
    }
    // Types into a cell of the current row as the grid's editor would.
    bool typeInto(int column, const QString &text) const
    {
        // Uses the DataSet's current row, so the write follows whatever row the toolbar last moved
        // to.
        const int row = window->ADO_DataDictionary()->currentRow();
        return grid->model()->setData(grid->model()->index(row, column), text, Qt::EditRole);
    }
    QString caption(int column) const { return grid->model()->headerData(column, Qt::Horizontal).toString(); }
    // Every row outside the list, to show that work on one list leaves the others alone.
    QStringList rowsOutside(const QString &list) const
    {
        // Ordered by id, so two snapshots compare equal only if no row outside the list was added,
        // removed or changed.
        QSqlQuery query = Sql::exec(db(), "select 名称, 编号, 值 from DataDictionary where 名称<>? order by id", {list});
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString() + u'|' + query.value(1).toString() + u'|' + query.value(2).toString();
        return rows;
    }
    int count(const QString &list) const
    {
        return Sql::scalar(db(), "select count(*) from DataDictionary where 名称=?", {list}).toInt();
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_DataDictionary> window;
    QTableView *grid = nullptr;
};

TEST_P(DataDictionaryTest, StartsEmptyAndShowsOnlyTheChosenList)
{
    DataSet *rows = window->ADO_DataDictionary();
    // Before any node is chosen the list is empty and the captions are the generic 编号 and 值.
    EXPECT_EQ(rows->rowCount(), 0);
    EXPECT_EQ(caption(0), "编号");
    EXPECT_EQ(caption(1), "值");
    EXPECT_FALSE(window->findChild<QToolButton *>("nbInsert")->isEnabled()); // no list to add to yet

    choose("单位");
    EXPECT_EQ(window->DictCategory(), "单位");
    // Choosing 单位 names the value column after the list and shows its six entries, each with 名称
    // set to that list.
    EXPECT_EQ(caption(1), "单位");
    ASSERT_EQ(rows->rowCount(), 6);
    for (int row = 0; row < rows->rowCount(); ++row)
        EXPECT_EQ(rows->text(row, rows->fieldIndex("名称")), "单位");

    choose("数据字典"); // the root keeps the list shown
    EXPECT_EQ(window->DictCategory(), "单位");
    EXPECT_EQ(rows->rowCount(), 6);

    choose("学历");
    EXPECT_EQ(rows->rowCount(), 0);
    // Hiding and showing the window clears the chosen list and restores the generic caption.
    window->hide();
    window->show();
    EXPECT_EQ(window->DictCategory(), "");
    EXPECT_EQ(caption(1), "值");
}

TEST_P(DataDictionaryTest, NewEntriesJoinTheChosenList)
{
    choose("职务");
    const QStringList others = rowsOutside("职务");
    press("nbInsert");
    // Insert fills 名称 with the chosen list, so the typed code and value are all the new row needs.
    EXPECT_EQ(window->ADO_DataDictionary()->text("名称"), "职务");
    ASSERT_TRUE(typeInto(0, "01"));
    ASSERT_TRUE(typeInto(1, "经理"));
    press("nbPost");

    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 名称='职务' and 编号='01'"), "经理");
    EXPECT_EQ(rowsOutside("职务"), others);
}

TEST_P(DataDictionaryTest, EntriesNeedCodeAndText)
{
    struct Case
    {
        QString code;
        QString text;
        QString refusal;
    };
    // Each case is refused with the message for the first empty field, and the code is checked
    // before the text. Blank spaces count as empty, so the last case reports the code.
    const QList<Case> cases = {
        {"", "米", "编号不能为空！"},
        {"  ", "米", "编号不能为空！"},
        {"07", "", "单位不能为空！"},
        {"07", " ", "单位不能为空！"},
        {"", "", "编号不能为空！"},
    };
    choose("单位");
    for (const Case &c : cases) {
        prompt.messages.clear();
        press("nbInsert");
        typeInto(0, c.code);
        typeInto(1, c.text);
        press("nbPost");
        ASSERT_EQ(prompt.messages.size(), 1) << c.code.toStdString() << "/" << c.text.toStdString();
        EXPECT_EQ(prompt.messages[0].kind, "error");
        EXPECT_EQ(prompt.messages[0].text, c.refusal);
        EXPECT_EQ(window->ADO_DataDictionary()->state(), DataSet::State::Insert); // still there to correct
        // Cancel discards the refused insert so the next case starts from browsing. The final
        // count of six shows none was stored.
        press("nbCancel");
    }
    EXPECT_EQ(count("单位"), 6);
}

TEST_P(DataDictionaryTest, ChangesAndDeletesStayInTheChosenList)
{
    choose("单位");
    const QStringList others = rowsOutside("单位");
    // The current row after choosing (code 01) is edited and posted. Then the next row (02) is
    // deleted, once prompt.answers has supplied the yes to the confirmation.
    ASSERT_TRUE(typeInto(1, "只"));
    press("nbPost");
    press("nbNext");
    prompt.answers = {true};
    press("nbDelete");

    EXPECT_EQ(prompt.messages.size(), 1); // the delete was confirmed
    EXPECT_EQ(count("单位"), 5);
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 名称='单位' and 编号='01'"), "只");
    EXPECT_TRUE(Sql::scalar(db(), "select id from DataDictionary where 名称='单位' and 编号='02'").isNull());
    EXPECT_EQ(rowsOutside("单位"), others);
}

// The window opens big enough for a list of a dozen entries: both columns and every row show
// without a scroll bar.
TEST_P(DataDictionaryTest, ListShowsWholeWithoutScrolling)
{
    // Tops 单位 up to twelve entries, numbering the added codes from the current count. With six
    // entries already, it adds U6 to U11.
    for (int i = count("单位"); i < 12; ++i)
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('单位',?,?)",
                  {QStringLiteral("U%1").arg(i), QStringLiteral("单位%1").arg(i)});
    choose("单位");
    // Lets pending show and layout events run, so scroll bar visibility and header lengths reflect
    // the filled grid.
    QApplication::processEvents();
    ASSERT_EQ(grid->model()->rowCount(), count("单位"));
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    // Header lengths are checked against the viewport as well, since a hidden scroll bar alone
    // does not prove that nothing is cut off.
    EXPECT_LE(grid->horizontalHeader()->length(), grid->viewport()->width());
    EXPECT_LE(grid->verticalHeader()->length(), grid->viewport()->height());
}

INSTANTIATE_DB_TEST_SUITE(DataDictionaryTest);

} // namespace
