/*
 * Checks FlatScrollBarStyle by painting the same scroll bar option with it and with Qt's "Windows"
 * style, then comparing the two images pixel by pixel. The fixture builds the option, paints it
 * onto a magenta-filled image, and compares every pixel outside the two page rectangles that the
 * flat style reports. The parameterised test also requires each page to be a single colour: Dark
 * when that page is the pressed part and Midlight otherwise. The second test steps one style
 * object through many bar states, so a rendering left over from an earlier state would show up as
 * a mismatch.
 */
#include "pos/ui/FlatScrollBarStyle.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <gtest/gtest.h>
#include <memory>

// The checkout's scroll bars keep the classic arrows and slider; only their pages are flat, one
// colour whether or not the cashier holds a page down.
class FlatScrollBarStyleTest : public testing::TestWithParam<QStyle::SubControl>
{
protected:
    // Range 0..100 with page step 20 and the slider at 40 leaves room for a page both above and
    // below the slider. SC_None leaves nothing active and the state raised; any other part becomes
    // active with State_Sunken, which is how a press is requested.
    QStyleOptionSlider optionFor(QStyle::SubControl pressed) const
    {
        QStyleOptionSlider option;
        // initFrom takes the bar's palette, so the Dark and Midlight colours the test expects come
        // from the same palette the style paints with.
        option.initFrom(&bar);
        option.rect = QRect(0, 0, 16, 240);
        option.orientation = Qt::Vertical;
        option.state |= QStyle::State_Enabled;
        option.subControls = QStyle::SC_All;
        option.minimum = 0;
        option.maximum = 100;
        option.pageStep = 20;
        // Both fields get the same value, so the slider lands in the same place whichever one the
        // style reads.
        option.sliderPosition = option.sliderValue = 40;
        option.upsideDown = false;
        if (pressed != QStyle::SC_None) {
            option.activeSubControls = pressed;
            option.state |= QStyle::State_Sunken;
        }
        return option;
    }

    QImage drawn(const QStyle &style, const QStyleOptionSlider &option) const
    {
        QImage image(option.rect.size(), QImage::Format_RGB32);
        // Both images start magenta, so unpainted pixels still compare equal, but a page left
        // partly unpainted fails the one-colour check.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        style.drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &bar);
        return image;
    }

    // QRect's right() and bottom() are inclusive, so the loops cover the whole area. The caller
    // asserts the area is non-empty first, because an empty area has no meaningful top-left pixel.
    static bool isOneColour(const QImage &image, const QRect &area)
    {
        const QRgb first = image.pixel(area.topLeft());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) != first)
                    return false;
        return true;
    }

    // The bar as the classic look draws it, but for its pages.
    void expectClassicButPages(const QStyleOptionSlider &option, const QImage &flatImage) const
    {
        // The classic image uses the identical option, so only the style differs between the two
        // images.
        const QImage classicImage = drawn(*classic, option);
        // The page rectangles come from the flat style, so a page placed differently from the
        // classic one shows up as differing pixels outside them.
        const QRect subPage = flat.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubPage, &bar);
        const QRect addPage = flat.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, &bar);
        for (int y = 0; y < flatImage.height(); ++y) {
            for (int x = 0; x < flatImage.width(); ++x) {
                if (!subPage.contains(x, y) && !addPage.contains(x, y)) {
                    // An ASSERT inside a helper returns only from the helper. It stops at the
                    // first differing pixel rather than reporting thousands.
                    ASSERT_EQ(flatImage.pixel(x, y), classicImage.pixel(x, y)) << "at " << x << "," << y;
                }
            }
        }
    }

    QScrollBar bar{Qt::Vertical};
    FlatScrollBarStyle flat;
    // QStyleFactory::create returns null when the named style is not available, hence the
    // ASSERT_TRUE(classic) at the start of each test.
    std::unique_ptr<QStyle> classic{QStyleFactory::create(QStringLiteral("Windows"))};
};

