#include "GoodsGridTest.h"
#include "WholeRepaint.h"

#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "tests/support/RecordingPrompt.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <utility>

namespace {

class DataGridTest : public GoodsGridTest
{
protected:
    // Goods 004 and on until the table holds this many, and the list shows them all.
    void addGoods(int upTo)
    {
        for (int n = 4; n <= upTo; ++n)
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values(?, 'x', 'x', '01', 1)",
                      {QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'))});
        dataSet->refresh();
    }

    // Where a column starts on the grid widget, for the view and for the footer alike.
    static int columnLeft(const DataGrid &grid, const QTableView *view, int column)
    {
        return view->viewport()->mapTo(&grid, QPoint(view->columnViewportPosition(column), 0)).x();
    }

    // Clicks the middle of the column's caption once the header is laid out, as a user would.
    static void clickHeader(QHeaderView *header, int column)
    {
        QApplication::processEvents();
        const QPoint middle(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                            header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle);
    }

    static QStringList columnTexts(const QAbstractItemModel *model, int column)
    {
        QStringList texts;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->index(row, column).data().toString();
        return texts;
    }
};

TEST_P(DataGridTest, CurrentRowFollowsTheDataSetBothWays)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    QTableView *view = grid.findChild<QTableView *>(QStringLiteral("DBGridEh1"));
    ASSERT_EQ(view, grid.view());
    EXPECT_EQ(view->currentIndex().row(), 0);

    dataSet->setCurrentRow(2);
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 1);

    view->setCurrentIndex(model->index(1, 1));
    EXPECT_EQ(dataSet->currentRow(), 1);
    EXPECT_EQ(dataSet->text("FIncode"), "002");
}

// Moving to another row posts the edited one; when another workstation's lock makes that fail,
// the user is told and the grid stays on the edited row, nothing lost.
TEST_P(DataGridTest, APostThatMeetsALockWhenMovingIsToldAndTheEditStays)
{
    RecordingPrompt prompt;
    dataSet->setSql("select id, FIncode, FName, FLSJ from Goods order by FIncode");
    dataSet->setUpdateTable("Goods");
    dataSet->open();
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    grid.show();
    dataSet->setValue("FName", "changed");

    QSqlDatabase other = database().openAnother(QStringLiteral("lock-holder"));
    Sql::run(other, SqlDialect::of(other).beginStatement());
    Sql::exec(other, "update Goods set FLSJ=1 where FIncode='001'");
    Sql::run(db(), database().engine() == SqlDialect::Engine::Postgres ? "set lock_timeout = 200" : "pragma busy_timeout = 200");
    grid.view()->setCurrentIndex(model->index(2, 0));

    EXPECT_EQ(prompt.texts(), QStringList{ErrorGuard::BusyMessage});
    EXPECT_EQ(dataSet->currentRow(), 0);
    EXPECT_TRUE(dataSet->isEditing());
    EXPECT_EQ(grid.view()->currentIndex().row(), 0);

    Sql::run(other, "rollback");
    grid.view()->setCurrentIndex(model->index(2, 0));
    EXPECT_EQ(dataSet->currentRow(), 2);
    EXPECT_EQ(Sql::scalar(db(), "select FName from Goods where FIncode='001'").toString(), "changed");
}

TEST_P(DataGridTest, AppendedAndCancelledRowsMoveOnlyTheView)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    dataSet->setUpdateTable("Goods");
    ASSERT_TRUE(dataSet->append());
    EXPECT_EQ(grid.view()->currentIndex().row(), 3);

    // The view moves off the cancelled row by itself; that must not post it.
    dataSet->cancel();
    EXPECT_EQ(dataSet->state(), DataSet::State::Browse);
    EXPECT_EQ(dataSet->rowCount(), 3);
    EXPECT_EQ(grid.view()->currentIndex().row(), dataSet->currentRow());
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from Goods").toInt(), 3);
}

