#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// Which member card a typed or swiped text names, at the till and in the back office alike. A card
// is known by its member number (CardNo) and by the inner code of its chip (CardNNo); each is
// unique among its kind, but one card's inner code may be another card's number. The member number
// wins, so the same text always reaches the same card.
namespace MemberCardLookup {

// ICCardMsg.id of the card the text names (surrounding blanks ignored); null when none does.
QVariant cardId(QSqlDatabase db, const QString &text);

} // namespace MemberCardLookup
