#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

// Mnemonic initials of Chinese names ("可乐330ml" -> "KL330ml"), by the pinyin ranges of the
// level-1 characters of GB2312, which are ordered by pronunciation. Level-2 characters are
// ordered by radical, so they have no initial here.
namespace text {

// The upper-case initial of a character given as its two GB2312/GBK bytes; QChar(0) for none.
QChar PinyinInitial(const QByteArray &twoBytes);

// The trimmed text with ASCII letters and digits kept as they are and each level-1 character
// replaced by its initial; every other character (blanks, punctuation, level-2) is left out.
QString PinyinInitials(const QString &text);

} // namespace text