// The grid repaints only what a change touched (a row appended at the end repaints that row, a
// new selection the captions whose look it changed): after every step what is on screen is what
// a whole repaint shows, also when the rows scroll (by pixels or by rows), are edited, removed,
// sorted and selected.
TEST_P(DataGridTest, WhatIsOnScreenIsWhatAWholeRepaintShows)
{
    dataSet->setSql("select id, FIncode, FName, FjName, FLeiBie, FLSJ from Goods order by FIncode");
    dataSet->setUpdateTable("Goods");
    int code = 100;
    const auto appendGoods = [this, &code] {
        ASSERT_TRUE(dataSet->append());
        dataSet->setValue("FIncode", QString::number(++code));
        dataSet->setValue("FName", QStringLiteral("新商品%1").arg(code));
        dataSet->setValue("FjName", QStringLiteral("X%1").arg(code));
        dataSet->setValue("FLeiBie", "01");
        dataSet->setValue("FLSJ", QVariant::fromValue(Decimal(code)));
        ASSERT_TRUE(dataSet->post());
    };
    for (const auto mode : {QAbstractItemView::ScrollPerPixel, QAbstractItemView::ScrollPerItem}) {
        SCOPED_TRACE(mode == QAbstractItemView::ScrollPerPixel ? "scrolling by pixels" : "scrolling by rows");
        dataSet->open();
        DataGrid grid(QStringLiteral("DBGridEh1"), model);
        grid.view()->setVerticalScrollMode(mode);
        grid.resize(320, 150); // a few rows: appending soon scrolls
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const auto screenShowsWholeRepaint = [&grid] {
            QApplication::processEvents();
            return ::screenShowsWholeRepaint(grid);
        };
        ASSERT_TRUE(screenShowsWholeRepaint());

        for (int n = 0; n < 8; ++n) {
            appendGoods();
            ASSERT_TRUE(screenShowsWholeRepaint()) << "after appending row " << n;
        }
        ASSERT_GT(grid.view()->verticalScrollBar()->value(), 0) << "the rows have scrolled";

        const std::vector<std::pair<const char *, std::function<void()>>> steps = {
            {"a row edited", [&] { dataSet->setCurrentRow(dataSet->rowCount() - 2);
                                   dataSet->setValue("FName", QStringLiteral("改名"));
                                   dataSet->post(); }},
            {"the first row current", [&] { dataSet->setCurrentRow(0); }},
            {"a row appended", [&] { appendGoods(); }},
            {"a row removed", [&] { dataSet->setCurrentRow(1); dataSet->remove(); }},
            {"a row appended after a removal", [&] { appendGoods(); }},
            {"two rows appended before painting", [&] { appendGoods(); appendGoods(); }},
            {"sorted by name", [&] { clickHeader(grid.view()->horizontalHeader(), 1); }},
            {"a row appended to the sorted rows", [&] { appendGoods(); }},
            {"scrolled to the top", [&] { grid.view()->verticalScrollBar()->setValue(0); }},
            {"a row appended while scrolled to the top", [&] { appendGoods(); }},
            {"nothing selected", [&] { grid.view()->clearSelection(); }},
            {"a row selected", [&] { grid.view()->selectRow(2); }},
            {"another row selected", [&] { grid.view()->selectRow(3); }},
            {"a column selected", [&] { grid.view()->selectionModel()->select(
                                            model->index(0, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Columns); }},
            {"the grid narrowed", [&] { grid.resize(260, 150); }},
            {"the grid widened", [&] { grid.resize(420, 170); }},
            {"scrolled to the right end", [&] { grid.resize(200, 170);
                                                 QApplication::processEvents();
                                                 grid.view()->horizontalScrollBar()->setValue(
                                                     grid.view()->horizontalScrollBar()->maximum()); }},
            {"the grid widened at the right end", [&] { grid.resize(260, 170); }},
            {"every row fits: the scroll bar goes", [&] { grid.resize(420, 600); }},
        };
        for (const auto &[what, step] : steps) {
            step();
            EXPECT_TRUE(screenShowsWholeRepaint()) << what;
        }
    }
}

TEST_P(DataGridTest, SelectedRowsAreOnlyARealMultiSelection)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    QItemSelectionModel *selection = grid.view()->selectionModel();
    EXPECT_TRUE(grid.selectedRows().isEmpty()) << "the highlighted current row is no selection";

    selection->select(model->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    selection->select(model->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid.selectedRows(), QList<int>({0, 2}));
}

TEST_P(DataGridTest, FooterShowsItsFiguresUnderTheColumnsAsTheyResizeAndScroll)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    grid.resize(600, 300);
    grid.show();
    auto *footer = grid.findChild<QTableView *>(QStringLiteral("DBGridEh1Footer"));
    ASSERT_NE(footer, nullptr);
    ASSERT_EQ(footer->model()->rowCount(), 1);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(footer->model()->index(0, c).data().toString(), Footer[c]) << c;

    EXPECT_EQ(grid.view()->columnWidth(1), 150);
    grid.view()->horizontalHeader()->resizeSection(1, 400);
    grid.resize(300, 110); // smaller than the rows and columns: both scroll bars show
    QApplication::processEvents();
    ASSERT_TRUE(grid.view()->verticalScrollBar()->isVisible());
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    ASSERT_GT(grid.view()->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(footer->viewport()->width(), grid.view()->viewport()->width());
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(footer->columnWidth(c), grid.view()->columnWidth(c)) << c;
        EXPECT_EQ(columnLeft(grid, footer, c), columnLeft(grid, grid.view(), c)) << c;
    }
}

