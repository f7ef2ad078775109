/*
 * Checks LineCellDelegate's painting against a plain QPainter::drawText. It compares the bounding
 * boxes of non-white pixels and whole images for the text's position, its changes of text, font
 * and colour, and its eliding. The grid tests give two identical table views the delegate, let
 * `drawGridOf` take over the grid of one, and require both viewports to match pixel for pixel when
 * opened, with a row selected and when scrolled, in both layout directions.
 */
#include "pos/ui/LineCellDelegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <gtest/gtest.h>

// The checkout's cells keep their texts laid out between repaints: what they paint must stay
// where a plain drawText put it, follow the cell's text and font, and never leave the cell.
class LineCellDelegateTest : public testing::Test
{
protected:
    // The horizontal inset `drawnText` gives the text on each side of the cell.
    static constexpr int Margin = 3;

    // Paints one cell of a one-item model into a white image, with the given alignment and font,
    // black text and eliding on the right.
    QImage paintCell(const QString &text, Qt::Alignment alignment, const QFont &font, QSize size = {120, 24})
    {
        QStandardItem *item = new QStandardItem(text);
        item->setData(int(alignment), Qt::TextAlignmentRole);
        model.setItem(0, 0, item);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(0, 0), size);
        option.font = font;
        option.fontMetrics = QFontMetrics(font);
        option.palette.setColor(QPalette::Text, Qt::black);
        option.textElideMode = Qt::ElideRight;
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        delegate.paint(&painter, option, model.index(0, 0));
        return image;
    }

    // The reference: drawText into the cell inset by `Margin` on both sides, vertically centred,
    // on a single line.
    static QImage drawnText(const QString &text, Qt::Alignment alignment, const QFont &font, QSize size = {120, 24})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(QPoint(0, 0), size).adjusted(Margin, 0, -Margin, 0),
                         int(alignment | Qt::AlignVCenter | Qt::TextSingleLine), text);
        return image;
    }

    // The bounding box of every non-white pixel; it is empty for a blank image.
    static QRect ink(const QImage &image)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255))
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    QStandardItemModel model{1, 1};
    LineCellDelegate delegate;
    QFont font{QStringLiteral("DejaVu Sans"), 10};
};

TEST_F(LineCellDelegateTest, TextStandsWhereDrawTextPutsIt)
{
    struct Case
    {
        QString text;
        Qt::Alignment alignment;
    };
    const Case cases[] = {
        {QStringLiteral("品名规格ABC"), Qt::AlignLeft},
        {QStringLiteral("12.5"), Qt::AlignRight},
        {QStringLiteral("-3"), Qt::AlignRight | Qt::AlignVCenter},
        {QStringLiteral("瓶"), Qt::AlignHCenter},
    };
    for (const Case &c : cases) {
        const QRect painted = ink(paintCell(c.text, c.alignment, font));
        const QRect drawn = ink(drawnText(c.text, c.alignment, font));
        ASSERT_FALSE(painted.isEmpty()) << c.text.toStdString();
        // Each edge may differ from the reference by at most 1 px.
        EXPECT_LE(qAbs(painted.left() - drawn.left()), 1) << c.text.toStdString();
        EXPECT_LE(qAbs(painted.right() - drawn.right()), 1) << c.text.toStdString();
        EXPECT_LE(qAbs(painted.top() - drawn.top()), 1) << c.text.toStdString();
        EXPECT_LE(qAbs(painted.bottom() - drawn.bottom()), 1) << c.text.toStdString();
    }
}

TEST_F(LineCellDelegateTest, AKeptLayoutFollowsTheCellsTextAndFont)
{
    const QImage first = paintCell(QStringLiteral("12.5"), Qt::AlignRight, font);
    // A different text must change the image, while the same text repainted must give the
    // identical image.
    EXPECT_NE(paintCell(QStringLiteral("13.5"), Qt::AlignRight, font), first);
    EXPECT_EQ(paintCell(QStringLiteral("12.5"), Qt::AlignRight, font), first);

    QFont larger = font;
    larger.setPointSize(16);
    // A larger font must paint taller ink.
    EXPECT_GT(ink(paintCell(QStringLiteral("12.5"), Qt::AlignRight, larger)).height(), ink(first).height());

    delegate.setTextColour(QColor(Qt::red));
    const QImage red = paintCell(QStringLiteral("12.5"), Qt::AlignRight, font);
    const QRect box = ink(red);
    int reddish = 0;
    // Counts the pixels whose red exceeds their green by more than 60, so anti-aliased edges still
    // count.
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            reddish += qRed(red.pixel(x, y)) > qGreen(red.pixel(x, y)) + 60;
    EXPECT_GT(reddish, 0);
}

