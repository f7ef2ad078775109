#include "ReportDocument.h"

#include <QFont>

ReportDocument::ReportDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentMargin(0);
    setUndoRedoEnabled(false);
    // Latin letters and digits from a Latin face: the CJK face draws digits beside Latin letters
    // with glyphs a PDF's text map cannot name, so "G1" would read back as "G".
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSizeF(10);
    font.setStyleHint(QFont::SansSerif);
    setDefaultFont(font);
}

QVariant ReportDocument::loadResource(int, const QUrl &)
{
    return {};
}
