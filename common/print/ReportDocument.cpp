/*
 * Sets up a rich-text document with no margin, no undo history and a 10-point sans-serif default
 * font.
 */
#include "ReportDocument.h"

#include <QFont>

ReportDocument::ReportDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentMargin(0);
    setUndoRedoEnabled(false);
    QFont font;
    font.setFamilies(Families);
    font.setPointSizeF(10);
    font.setStyleHint(QFont::SansSerif);
    setDefaultFont(font);
}

// An empty QVariant leaves every image and style sheet unloaded.
QVariant ReportDocument::loadResource(int, const QUrl &)
{
    return {};
}
