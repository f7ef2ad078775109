/*
 * Checks where the warranty-period widgets of the goods editor page land on screen. The page from
 * BasicSetEditPages::goods is placed in a plain window, sized to 760×560 and laid out. The
 * caption, the combo box and the single month-unit label are then compared as rectangles in window
 * coordinates, testing order along the line, vertical overlap and that the unit gets its full
 * width.
 */
#include "backoffice/masterdata/BasicSetEditPages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QRect placeOn(const QWidget &window, const QWidget *widget)
{
    // Maps the widget's origin into window coordinates and keeps its size, so widgets under
    // different parents can be compared directly.
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// 质保期 is counted in months: the caption stands before the field and the unit after it, on its line.
TEST(BasicSetEditLayoutTest, WarrantyMonthsStandAfterTheirField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(BasicSetEditPages::goods(&window).page);
    window.resize(760, 560);
    window.show();
    // Lets the pending layout requests run so the widgets have their final geometry before it is
    // read.
    QApplication::processEvents();

    auto *field = window.findChild<QComboBox *>(QStringLiteral("SP_FZBQ"));
    ASSERT_TRUE(field);
    const QLabel *caption = nullptr;
    QList<const QLabel *> units;
    for (const QLabel *label : window.findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("质 保 期"))
            caption = label;
        if (label->text().contains(QStringLiteral("个月")))
            units << label;
    }
    ASSERT_TRUE(caption);
    // Exactly one label may contain the unit, so the caption and the unit stay separate labels.
    ASSERT_EQ(units.size(), 1);
    EXPECT_EQ(units.first()->text(), QStringLiteral("个月"));

    const QRect box = placeOn(window, field);
    const QRect before = placeOn(window, caption);
    const QRect after = placeOn(window, units.first());
    // The caption ends at or before the field's left edge and the unit starts at or after its
    // right edge.
    EXPECT_LE(before.right(), box.left());
    EXPECT_GE(after.left(), box.right());
    EXPECT_TRUE(after.isValid() && after.width() >= units.first()->sizeHint().width()) << "the unit is shown whole";
    // Each label overlaps the field vertically, which keeps all three on one line.
    for (const QRect &label : {before, after}) {
        EXPECT_LT(label.top(), box.bottom());
        EXPECT_GT(label.bottom(), box.top());
    }
}

} // namespace
