#pragma once

#include <QSqlDatabase>
#include <QVariant>

// Whether a member card is in use: an audit marked it so, or something that keeps its history or
// money under its numbers names it: a stored-value or points movement, a count top-up, count
// balance or consumption, a till bill or a ledger row. The till never marks a
// card, so this is read from the store. A card in use keeps its numbers, changes its status only
// through the status panel (with the member's password) and is never deleted.
namespace CardUse {

// False for a null id (a card not saved yet) and for an id no card has.
bool inUse(QSqlDatabase db, const QVariant &cardId);

} // namespace CardUse
