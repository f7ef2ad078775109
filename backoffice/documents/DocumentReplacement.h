#pragma once

class DocumentEntry;

// What the document on a page needs before another document takes its place there (one the
// finder found, or the next of those found). A new document not saved yet holds nothing a clerk
// would miss and goes; a document entered in this opening of the window and not kept yet, or one
// whose header holds edits not yet stored, is asked about as closing the window asks; a saved
// document shown from elsewhere without such edits simply gives way.
enum class ReplaceNeed { Nothing, Drop, Ask };

ReplaceNeed replaceNeed(DocumentEntry &entry);

// What "新 单" needs of the document shown: edits not yet stored are asked about as closing asks;
// a document whose every edit is stored stays as it is.
ReplaceNeed newDocumentNeed(DocumentEntry &entry);
