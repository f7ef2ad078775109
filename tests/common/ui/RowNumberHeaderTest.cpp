#include "common/ui/GridView.h"
#include "common/ui/RowNumberHeader.h"
#include "WholeRepaint.h"

#include <QCoreApplication>
#include <QStandardItemModel>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Rows added after the last repaint only the row numbers from the last one down; after every step
// the numbers on screen must be what a whole repaint of the table shows. The rows here are added
// without becoming current, so no change of the current row repaints their numbers instead.
TEST(RowNumberHeaderTest, WhatIsOnScreenIsWhatAWholeRepaintShows)
{
    QStandardItemModel model(3, 2);
    GridView view;
    ASSERT_TRUE(qobject_cast<RowNumberHeader *>(view.verticalHeader()));
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setCurrentIndex(model.index(0, 0));
    view.resize(240, 260); // room below the rows for the rows to come
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // A table lays out its new rows on a timer of its own and paints them afterwards, as soon or as
    // late as the machine gets to it: wait until the screen shows what a whole repaint shows, then
    // let whatever is still pending (a later layout, its paint) run and look again.
    const auto screenShowsWholeRepaint = [&view] {
        if (!QTest::qWaitFor([&view] { return ::screenShowsWholeRepaint(view); }, 20000))
            return false;
        for (int round = 0; round < 3; ++round)
            QCoreApplication::processEvents();
        return ::screenShowsWholeRepaint(view);
    };
    const auto appendRow = [&model] { model.appendRow({new QStandardItem(QStringLiteral("新")), new QStandardItem}); };
    ASSERT_TRUE(screenShowsWholeRepaint());

    const std::vector<std::pair<const char *, std::function<void()>>> steps = {
        {"a row added", appendRow},
        {"two rows added before painting", [&] { appendRow(); appendRow(); }},
        {"a row inserted before the others", [&] { model.insertRow(1, {new QStandardItem(QStringLiteral("插")), new QStandardItem}); }},
        {"a row added after an insertion", appendRow},
        {"the last row removed", [&] { model.removeRow(model.rowCount() - 1); }},
        {"a row added after a removal", appendRow},
        {"the last row hidden", [&] { view.setRowHidden(model.rowCount() - 1, true); }},
        {"a row added after a hidden one", appendRow},
        {"rows added until they scroll", [&] { for (int n = 0; n < 12; ++n) appendRow(); }},
        {"scrolled to the end", [&] { view.scrollToBottom(); }},
        {"a row added while scrolled to the end", appendRow},
        {"rows added up to 99", [&] { while (model.rowCount() < 99) appendRow(); }},
        {"the hundredth row added, which widens the numbers", appendRow},
        {"the rows cleared", [&] { model.setRowCount(0); }},
        {"the first row added", appendRow},
    };
    for (const auto &[what, step] : steps) {
        step();
        EXPECT_TRUE(screenShowsWholeRepaint()) << what;
    }
}
