/*
 * Edits a report template file as plain text beside a preview laid out from that text and the
 * sample data. The constructor refuses a file outside its folder or one it cannot read, leaving
 * isLoaded false. Otherwise it builds the editor and restarts a single-shot timer on every edit,
 * so the preview follows the text 400 ms after typing pauses. m_saved holds the last text read or
 * written: save replaces the file and then m_saved, and revert puts m_saved back in the editor.
 */
#include "TFM_ReportDesign.h"

#include "PagePicture.h"
#include "ReportFiles.h"
#include "ReportPages.h"
#include "common/ui/Prompt.h"
#include "common/ui/SavedFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int PreviewDelayMs = 400;
constexpr qreal PreviewZoom = 0.6;

} // namespace

TFM_ReportDesign::TFM_ReportDesign(const QString &path, ReportData sample, QWidget *parent)
    : QDialog(parent)
    , m_path(path)
    , m_sample(std::move(sample))
    , m_editor(new QPlainTextEdit(this))
    , m_picture(new PagePicture(this))
    , m_status(new QLabel(this))
    , m_delay(new QTimer(this))
{
    setObjectName(QStringLiteral("TFM_ReportDesign"));
    // section('/', -1) keeps the text after the last slash, so "reports/sale.txt" shows as
    // "sale.txt".
    setWindowTitle(QStringLiteral("报表设计-") + path.section(QLatin1Char('/'), -1));

    if (!staysInFolder()) {
        Prompt::instance().warn(ReportFiles::OutsideFolderMessage + path.section(QLatin1Char('/'), -1));
        // Returns before any widget is laid out; only isLoaded tells the caller.
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::instance().warn(QStringLiteral("打印模板文件不存在：") + path.section(QLatin1Char('/'), -1));
        return;
    }
    m_saved = QString::fromUtf8(file.readAll());
    m_loaded = true;

    m_editor->setObjectName(QStringLiteral("MemoSource"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_picture->setObjectName(QStringLiteral("PreviewArea"));
    m_status->setObjectName(QStringLiteral("LabelPages"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_editor);
    splitter->addWidget(m_picture);
    splitter->setSizes({560, 480});

    auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *saveButton = button("BtnSave", QStringLiteral("保 存"));
    QPushButton *revertButton = button("BtnRevert", QStringLiteral("还 原"));
    QPushButton *closeButton = button("BtnClose", QStringLiteral("关 闭"));
    connect(saveButton, &QPushButton::clicked, this, &TFM_ReportDesign::save);
    connect(revertButton, &QPushButton::clicked, this, &TFM_ReportDesign::revert);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto *bar = new QHBoxLayout;
    bar->addWidget(saveButton);
    bar->addWidget(revertButton);
    bar->addWidget(m_status);
    bar->addStretch();
    bar->addWidget(closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    resize(1100, 760);

    m_delay->setSingleShot(true);
    m_delay->setInterval(PreviewDelayMs);
    connect(m_delay, &QTimer::timeout, this, &TFM_ReportDesign::refreshPreview);
    // Each change restarts the timer, so steady typing keeps postponing the refresh until a pause.
    connect(m_editor, &QPlainTextEdit::textChanged, m_delay, qOverload<>(&QTimer::start));
    setSource(m_saved);
    // setSource has just started the timer through textChanged; refreshPreview stops it, so the
    // first layout is not done twice.
    refreshPreview();
}

QString TFM_ReportDesign::source() const
{
    return m_editor->toPlainText();
}

void TFM_ReportDesign::setSource(const QString &text)
{
    m_editor->setPlainText(text);
}

bool TFM_ReportDesign::save()
{
    const QString text = source();
    // Saving through a link would write the file it leads to.
    if (!staysInFolder()) {
        Prompt::instance().warn(ReportFiles::OutsideFolderMessage + m_path.section(QLatin1Char('/'), -1));
        return false;
    }
    QString error;
    if (!saveWhole(m_path, text.toUtf8(), &error)) {
        Prompt::instance().warn(QStringLiteral("保存失败！") + error);
        return false;
    }
    // Updated only after a successful write, so after a failed save, revert still goes back to the
    // file's previous text.
    m_saved = text;
    Prompt::instance().inform(QStringLiteral("保存成功！"));
    return true;
}

bool TFM_ReportDesign::staysInFolder() const
{
    // The folder checked is the directory of the path itself.
    return ReportFiles::staysInFolder(QFileInfo(m_path).absolutePath(), m_path);
}

void TFM_ReportDesign::revert()
{
    setSource(m_saved);
    refreshPreview();
}

void TFM_ReportDesign::refreshPreview()
{
    // Stopping here keeps a pending timer from laying the same text out again after a direct call
    // such as revert.
    m_delay->stop();
    const ReportPages pages(ReportTemplate::fromText(source()), m_sample);
    m_pageCount = pages.pageCount();
    // Always the first page at zoom 0.6, while the count covers every page laid out.
    m_picture->show(pages, 0, PreviewZoom);
    m_status->setText(QStringLiteral("示例数据预览：共 %1 页").arg(m_pageCount));
}

QImage TFM_ReportDesign::previewPicture() const
{
    return m_picture->picture();
}
