#pragma once

#include <QString>

class DataSet;

// Rows a card window shows and saves. Another workstation may change a row after this one read it:
// an edit is then written only while the stored row still holds what the row held when the edit
// began, read locked inside the post's transaction. Otherwise the post is refused with words and the
// window reads the row again (changedElsewhere tells it so).
namespace ShownRows {

inline const QString ChangedElsewhere = QStringLiteral("此信息已被其他操作员修改，已重新读取！");

// Watches the rows' edits; each post of an edit checks the stored row once the rows' own rules
// passed. Attach the rules first.
void guard(DataSet &rows);

// While a row is being edited: whether its stored row no longer holds what the edit began from
// (after a refused post, say). False for guarded rows not being edited and for unguarded rows.
bool changedElsewhere(const DataSet &rows);

} // namespace ShownRows
