#pragma once

#include <functional>

class DataSet;

// Rows a window shows and saves. Another workstation may change a row after this one read it: an
// edit is then written only while the stored row still holds what the row held when the edit
// began, read locked inside the post's transaction. Otherwise the post is refused with words and
// the window reads the row again (changedElsewhere tells it so).
namespace ShownRows {

// Watches the rows' edits; each post of an edit checks the stored row once the rows' own rules
// passed, and calls `refuse` when it differs. `refuse` tells the user why and throws AbortPost.
// Attach the rules first.
void guard(DataSet &rows, std::function<void()> refuse);

// While a row is being edited: whether its stored row no longer holds what the edit began from
// (after a refused post, say). False for guarded rows not being edited and for unguarded rows.
bool changedElsewhere(const DataSet &rows);

// After a refused post: when the stored row no longer holds what the edit began from, the edit is
// given up and the rows are read again (the user was told why). Whether they were.
bool rereadIfChangedElsewhere(DataSet &rows);

} // namespace ShownRows
