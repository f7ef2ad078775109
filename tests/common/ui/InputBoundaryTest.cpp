/*
 * Tests InputBoundary::clean, which drops control characters and invisible format characters from
 * text; multi-line text keeps tab and newline. The widget tests show that ordinary line edits,
 * editable combo boxes and plain text edits, built with no extra setup here, end up with the same
 * clean text whether it was inserted, pasted or typed, and that a widget's own validator judges
 * the cleaned text.
 */
#include "common/ui/InputBoundary.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Nul = QString(QChar(0));
const QString Bom = QString(QChar(0xFEFF));
// A character outside the Basic Multilingual Plane is a surrogate pair in QString, and clean keeps
// both halves.
const QString BeyondBmp = QString::fromUcs4(U"𠀀");

TEST(InputBoundaryTest, ControlAndInvisibleFormatCharactersAreDropped)
{
    struct Case
    {
        QString typed;
        QString kept;
        bool multiLine;
    };
    // In single-line mode tab, newline, carriage return, DEL and escape are all dropped. Quotes
    // and semicolons are ordinary text and stay.
    const QList<Case> cases = {
        {"A" + Nul + "1", "A1", false},
        {Bom, "", false},
        {Bom + "SP001", "SP001", false},
        {"a\tb\nc\r\x7f\x1b", "abc", false},
        {"a\tb\nc", "a\tb\nc", true},
        {QString(QChar(0x85)) + "x", "x", false},         // a C1 control
        {BeyondBmp + "'; drop table Goods;--", BeyondBmp + "'; drop table Goods;--", false},
        {"可口可乐 330ml", "可口可乐 330ml", false},
        // Invisible format characters: zero-width space, non-joiner, joiner, word joiner, a
        // right-to-left override, a soft hyphen; a line of text keeps none of them either.
        {QStringLiteral("SP\u200B001"), "SP001", false},
        {QStringLiteral("\u200C\u200D可乐\u2060"), QStringLiteral("可乐"), false},
        {QStringLiteral("a\u202Eb\u00ADc"), "abc", false},
        {QStringLiteral("a\u200B\nb\uFEFF"), "a\nb", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InputBoundary::clean(c.typed, c.multiLine), c.kept) << c.typed.toStdString();
}

class InputBoundaryWidgetTest : public testing::Test
{
protected:
    // Shows the widget and lets pending events run before the test drives it.
    static void show(QWidget &widget)
    {
        widget.show();
        QApplication::processEvents();
    }
};

// Whoever listens to an edit hears the clean text only, whether it was typed, pasted or inserted.
TEST_F(InputBoundaryWidgetTest, ALineEditNeverHoldsWhatTheBoundaryDrops)
{
    QLineEdit edit;
    show(edit);
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    edit.insert(Bom + "SP" + Nul + "01");
    EXPECT_EQ(edit.text(), "SP01");
    ASSERT_FALSE(edited.isEmpty());
    for (const auto &arguments : edited)
        EXPECT_FALSE(arguments.at(0).toString().contains(QChar(0)));
    // The cursor ends after the four characters that were kept, not after the seven that were
    // inserted.
    EXPECT_EQ(edit.cursorPosition(), 4);

    QApplication::clipboard()->setText("x" + Nul + "y");
    // Pasted text is cleaned as well, both the NUL here and the zero-width space below.
    edit.paste();
    EXPECT_EQ(edit.text(), "SP01xy");
    QApplication::clipboard()->setText(QStringLiteral("z\u200Bw"));
    edit.paste();
    EXPECT_EQ(edit.text(), "SP01xyzw");
}

TEST_F(InputBoundaryWidgetTest, AnEditsOwnValidatorStillJudgesTheCleanText)
{
    QLineEdit edit;
    edit.setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), &edit));
    show(edit);
    edit.insert("1" + Nul + "2");
    EXPECT_EQ(edit.text(), "12");
    // The validator refuses "a" and accepts "3". The earlier insert passed because the validator
    // saw "12", the text without the NUL.
    QTest::keyClicks(&edit, "a3");
    EXPECT_EQ(edit.text(), "123");
}

TEST_F(InputBoundaryWidgetTest, EditableCombosAndTextEditorsAreCleanedToo)
{
    QComboBox combo;
    combo.setEditable(true);
    show(combo);
    combo.lineEdit()->insert(Nul + "批发客户");
    EXPECT_EQ(combo.currentText(), "批发客户");

    QPlainTextEdit memo;
    show(memo);
    // A plain text edit is multi-line, so the newline stays while the NUL and the BOM go.
    memo.insertPlainText("line one\n" + Nul + "line" + Bom + " two");
    EXPECT_EQ(memo.toPlainText(), "line one\nline two");
}

} // namespace
