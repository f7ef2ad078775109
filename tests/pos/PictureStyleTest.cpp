#include "pos/ui/PictureStyle.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionFrame>
#include <QStyleOptionHeaderV2>
#include <QTableView>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

// Parts drawn from pictures must look exactly as the style draws them, in every state they take,
// including after another state of the same part was drawn and kept.
namespace {

QImage drawnOn(const QColor &background, QSize size, const std::function<void(QPainter *)> &draw)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    draw(&painter);
    return image;
}

bool near(QRgb a, QRgb b, int steps)
{
    return std::abs(qRed(a) - qRed(b)) <= steps && std::abs(qGreen(a) - qGreen(b)) <= steps
           && std::abs(qBlue(a) - qBlue(b)) <= steps && std::abs(qAlpha(a) - qAlpha(b)) <= steps;
}

// The first pixel that differs by more than `steps` in a colour, or an empty text.
std::string firstDifference(const QImage &expected, const QImage &actual, int steps = 0)
{
    if (expected.size() != actual.size())
        return "the sizes differ";
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            if (!near(expected.pixel(x, y), actual.pixel(x, y), steps))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(expected.pixel(x, y))
                       + " drawn, " + std::to_string(actual.pixel(x, y)) + " copied";
    return {};
}

struct FrameCase
{
    const char *name;
    QStyle::State state;
    QSize size;
};

} // namespace

class PictureStyleTest : public testing::Test
{
protected:
    QLineEdit box;
    PictureStyle pictures;
};

TEST_F(PictureStyleTest, ABoxFrameLooksAsTheStyleDrawsItInEveryState)
{
    const FrameCase cases[] = {
        {"resting", QStyle::State_Enabled, QSize(229, 22)},
        {"focused", QStyle::State_Enabled | QStyle::State_HasFocus, QSize(229, 22)},
        {"read-only", QStyle::State_Enabled | QStyle::State_ReadOnly, QSize(84, 22)},
        {"disabled", QStyle::State_None, QSize(84, 22)},
        {"hovered and focused", QStyle::State_Enabled | QStyle::State_MouseOver | QStyle::State_HasFocus, QSize(120, 30)},
        // Larger than all pictures kept together: drawn by the style each time, never kept.
        {"larger than the kept pictures", QStyle::State_Enabled, QSize(1600, 800)},
    };
    // Twice round: the second time every look comes from its kept picture.
    for (int round = 0; round < 2; ++round) {
        for (const FrameCase &c : cases) {
            QStyleOptionFrame option;
            option.initFrom(&box);
            option.state = c.state;
            option.rect = QRect(QPoint(7, 5), c.size);
            option.lineWidth = box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box);
            option.midLineWidth = 0;
            option.features = QStyleOptionFrame::None;
            const QSize canvas = c.size + QSize(14, 10);
            for (const QColor &background : {QColor(Qt::white), QColor(40, 90, 160)}) {
                const QImage drawn = drawnOn(background, canvas, [&](QPainter *p) {
                    box.style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, p, &box);
                });
                const QImage copied = drawnOn(background, canvas, [&](QPainter *p) {
                    pictures.drawPrimitive(QStyle::PE_PanelLineEdit, &option, p, &box);
                });
                // A smoothed edge is blended onto its picture and then onto the window, and may
                // round one step the other way; anything more would be another look.
                EXPECT_EQ(firstDifference(drawn, copied, 1), "") << c.name << ", round " << round;
            }
        }
    }
}

// Through a real grid: the row numbers and the column captions as the headers paint them, with the
// current row moving (its number stands out), the selection leaving and coming back (the captions
// turn bold while it meets their columns) and a row added, each compared with the same header
// painted by the style.
TEST_F(PictureStyleTest, HeadersLookAsTheStyleDrawsThemWhileTheCurrentRowMoves)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        const auto headerOf = [orientation](QTableView &view) {
            return orientation == Qt::Vertical ? view.verticalHeader() : view.horizontalHeader();
        };
        const char *which = orientation == Qt::Vertical ? "row numbers, " : "column captions, ";
        QStandardItemModel model(30, 3);
        model.setHorizontalHeaderLabels({QStringLiteral("品名"), QStringLiteral("数量"), QStringLiteral("金额")});
        QTableView plain;
        QTableView copied;
        for (QTableView *view : {&plain, &copied}) {
            view->setModel(&model);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            headerOf(*view)->setHighlightSections(true);
            view->resize(300, 400);
        }
        headerOf(copied)->setStyle(&pictures);
        plain.show();
        copied.show();

        const auto compare = [&](const std::string &step) {
            QApplication::processEvents();
            const QImage expected = headerOf(plain)->grab().toImage();
            const QImage actual = headerOf(copied)->grab().toImage();
            EXPECT_EQ(firstDifference(expected, actual), "") << which << step;
        };
        const auto forBoth = [&](const std::function<void(QTableView &)> &step) {
            step(plain);
            step(copied);
        };
        compare("first paint");
        for (int row : {0, 3, 12, 3}) {
            forBoth([&](QTableView &view) { view.setCurrentIndex(model.index(row, 0)); });
            compare("current row " + std::to_string(row));
        }
        forBoth([](QTableView &view) { view.clearSelection(); });
        compare("no selection");
        model.appendRow(QList<QStandardItem *>{new QStandardItem(QStringLiteral("新"))});
        forBoth([&](QTableView &view) { view.setCurrentIndex(model.index(30, 0)); });
        compare("a row added and made current");
    }
}

TEST_F(PictureStyleTest, OtherPartsAreLeftToTheStyle)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, 60, 20);
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    const QImage drawn = drawnOn(Qt::white, QSize(60, 20), [&](QPainter *p) {
        box.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, p, &box);
    });
    const QImage passedOn = drawnOn(Qt::white, QSize(60, 20), [&](QPainter *p) {
        pictures.drawPrimitive(QStyle::PE_FrameFocusRect, &option, p, &box);
    });
    EXPECT_EQ(firstDifference(drawn, passedOn), "");
}

// A picture is copied pixel for pixel: a painter that scales draws the part itself, as the style
// draws it at that scale, and the part kept at its own size is not stretched in its place.
TEST_F(PictureStyleTest, AScaledPainterGetsThePartDrawnAtItsScale)
{
    QStyleOptionFrame option;
    option.initFrom(&box);
    option.rect = QRect(0, 0, 60, 20);
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    option.lineWidth = 1;
    const auto scaled = [&](const QStyle &style) {
        return drawnOn(Qt::white, QSize(120, 40), [&](QPainter *p) {
            p->scale(2, 2);
            style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, p, &box);
        });
    };
    drawnOn(Qt::white, QSize(60, 20), [&](QPainter *p) { pictures.drawPrimitive(QStyle::PE_PanelLineEdit, &option, p, &box); });
    EXPECT_EQ(firstDifference(scaled(*box.style()), scaled(pictures), 1), "");
}
