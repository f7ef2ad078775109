#pragma once

#include <QString>

// The quantity sign a page with returns forces on leaving the quantity edit: a receipt or issue
// makes a negative quantity positive, a return makes a positive quantity negative. Text that is
// no number is left as it is.
QString quantityForKind(const QString &text, bool isReturn);
