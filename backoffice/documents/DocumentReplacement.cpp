/*
 * Decides what the document on a page needs before another takes its place or a new one is
 * started, from the entry's close need, the header's save state and typing not yet stored.
 */
#include "DocumentReplacement.h"

#include "DocumentEntry.h"
#include "common/db/DataSet.h"

namespace {

// Unstored edits are typing the entry has not saved, or a line still being edited.
bool typedAndNotStored(DocumentEntry &entry)
{
    return entry.hasUnsavedTyping() || entry.lines().isEditing();
}

} // namespace

ReplaceNeed replaceNeed(DocumentEntry &entry)
{
    // The window's own closing rule decides first; only its Ask case is examined further here.
    switch (entry.closeNeed()) {
    case DocumentEntry::CloseNeed::Nothing:
        return ReplaceNeed::Nothing;
    case DocumentEntry::CloseNeed::DeleteSilently:
        return ReplaceNeed::Drop;
    case DocumentEntry::CloseNeed::Ask:
        break;
    }
    // The first line saves the header, so a header never saved has no lines either.
    if (entry.header().state() == DataSet::State::Insert)
        return ReplaceNeed::Drop;
    // A saved document entered in this opening of the window is asked about even without unstored
    // typing.
    return entry.createdHere() || typedAndNotStored(entry) ? ReplaceNeed::Ask : ReplaceNeed::Nothing;
}

ReplaceNeed newDocumentNeed(DocumentEntry &entry)
{
    // A read-only, audited or absent document holds nothing to lose, so nothing is needed.
    if (entry.isReadOnly() || entry.isAudited() || !entry.hasDocument())
        return ReplaceNeed::Nothing;
    if (entry.header().state() == DataSet::State::Insert)
        return ReplaceNeed::Drop;
    return typedAndNotStored(entry) ? ReplaceNeed::Ask : ReplaceNeed::Nothing;
}
