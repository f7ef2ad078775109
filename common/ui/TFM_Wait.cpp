/*
 * Shows a modeless busy box whose label steps through one, two and three trailing dots. The label
 * starts with three dots. The timer runs from showEvent to closeEvent and advances the label
 * through nextText once a second.
 */
#include "TFM_Wait.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TFM_Wait::TFM_Wait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint)
    , m_label(new QLabel(BaseText + QStringLiteral("..."), this))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("FM_Wait"));
    setWindowTitle(QStringLiteral("等候..."));
    setModal(false);
    m_label->setObjectName(QStringLiteral("Label1"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(m_label);
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, [this] { m_label->setText(nextText(m_label->text())); });
}

QString TFM_Wait::nextText(const QString &text)
{
    // For example, BaseText+"..." becomes BaseText+".". A text set by the caller through label()
    // matches none of the three cases and stays as it is.
    if (text == BaseText + u'.')
        return BaseText + QStringLiteral("..");
    if (text == BaseText + QStringLiteral(".."))
        return BaseText + QStringLiteral("...");
    if (text == BaseText + QStringLiteral("..."))
        return BaseText + u'.';
    return text;
}

void TFM_Wait::showEvent(QShowEvent *event)
{
    // The timer restarts on every show, so the dots step again after the box is shown once more.
    m_timer->start();
    QDialog::showEvent(event);
}

void TFM_Wait::closeEvent(QCloseEvent *event)
{
    m_timer->stop();
    QDialog::closeEvent(event);
}