TEST_F(LineCellDelegateTest, ALongTextIsShortenedWithinTheCell)
{
    const QString name = QStringLiteral("特别长的商品名称特别长的商品名称特别长的商品名称");
    const QSize narrow(80, 24);
    const QRect painted = ink(paintCell(name, Qt::AlignLeft, font, narrow));
    ASSERT_FALSE(painted.isEmpty());
    // The ink must end before the right-hand margin.
    EXPECT_LE(painted.right(), narrow.width() - Margin);
    // Elided to 80 − 2 × 3 = 74 px, the width the text is given.
    const QString elided = QFontMetrics(font).elidedText(name, Qt::ElideRight, narrow.width() - 2 * Margin);
    // Painting the long name must look exactly like painting its elided form.
    EXPECT_EQ(paintCell(name, Qt::AlignLeft, font, narrow), paintCell(elided, Qt::AlignLeft, font, narrow));
}

// The cells draw the grid of a table that leaves it to them: the table must look as it does with
// its own grid, with a row selected, a column painted in its own colour, a column hidden, scrolled
// and laid out right to left.
class LineCellGridTest : public testing::TestWithParam<Qt::LayoutDirection>
{
protected:
    void SetUp() override
    {
        // 30 rows of 6 columns. Column 0 holds names, and the others hold right-aligned numbers
        // with two decimals, row × 7 + column; row 2, column 3 gives 17.00.
        for (int row = 0; row < 30; ++row) {
            QList<QStandardItem *> items;
            for (int column = 0; column < 6; ++column) {
                auto *item = new QStandardItem(column == 0 ? QStringLiteral("商品名称%1").arg(row)
                                                           : QString::number(row * 7 + column, 'f', 2));
                if (column > 0)
                    item->setData(int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
                items << item;
            }
            model.appendRow(items);
        }
        // Both views get the same model, delegates, hidden column 4, size and direction, so only
        // the grid drawing differs between them.
        for (QTableView *view : {&tableGrid, &cellGrid}) {
            view->setLayoutDirection(GetParam());
            view->setModel(&model);
            view->setItemDelegate(new LineCellDelegate(view));
            auto *quantity = new LineCellDelegate(view);
            quantity->setTextColour(QColor(Qt::darkRed));
            view->setItemDelegateForColumn(2, quantity);
            view->setColumnHidden(4, true);
            view->setWordWrap(false);
            view->resize(420, 260);
            view->show();
        }
        // Only `cellGrid` has its grid taken over by the delegate; the test then expects its own
        // grid to be off.
        LineCellDelegate::drawGridOf(&cellGrid);
    }

    void expectSameLook(const char *when)
    {
        SCOPED_TRACE(when);
        // Processes pending events so both views have painted before they are grabbed.
        QApplication::processEvents();
        const QImage expected = tableGrid.viewport()->grab().toImage();
        const QImage actual = cellGrid.viewport()->grab().toImage();
        ASSERT_EQ(expected.size(), actual.size());
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(expected.pixel(x, y), actual.pixel(x, y)) << "at " << x << "," << y;
    }

    QStandardItemModel model;
    QTableView tableGrid;
    QTableView cellGrid;
};

TEST_P(LineCellGridTest, TheCellsDrawTheGridAsTheTableDoes)
{
    ASSERT_FALSE(cellGrid.showGrid());
    expectSameLook("as opened");
    for (QTableView *view : {&tableGrid, &cellGrid})
        view->selectRow(3);
    expectSameLook("a row selected");
    for (QTableView *view : {&tableGrid, &cellGrid}) {
        view->setCurrentIndex(model.index(29, 1));
        view->scrollToBottom();
    }
    expectSameLook("scrolled to the last row");
}

INSTANTIATE_TEST_SUITE_P(Direction, LineCellGridTest, testing::Values(Qt::LeftToRight, Qt::RightToLeft));

TEST(LineCellGridOfTest, AColumnPaintedByAnotherDelegateLeavesTheGridToTheTable)
{
    QStandardItemModel model(3, 3);
    QTableView view;
    view.setModel(&model);
    view.setItemDelegate(new LineCellDelegate(&view));
    view.setItemDelegateForColumn(1, new QStyledItemDelegate(&view));
    LineCellDelegate::drawGridOf(&view);
    // Because column 1 is painted by another delegate, `drawGridOf` leaves the table's own grid
    // on.
    EXPECT_TRUE(view.showGrid());
}
