#pragma once

#include <QString>

// Fixed-width text for receipt printers and the shift printouts. Widths are counted in the bytes
// the printer receives (GB18030: one byte for ASCII, two for most Chinese characters, four for
// the rest), and no routine ever splits a character: a cut falls before the character that would
// reach past the width.
namespace text {

enum class Align { Right = 1, Left = 2, Centre = 3 };

// Bytes of the text in GB18030.
int byteWidth(const QString &text);

// The text's first bytes up to the width, without splitting a character.
QString CutToBytes(const QString &text, int width);

// A text shorter than the width is padded with blanks: before it (Right), after it (Left), or the
// same number of blanks on each side, half the padding rounded down (Centre: with an odd padding
// the result is one byte short of the width). A text that fills or exceeds the width is cut to it.
QString AlignText(const QString &text, Align mode, int width);

} // namespace text
