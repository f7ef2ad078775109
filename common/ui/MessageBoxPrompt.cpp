#include "MessageBoxPrompt.h"

#include "TFM_Wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

MessageBoxPrompt::~MessageBoxPrompt()
{
    delete m_wait;
}

void MessageBoxPrompt::inform(const QString &text, const QString &title)
{
    QMessageBox::information(QApplication::activeWindow(), title, text);
}

void MessageBoxPrompt::warn(const QString &text, const QString &title)
{
    QMessageBox::warning(QApplication::activeWindow(), title, text);
}

void MessageBoxPrompt::error(const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), text);
}

bool MessageBoxPrompt::confirm(const QString &text, const QString &title)
{
    return QMessageBox::warning(QApplication::activeWindow(), title, text, QMessageBox::Ok | QMessageBox::Cancel,
                                QMessageBox::Cancel)
        == QMessageBox::Ok;
}

std::optional<int> MessageBoxPrompt::choose(const QString &text, const QStringList &answers, const QString &title)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QList<QAbstractButton *> buttons;
    for (const QString &answer : answers)
        buttons << box.addButton(answer, QMessageBox::AcceptRole);
    QAbstractButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setEscapeButton(cancel);
    box.setDefaultButton(qobject_cast<QPushButton *>(cancel));
    box.exec();
    const qsizetype chosen = buttons.indexOf(box.clickedButton());
    return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
}

void MessageBoxPrompt::showBusy()
{
    if (m_busyDepth++ > 0)
        return;
    if (!m_wait)
        m_wait = new TFM_Wait;
    m_wait->show();
    // Paint it before the long work blocks the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MessageBoxPrompt::hideBusy()
{
    if (m_busyDepth == 0 || --m_busyDepth > 0)
        return;
    if (m_wait)
        m_wait->close();
}