// The footer's cells stand under the grid's columns, cell for cell: when the grid first shows on a
// page of a window that opened on another page, as the row numbers beside it widen, and when they
// are hidden.
TEST_P(DataGridTest, FooterCellsStandUnderTheColumnsBesideTheRowNumbers)
{
    QStackedWidget window;
    window.addWidget(new QWidget);
    auto *grid = new DataGrid(QStringLiteral("DBGridEh1"), model);
    window.addWidget(grid);
    window.resize(600, 300);
    window.show();
    QApplication::processEvents();
    QHeaderView *rowNumbers = grid->view()->verticalHeader();
    const auto moreRows = [&] {
        const int before = rowNumbers->width();
        for (int i = 4; i <= 120; ++i)
            Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values(?, 'x', 'x', '01', '1')",
                      {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))});
        dataSet->refresh();
        QApplication::processEvents();
        ASSERT_GT(rowNumbers->width(), before) << "the row numbers widen";
    };
    const QList<std::pair<const char *, std::function<void()>>> steps = {
        {"page shown", [&] { window.setCurrentWidget(grid); }},
        {"more rows", moreRows},
        {"row numbers hidden", [&] { rowNumbers->hide(); }},
    };
    for (const auto &[step, change] : steps) {
        change();
        QApplication::processEvents();
        QTableView *footer = grid->footerView();
        EXPECT_EQ(footer->viewport()->width(), grid->view()->viewport()->width()) << step;
        for (int c = 0; c < model->columnCount(); ++c)
            EXPECT_EQ(columnLeft(*grid, footer, c), columnLeft(*grid, grid->view(), c)) << step << ", column " << c;
    }
}

