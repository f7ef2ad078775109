#include "common/ui/HighlightCurrentRow.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

TEST(HighlightCurrentRowTest, RuleOfTheCell)
{
    struct Case
    {
        int row, column, currentRow, currentColumn;
        bool focus, aqua;
    };
    const Case cases[] = {
        {1, 0, 1, 2, false, true},   // current row, grid without focus
        {1, 2, 1, 2, false, true},   // even the focused cell when another control has the focus
        {1, 0, 1, 2, true, true},    // other cells of the row while the grid has the focus
        {1, 2, 1, 2, true, false},   // the focused cell keeps the selection colour
        {0, 2, 1, 2, false, false},  // another row
        {0, 0, -1, -1, false, false} // an empty list has no current row
    };
    for (const Case &c : cases)
        EXPECT_EQ(HighlightCurrentRow::paintsAqua(c.row, c.column, c.currentRow, c.currentColumn, c.focus), c.aqua)
            << c.row << "," << c.column << " current " << c.currentRow << "," << c.currentColumn << " focus " << c.focus;
}

// A grid of empty cells beside an edit that can take the focus, painted as the user sees it.
class HighlightedGrid : public testing::Test
{
protected:
    void SetUp() override
    {
        model.setRowCount(3);
        model.setColumnCount(3);
        view = new QTableView(&window);
        view->setObjectName("DBGridEh1");
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setModel(&model);
        other = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(view);
        layout->addWidget(other);
        HighlightCurrentRow::apply(view);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Which cells are painted aqua, row by row: "x" aqua, "." not.
    QStringList aquaCells() const
    {
        const QImage image = view->viewport()->grab().toImage();
        QStringList rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            QString line;
            for (int c = 0; c < model.columnCount(); ++c) {
                const QPoint middle = view->visualRect(model.index(r, c)).center();
                line += QColor(image.pixel(middle)) == HighlightCurrentRow::Colour ? u'x' : u'.';
            }
            rows << line;
        }
        return rows;
    }

    QWidget window;
    QStandardItemModel model;
    QTableView *view = nullptr;
    QLineEdit *other = nullptr;
};

TEST_F(HighlightedGrid, TheBandFollowsTheCurrentRow)
{
    other->setFocus();
    view->setCurrentIndex(model.index(1, 1));
    EXPECT_EQ(aquaCells(), (QStringList{"...", "xxx", "..."}));

    view->setCurrentIndex(model.index(2, 1));
    EXPECT_EQ(aquaCells(), (QStringList{"...", "...", "xxx"}));
}

TEST_F(HighlightedGrid, TheFocusedCellKeepsTheSelectionColourWhileTheGridHasTheFocus)
{
    view->setCurrentIndex(model.index(1, 2));
    view->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(view->hasFocus());
    EXPECT_EQ(aquaCells(), (QStringList{"...", "xx.", "..."}));

    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(aquaCells(), (QStringList{"...", "xxx", "..."}));
}

TEST_F(HighlightedGrid, AnEmptyListDrawsNoAqua)
{
    model.setRowCount(0);
    EXPECT_FALSE(view->currentIndex().isValid());
    const QImage image = view->viewport()->grab().toImage();
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            ASSERT_NE(QColor(image.pixel(x, y)), HighlightCurrentRow::Colour) << x << "," << y;
}

} // namespace
