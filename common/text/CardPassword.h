#pragma once

#include <QString>

// Member passwords (ICCardMsg.dPass) are kept as hash texts; an empty one means the card has none.
namespace CardPassword {

// What dPass stores for a typed password: its hash, or empty for no password.
QString storedForm(const QString &password);
// Whether the typed text opens the card; a card without a password takes only an empty text.
bool matches(const QString &stored, const QString &typed);

} // namespace CardPassword
