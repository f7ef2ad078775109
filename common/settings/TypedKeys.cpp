/*
 * Decides, per key filter, whether a control takes a typed character; only DecimalNumber looks at
 * the text already held.
 */
#include "TypedKeys.h"

namespace TypedKeys {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool accepts(KeyFilter filter, QChar typed, const QString &text)
{
    switch (filter) {
    case KeyFilter::None:
        return true;
    case KeyFilter::NoTyping:
        return false;
    case KeyFilter::DigitsOnly:
        return isDigit(typed);
    case KeyFilter::Digits:
        return isDigit(typed) || typed == Backspace;
    case KeyFilter::DecimalNumber:
        // A point is taken only while the text has none, so "1.5" refuses another.
        return isDigit(typed) || typed == Backspace || (typed == u'.' && !text.contains(u'.'));
    }
    return false;
}

} // namespace TypedKeys
