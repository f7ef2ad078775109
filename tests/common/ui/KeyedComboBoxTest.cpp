/*
 * Tests KeyedComboBox, which pairs each item with a key: setKeyedItems replaces any earlier items,
 * and setCurrentKey selects the item of a key.
 */
#include "common/ui/KeyedComboBox.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyedComboBoxTest, ShowsTheItemOfAKey)
{
    KeyedComboBox combo;
    combo.addItem(QStringLiteral("old"));
    combo.setKeyedItems({QStringLiteral("现金"), QStringLiteral("刷卡"), QStringLiteral("支票")}, {"01", "02"});
    EXPECT_EQ(combo.keys(), QStringList({"01", "02", ""})) << "old items go, a missing key is empty";

    struct Case
    {
        QString key;
        int index;
        QString text;
    };
    const QList<Case> cases = {
        {"02", 1, QStringLiteral("刷卡")},
        {"01", 0, QStringLiteral("现金")},
        {"99", -1, ""},
    };
    // An unknown key such as "99" clears the selection, leaving index -1, empty text and a null
    // currentKey.
    for (const Case &c : cases) {
        combo.setCurrentKey(c.key);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.key.toStdString();
        EXPECT_EQ(combo.currentText(), c.text) << c.key.toStdString();
        EXPECT_EQ(combo.currentKey(), c.index < 0 ? QString() : c.key) << c.key.toStdString();
    }
}

} // namespace
