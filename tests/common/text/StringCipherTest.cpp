#include "common/text/StringCipher.h"

#include <gtest/gtest.h>

using namespace text;

namespace {

const QString Key = QString::fromLatin1(DefaultCipherKey);

TEST(StringCipher, RoundTripsText)
{
    const QString texts[] = {
        QStringLiteral("Hello, world"),
        QStringLiteral("中文收银系统"),
        QStringLiteral("门店 A-01 收银台"),
        QStringLiteral("127.0.0.1;sa;pass;Store"),
        QStringLiteral("a much longer text that wraps round the seven key bytes several times"),
    };
    for (const QString &plain : texts) {
        const QString cipher = EncryptStr(plain, Key);
        EXPECT_EQ(DecryptStr(cipher, Key), plain) << plain.toStdString();
    }
}

TEST(StringCipher, CipherIsUpperHexOneSeedBytePlusOnePerByte)
{
    const QString plain = QStringLiteral("127.0.0.1;sa;pass;Store"); // 23 bytes
    const QString chinese = QStringLiteral("中文");                   // 4 GBK bytes
    EXPECT_EQ(EncryptStr(plain, Key).size(), 2 + 2 * 23);
    EXPECT_EQ(EncryptStr(chinese, Key).size(), 2 + 2 * 4);
    EXPECT_EQ(EncryptStr(QString(), Key).size(), 2);

    const QString cipher = EncryptStr(plain, Key);
    for (const QChar c : cipher)
        EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(c)) << cipher.toStdString();
}

TEST(StringCipher, SameTextEnciphersDifferentlyEachTime)
{
    // One seed byte in 256 repeats by chance; eight tries that all repeat would be a fault.
    const QString plain = QStringLiteral("127.0.0.1;sa;pass;Store");
    const QString first = EncryptStr(plain, Key);
    bool differs = false;
    for (int i = 0; i < 8 && !differs; ++i)
        differs = EncryptStr(plain, Key) != first;
    EXPECT_TRUE(differs);
}

// Key "quimbel" = 71 75 69 6D 62 65 6C; each byte: a := ((a + b) mod 255) xor key byte.
TEST(StringCipher, PinnedByteLayout)
{
    const QByteArray key("quimbel");
    struct Case { QByteArray plain; std::uint8_t seed; const char *cipher; };
    const Case cases[] = {
        // seed 00; "A" 41: (00+41) xor 71 = 30
        {QByteArray("A"), 0x00, "0030"},
        // then "B" 42: (30+42) = 72, xor 75 = 07
        {QByteArray("AB"), 0x00, "003007"},
        // 中 = D6 D0 in GBK, seed 10: (10+D6) = E6, xor 71 = 97; (97+D0) = 167 mod FF = 68, xor 75 = 1D
        {QByteArray("\xD6\xD0"), 0x10, "10971D"},
        // the eighth byte uses the first key byte again: (31+48) = 79, xor 71 = 08
        {QByteArray("ABCDEFGH"), 0x00, "003007230A2D163108"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(encipherBytes(c.plain, key, c.seed), QString::fromLatin1(c.cipher));
        EXPECT_EQ(decipherBytes(QString::fromLatin1(c.cipher), key), c.plain) << c.cipher;
    }
    EXPECT_EQ(DecryptStr(QStringLiteral("10971D"), Key), QStringLiteral("中"));
    // Lower-case digits read as well.
    EXPECT_EQ(DecryptStr(QStringLiteral("10971d"), Key), QStringLiteral("中"));
}

TEST(StringCipher, RefusesWhatIsNoCipherText)
{
    // A cipher text is whole pairs of hex digits: a digit left over is a damaged text, not a
    // digit to drop (a valid text with one more character deciphered as if nothing were wrong).
    const char *invalid[] = {"", "1", "AB", "ABC", "ZZ11", "00Z1", "0030G0", "00３0",
                             "10971DZ", "10971D0", "0030 ", "00300"};
    for (const char *cipher : invalid)
        EXPECT_EQ(DecryptStr(QString::fromUtf8(cipher), Key), std::nullopt) << cipher;
}

TEST(StringCipher, EveryByteFrom1To254RoundTripsFromEverySeed)
{
    const QByteArray key("quimbel");
    for (int seed = 0; seed < 256; ++seed) {
        for (int b = 1; b < 255; ++b) {
            const QByteArray plain(3, char(b));
            const QString cipher = encipherBytes(plain, key, std::uint8_t(seed));
            ASSERT_EQ(decipherBytes(cipher, key), plain) << seed << " " << b;
        }
    }
}

// Byte 255 round-trips except right after a cipher byte 255 (here the seed), where it comes
// back as 0. GBK and UTF-8 text never hold byte 255, so no real text meets this.
TEST(StringCipher, Byte255AfterCipherByte255IsKnownLimit)
{
    const QByteArray key("quimbel");
    const QByteArray ff("\xFF");
    EXPECT_EQ(encipherBytes(ff, key, 0x00), QStringLiteral("0071"));
    EXPECT_EQ(decipherBytes(QStringLiteral("0071"), key), ff);
    EXPECT_EQ(encipherBytes(ff, key, 0xFF), QStringLiteral("FF71"));
    EXPECT_EQ(decipherBytes(QStringLiteral("FF71"), key), QByteArray(1, '\0'));
}

} // namespace
