#pragma once

#include <QSqlDatabase>

// A member card is found by its number or by its inner code, whichever is typed or swiped, so no
// value may stand for two cards: a card's inner code may not be another card's number, nor the
// reverse. ICCardKeys holds every card's number and inner code under one unique key; triggers on
// ICCardMsg keep it, so a save that would make a value ambiguous fails on both engines, also when
// two workstations save at once.
namespace CardKeys {

// The triggers on ICCardMsg that keep the key table.
inline constexpr const char *Triggers[] = {"ICCardMsg_Keys_Insert", "ICCardMsg_Keys_Update", "ICCardMsg_Keys_Delete"};

// Creates the key table and its triggers and fills it from the cards there are. A store that
// already holds an ambiguous value keeps it (a card's number keeps the key before another's inner
// code, as the look-ups prefer the number); new ones are refused.
// Runs again on a store that has them.
void create(QSqlDatabase db);

} // namespace CardKeys
