#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

// The string cipher that protects the connection text in System.ini and the product-identity
// fields. It only hides text from casual reading; it is no protection against anyone who has the
// key, which every installation shares. Its byte layout must stay as it is: installed System.ini
// files and database rows hold texts enciphered by earlier programs.
//
// Layout: upper-case hex, two digits per byte; the first byte is a random seed, each further byte
// is ((previous + plain) mod 255) xor the next key byte, the key repeating. Text is taken as
// GB18030 bytes, as the Windows programs took it in the GBK code page.
//
// Known limit, kept for compatibility: a plain byte 255 right after a cipher byte 255 (or a seed of
// 255) deciphers as 0, and a plain byte 0 deciphers as 255. Neither GBK nor UTF-8 text contains
// either byte, so real texts always round-trip.
namespace text {

// Callers read the key from the settings; this is its value when the settings give none.
inline constexpr const char *DefaultCipherKey = "quimbel";

QString EncryptStr(const QString &plain, const QString &key);
// Nothing when the text is not a cipher text: fewer than four hex digits, an odd number of them,
// or a non-hex digit.
std::optional<QString> DecryptStr(const QString &cipher, const QString &key);

// The byte layer of the two above, with the seed given, so the layout can be pinned by tests.
QString encipherBytes(const QByteArray &plain, const QByteArray &key, std::uint8_t seed);
std::optional<QByteArray> decipherBytes(const QString &cipher, const QByteArray &key);

} // namespace text
