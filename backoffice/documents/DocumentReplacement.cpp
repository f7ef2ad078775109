#include "DocumentReplacement.h"

#include "DocumentEntry.h"
#include "common/db/DataSet.h"

ReplaceNeed replaceNeed(DocumentEntry &entry)
{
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
    // Edits to a saved header are never dropped without a question, whoever made the document.
    return entry.createdHere() || entry.hasUnsavedHeader() ? ReplaceNeed::Ask : ReplaceNeed::Nothing;
}

ReplaceNeed newDocumentNeed(DocumentEntry &entry)
{
    if (entry.isReadOnly() || entry.isAudited() || !entry.hasDocument())
        return ReplaceNeed::Nothing;
    if (entry.header().state() == DataSet::State::Insert)
        return ReplaceNeed::Drop;
    return entry.hasUnsavedHeader() || entry.lines().isEditing() ? ReplaceNeed::Ask : ReplaceNeed::Nothing;
}
