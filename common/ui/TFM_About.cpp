/*
 * Builds the about dialog. The title label is bold and four points larger than the default font,
 * the version row pairs the VersionCaption label with the version label, and the about text sits
 * in a read-only plain-text box. One button accepts the dialog. The constructor only lays the
 * widgets out, so setInfo must be called before the dialog shows anything besides the caption.
 */
#include "TFM_About.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFM_About::TFM_About(QWidget *parent)
    : QDialog(parent)
    , m_name(new QLabel)
    , m_version(new QLabel)
    , m_about(new QPlainTextEdit)
{
    setObjectName(QStringLiteral("FM_About"));
    setWindowTitle(QStringLiteral("关于"));
    m_name->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = m_name->font();
    titleFont.setBold(true);
    // The size is relative: a 9-point default font gives a 13-point title.
    titleFont.setPointSize(titleFont.pointSize() + 4);
    m_name->setFont(titleFont);
    m_version->setObjectName(QStringLiteral("Label2"));
    auto *caption = new QLabel(VersionCaption);
    caption->setObjectName(QStringLiteral("Label3"));
    m_about->setObjectName(QStringLiteral("Memo1"));
    m_about->setReadOnly(true);
    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Button1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *versionRow = new QHBoxLayout;
    versionRow->addWidget(caption);
    versionRow->addWidget(m_version);
    // The stretch keeps the caption and version next to each other on the left.
    versionRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(versionRow);
    layout->addWidget(m_about);
    layout->addLayout(buttons);
}

void TFM_About::setInfo(const QString &softName, const QString &softVersion, const QString &aboutText)
{
    m_name->setText(softName);
    m_version->setText(softVersion);
    // The about text is set as plain text, so any markup in it shows literally.
    m_about->setPlainText(aboutText);
}
