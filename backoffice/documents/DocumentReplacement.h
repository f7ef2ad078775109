#pragma once

class DocumentEntry;

// What the document on a page needs before another document takes its place there (one the
// finder found, or the next of those found). A new document not saved yet holds nothing a clerk
// would miss and goes; a document entered in this opening of the window and not kept yet is
// asked about as closing the window asks; a saved document shown from elsewhere simply gives way.
enum class ReplaceNeed { Nothing, Drop, Ask };

ReplaceNeed replaceNeed(DocumentEntry &entry);
