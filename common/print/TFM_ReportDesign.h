#pragma once

#include "ReportData.h"

#include <QDialog>

class PagePicture;
class QLabel;
class QPlainTextEdit;
class QTimer;

// "报表设计": the source of a template beside its live preview on sample data. The template is
// only laid out as a report, never run. 保存 writes the file, 还原 goes back to the last saved text.
class TFM_ReportDesign : public QDialog
{
    Q_OBJECT
public:
    // False (and nothing shown) when the file cannot be read or is a link out of its folder; the
    // reason was told.
    TFM_ReportDesign(const QString &path, ReportData sample, QWidget *parent = nullptr);

    bool isLoaded() const { return m_loaded; }
    QString path() const { return m_path; }
    QString source() const;
    void setSource(const QString &text);

    bool save();
    void revert();
    // Lays the text out again now (it also happens shortly after each change).
    void refreshPreview();
    int previewPageCount() const { return m_pageCount; }
    QImage previewPicture() const;

private:
    bool staysInFolder() const;

    QString m_path;
    ReportData m_sample;
    QString m_saved;
    bool m_loaded = false;
    int m_pageCount = 0;
    QPlainTextEdit *m_editor;
    PagePicture *m_picture;
    QLabel *m_status;
    QTimer *m_delay;
};