TEST_P(FlatScrollBarStyleTest, PagesAreFlatAndTheRestIsTheClassicLook)
{
    ASSERT_TRUE(classic);
    const QStyleOptionSlider option = optionFor(GetParam());
    const QImage flatImage = drawn(flat, option);
    const QRect subPage = flat.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubPage, &bar);
    const QRect addPage = flat.subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, &bar);
    ASSERT_FALSE(subPage.isEmpty());
    ASSERT_FALSE(addPage.isEmpty());

    EXPECT_TRUE(isOneColour(flatImage, subPage));
    EXPECT_TRUE(isOneColour(flatImage, addPage));
    // Pressing the slider, or nothing, leaves both pages at Midlight.
    const QRgb pressedPage = option.palette.color(QPalette::Dark).rgb();
    const QRgb restingPage = option.palette.color(QPalette::Midlight).rgb();
    // Checking only the centre pixel is enough, because the lines above proved the whole page is
    // one colour.
    EXPECT_EQ(flatImage.pixel(subPage.center()), GetParam() == QStyle::SC_ScrollBarSubPage ? pressedPage : restingPage);
    EXPECT_EQ(flatImage.pixel(addPage.center()), GetParam() == QStyle::SC_ScrollBarAddPage ? pressedPage : restingPage);
    expectClassicButPages(option, flatImage);
}

// The parameters cover no press, a press on each page, and a press on the slider, which must not
// change the page colours.
INSTANTIATE_TEST_SUITE_P(PressedPart, FlatScrollBarStyleTest,
                         testing::Values(QStyle::SC_None, QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage,
                                         QStyle::SC_ScrollBarSlider));

// Arrows and slider are copied from pictures of their looks: one style, drawing the bar as a grid's
// bar moves and changes, must show each state and length as the classic look does, never a
// picture of another.
TEST_F(FlatScrollBarStyleTest, ArrowsAndSliderKeepTheClassicLookAsTheBarMoves)
{
    ASSERT_TRUE(classic);
    struct Step
    {
        int value;
        int maximum;
        QStyle::SubControl pressed;
        bool enabled;
        Qt::Orientation orientation;
    };
    // Most steps change one thing from the step before. The last step repeats the first, so a
    // drawing kept from an intermediate state would fail there.
    const Step steps[] = {
        {0, 100, QStyle::SC_None, true, Qt::Vertical},
        {40, 100, QStyle::SC_None, true, Qt::Vertical},         // the same slider further down
        {40, 100, QStyle::SC_ScrollBarSlider, true, Qt::Vertical},
        {40, 100, QStyle::SC_ScrollBarAddLine, true, Qt::Vertical},
        {40, 100, QStyle::SC_ScrollBarSubLine, true, Qt::Vertical},
        {100, 100, QStyle::SC_None, true, Qt::Vertical},
        {100, 400, QStyle::SC_None, true, Qt::Vertical},        // a row added: a shorter slider
        {40, 100, QStyle::SC_None, false, Qt::Vertical},        // disabled
        {41, 100, QStyle::SC_None, false, Qt::Vertical},
        {40, 100, QStyle::SC_None, true, Qt::Horizontal},
        {40, 100, QStyle::SC_ScrollBarAddLine, true, Qt::Horizontal},
        {0, 100, QStyle::SC_None, true, Qt::Vertical},          // back to the first look
    };
    for (const Step &step : steps) {
        // Adds the step's values to any failure message, because the loop body alone would not say
        // which step broke.
        SCOPED_TRACE(testing::Message() << "value " << step.value << " of " << step.maximum << ", pressed "
                                        << step.pressed << ", enabled " << step.enabled << ", orientation "
                                        << step.orientation);
        QStyleOptionSlider option = optionFor(step.pressed);
        option.sliderPosition = option.sliderValue = step.value;
        // Maximum 400 with page step 20 makes the page a smaller share of the range, so the slider
        // is shorter than at 100.
        option.maximum = step.maximum;
        if (!step.enabled)
            option.state &= ~QStyle::State_Enabled;
        option.orientation = step.orientation;
        // optionFor's rect is 16 wide, so a horizontal bar needs a wide rect and State_Horizontal
        // as well as the orientation.
        if (step.orientation == Qt::Horizontal) {
            option.rect = QRect(0, 0, 240, 16);
            option.state |= QStyle::State_Horizontal;
        }
        // Each step checks only that the bar matches the classic look outside the pages; page
        // colours are left to the parameterised test.
        expectClassicButPages(option, drawn(flat, option));
    }
}
