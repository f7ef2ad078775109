/*
 * Cuts a text at each separator and keeps only the non-empty pieces before, between and after the
 * separators.
 */
#include "common/text/SplitStr.h"

namespace text {

QStringList SplitStr(const QString &text, const QString &separator)
{
    QStringList parts;
    qsizetype start = 0;
    if (!separator.isEmpty()) {
        qsizetype at;
        while ((at = text.indexOf(separator, start)) >= 0) {
            // Adjacent separators give at == start, so "a,,b" with "," yields only "a" and "b".
            if (at > start)
                parts.append(text.mid(start, at - start));
            start = at + separator.size();
        }
    }
    if (start < text.size())
        parts.append(text.mid(start));
    return parts;
}

} // namespace text
