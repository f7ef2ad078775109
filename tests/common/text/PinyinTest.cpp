#include "common/text/Pinyin.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

TEST(Pinyin, InitialOfTwoBytes)
{
    struct Case
    {
        QByteArray bytes;
        QChar initial;
    };
    const Case cases[] = {
        {QByteArray("\xD1\xA7", 2), u'X'},  // 学
        {QByteArray("\xD1\xB9", 2), u'Y'},  // 压, first code of Y
        {QByteArray("\xD1\xB8", 2), u'X'},  // last code of X
        {QByteArray("\xB0\xA1", 2), u'A'},  // 啊, first level-1 code
        {QByteArray("\xD7\xF9", 2), u'Z'},  // 座, last level-1 code
        {QByteArray("\xD8\xA1", 2), QChar(0)},  // 亍, level 2
        {QByteArray("\xA1\xA1", 2), QChar(0)},  // ideographic space
        {QByteArray("\xB0", 1), QChar(0)},
        {QByteArray(), QChar(0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinyinInitial(c.bytes), c.initial) << c.bytes.toHex().toStdString();
}

TEST(Pinyin, InitialsOfNames)
{
    struct Case
    {
        QString text;
        QString initials;
    };
    const Case cases[] = {
        {QStringLiteral("可乐330ml"), QStringLiteral("KL330ml")},
        {QStringLiteral("  学生"), QStringLiteral("XS")},
        {QStringLiteral("Coca-Cola 可口可乐"), QStringLiteral("CocaColaKKKL")},
        {QStringLiteral("（大）瓶，压缩"), QStringLiteral("DPYS")},
        {QStringLiteral("亍学"), QStringLiteral("X")},
        // A GBK character whose trail byte is an ASCII letter (們 is 82 44) leaves no letter.
        {QStringLiteral("們a"), QStringLiteral("a")},
        // Characters outside GBK take four GB18030 bytes, two of them ASCII digits.
        {QStringLiteral("😀1"), QStringLiteral("1")},
        {QString(), QString()},
        // Longer than any fixed work area: processed whole.
        {QString(40, QChar(0x5B66)), QString(40, u'X')},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PinyinInitials(c.text), c.initials) << c.text.toStdString();
}

} // namespace