// The row numbers keep their measured sizes; they are measured again for a new font.
// Both headers keep the sizes of their texts as measured: they are as large as a plain header
// measures them, also after a larger font.
TEST_P(DataGridTest, HeadersAreAsLargeAsTheirLargestTextsInTheCurrentFont)
{
    addGoods(12); // row numbers of two digits: below that they keep the room of two
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    grid.show();
    for (QHeaderView *header : {grid.view()->verticalHeader(), grid.view()->horizontalHeader()}) {
        SCOPED_TRACE(header->orientation() == Qt::Vertical ? "row numbers" : "column captions");
        QHeaderView plain(header->orientation());
        plain.setModel(model);
        plain.setSectionsClickable(header->sectionsClickable());
        plain.setHighlightSections(header->highlightSections());
        plain.setSortIndicatorShown(header->isSortIndicatorShown());
        const auto sameSizes = [&] {
            QApplication::processEvents();
            return header->sizeHint() == plain.sizeHint();
        };
        ASSERT_TRUE(sameSizes());

        const QSize small = header->sizeHint();
        QFont larger = header->font();
        larger.setPointSize(larger.pointSize() * 3);
        header->setFont(larger);
        plain.setFont(larger);
        EXPECT_TRUE(sameSizes());
        EXPECT_GT(header->sizeHint().height(), small.height());
    }
}

// The cells start at the same place for the first row as for the 99th; the 100th row's number
// widens them as Qt measures it.
TEST_P(DataGridTest, RowNumbersKeepTheRoomOfTwoDigits)
{
    addGoods(100);
    dataSet->setSql("select FIncode, FName, FLSJ from Goods where FIncode <= :last order by FIncode");
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    grid.resize(400, 300);
    grid.show();
    const auto cellsLeftWith = [&](int rows) {
        dataSet->setParam("last", QStringLiteral("%1").arg(rows, 3, 10, QLatin1Char('0')));
        dataSet->open();
        dataSet->fetchAll();
        QApplication::processEvents();
        return grid.view()->viewport()->geometry().x();
    };
    const int left = cellsLeftWith(0);
    for (int rows : {1, 9, 10, 99})
        EXPECT_EQ(cellsLeftWith(rows), left) << rows << " rows";
    QHeaderView plain(Qt::Vertical);
    plain.setModel(model);
    EXPECT_EQ(grid.view()->verticalHeader()->sizeHint().width(), plain.sizeHint().width()) << "as Qt measures 99";
    EXPECT_GT(cellsLeftWith(100), left);
}

TEST_P(DataGridTest, FooterFollowsTheRowsOfARefreshedQuery)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FLSJ) values('004', 'x', 'x', '01', '0.25')");
    dataSet->refresh();
    const QAbstractItemModel *footer = grid.footerView()->model();
    EXPECT_EQ(footer->index(0, 1).data().toString(), "4");
    EXPECT_EQ(footer->index(0, 2).data().toString(), "116.25");
}

// Each click in turn: the column clicked, the column's texts after it and the sort mark shown.
TEST_P(DataGridTest, HeaderClickSortsDescendingFirstThenAlternates)
{
    DataGrid grid(QStringLiteral("DBGridEh1"), model);
    grid.resize(600, 300);
    grid.show();
    QHeaderView *header = grid.view()->horizontalHeader();
    struct Click
    {
        int column;
        QStringList texts;
        Qt::SortOrder mark;
    };
    const QList<Click> clicks = {
        {2, {"100", "12.5", "3.5"}, Qt::DescendingOrder}, // as numbers, not as text
        {2, {"3.5", "12.5", "100"}, Qt::AscendingOrder},
        {2, {"100", "12.5", "3.5"}, Qt::DescendingOrder},
        {0, {"003", "002", "001"}, Qt::DescendingOrder}, // another column starts descending again
        {0, {"001", "002", "003"}, Qt::AscendingOrder},
    };
    for (int i = 0; i < clicks.size(); ++i) {
        const Click &click = clicks[i];
        clickHeader(header, click.column);
        EXPECT_EQ(columnTexts(model, click.column), click.texts) << "click " << i;
        EXPECT_EQ(header->sortIndicatorSection(), click.column) << "click " << i;
        EXPECT_EQ(header->sortIndicatorOrder(), click.mark) << "click " << i;
        EXPECT_EQ(grid.view()->currentIndex().row(), dataSet->currentRow()) << "click " << i;
    }
}

INSTANTIATE_DB_TEST_SUITE(DataGridTest);

} // namespace
