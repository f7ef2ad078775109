#pragma once

#include <QByteArray>
#include <QString>

// Byte-level routines (cipher, receipt widths, pinyin) work on the bytes the shops' Windows systems
// use for Chinese text. GB18030 is a superset of GBK, so every GBK byte sequence reads the same way
// and any character outside GBK still has an encoding instead of turning into '?'.
namespace text {

QByteArray toGbk(const QString &text);
QString fromGbk(const QByteArray &bytes);

} // namespace text
