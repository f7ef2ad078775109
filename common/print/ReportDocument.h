#pragma once

#include <QTextDocument>

// A rich-text document that loads nothing: images, style sheets and any other resource a
// template names (a file, a network address) stay unloaded, so a template can only lay out
// the text it holds.
class ReportDocument : public QTextDocument
{
public:
    explicit ReportDocument(QObject *parent = nullptr);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};
