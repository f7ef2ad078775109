#pragma once

#include <QScrollArea>

class QLabel;
class ReportPages;

// One page of a report as paper on a grey desk, at a zoom; shared by the preview and the designer.
class PagePicture : public QScrollArea
{
    Q_OBJECT
public:
    explicit PagePicture(QWidget *parent = nullptr);

    // Draws the page of the pages at the zoom (1 is the paper's own size on the screen).
    void show(const ReportPages &pages, int page, qreal zoom);
    void clear();
    // The picture shown, for tests and the benchmark.
    QImage picture() const { return m_picture; }

private:
    QLabel *m_label;
    QImage m_picture;
};
