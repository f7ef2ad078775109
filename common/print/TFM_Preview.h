#pragma once

#include <QDialog>
#include <functional>

class PagePicture;
class QLabel;
class QPushButton;
class ReportOutput;
class ReportPages;

// "打印预览": the report page by page, zoomed in and out, printed on the printer the print
// settings chose, or saved as PDF.
class TFM_Preview : public QDialog
{
    Q_OBJECT
public:
    TFM_Preview(const ReportPages &pages, const QString &printer, ReportOutput &output, QWidget *parent = nullptr);

    int currentPage() const { return m_page; }
    qreal zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(qreal zoom);

    // Prints one copy on the chosen printer; says so when no printer is installed.
    bool printNow();
    // Saves every page as PDF at the path; a failure is told.
    bool exportPdf(const QString &path);

    // Asks where the PDF goes (a file dialog); empty cancels. Tests put their own answer here.
    std::function<QString(QWidget *)> choosePdfPath;

private:
    QPushButton *addButton(const char *name, const QString &caption);
    void updateState();

    const ReportPages &m_pages;
    QString m_printer;
    ReportOutput &m_output;
    PagePicture *m_picture;
    QLabel *m_pageLabel;
    QPushButton *m_first, *m_prior, *m_next, *m_last, *m_zoomIn, *m_zoomOut;
    int m_page = 0;
    qreal m_zoom = 1;
};
