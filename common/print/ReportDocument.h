#pragma once

#include <QStringList>
#include <QTextDocument>

// A rich-text document that loads nothing: images, style sheets and any other resource a
// template names (a file, a network address) stay unloaded, so a template can only lay out
// the text it holds. Everything the programs print is laid out in one.
class ReportDocument : public QTextDocument
{
public:
    explicit ReportDocument(QObject *parent = nullptr);

    // The printed faces, the first one installed drawing each character. WenQuanYi Zen Hei (Debian
    // package fonts-wqy-zenhei) draws Latin letters, digits and ideographs alike, so the cells of
    // a table share one baseline, and it gives every character a glyph of its own, which a saved
    // PDF's text then reads back as that character. The CJK face after it draws 入 and the radical
    // ⼊ (or 日 and ⽇) with one glyph, which a PDF names by the radical; it stands in only where
    // the first face is missing, with DejaVu Sans before it for the Latin letters and digits.
    static inline const QStringList Families = {QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("DejaVu Sans"),
                                                QStringLiteral("Noto Sans CJK SC")};

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
