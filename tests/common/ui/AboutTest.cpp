/*
 * Builds a TFM_About dialog and checks what setInfo shows: the title in Label1, the version in
 * Label2, the fixed caption in Label3, and the about text in the read-only Memo1. A second call
 * with empty texts replaces the earlier ones.
 */
#include "common/ui/TFM_About.h"
#include "tests/support/Printers.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

TEST(AboutTest, ShowsTheProductTitleVersionAndAboutText)
{
    TFM_About about;
    about.setInfo("Vantory 零售管理系统", "K4720", "Vantory 零售管理系统\n程序开发：Vantory 开发组");
    EXPECT_EQ(about.objectName(), QStringLiteral("FM_About"));
    ASSERT_NE(about.findChild<QLabel *>("Label1"), nullptr);
    ASSERT_NE(about.findChild<QLabel *>("Label2"), nullptr);
    EXPECT_EQ(about.findChild<QLabel *>("Label1")->text(), QStringLiteral("Vantory 零售管理系统"));
    EXPECT_EQ(about.findChild<QLabel *>("Label2")->text(), QStringLiteral("K4720"));
    EXPECT_EQ(about.findChild<QLabel *>("Label3")->text(), QStringLiteral("版本："));

    // The same memo pointer is checked again after the second setInfo, so that call must update
    // the existing widget.
    const auto *memo = about.findChild<QPlainTextEdit *>("Memo1");
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Vantory 零售管理系统\n程序开发：Vantory 开发组"));

    // Empty title and about text clear Label1 and the memo instead of keeping the old texts.
    about.setInfo("", "K4720", ""); // a product row without texts
    EXPECT_TRUE(about.findChild<QLabel *>("Label1")->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
}

} // namespace
