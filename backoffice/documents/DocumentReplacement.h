#pragma once

class DocumentEntry;

// What the document on a page needs before another document takes its place there (one the
// finder found, or the next of those found). A new document not saved yet holds nothing a clerk
// would miss and goes; a document entered in this opening of the window and not kept yet, or one
// holding edits the clerk typed and did not store, is asked about as closing the window asks; a
// saved document shown from elsewhere without such edits simply gives way. The page's own figures
// (totals taken from the lines) are no edit of the clerk's.
enum class ReplaceNeed { Nothing, Drop, Ask };

ReplaceNeed replaceNeed(DocumentEntry &entry);

// What "新 单" needs of the document shown: only what the clerk typed and did not store is asked
// about, and "否" drops only that (DocumentEntry::dropUnsavedEdits): the stored document and its
// lines stay.
ReplaceNeed newDocumentNeed(DocumentEntry &entry);
