#include "MessageBoxPrompt.h"

#include "TFM_Wait.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

// A box speaks for the window that had the keyboard, and gives the keyboard back to it when it
// closes: asked for, not left to the window manager, which may give it to another program's
// window under the pointer.
template <typename Show>
auto overActiveWindow(Show show)
{
    const QPointer<QWidget> owner = QApplication::activeWindow();
    const auto answer = show(owner.data());
    if (owner && owner->isVisible())
        owner->activateWindow();
    return answer;
}

} // namespace

MessageBoxPrompt::~MessageBoxPrompt()
{
    delete m_wait;
}

void MessageBoxPrompt::inform(const QString &text, const QString &title)
{
    overActiveWindow([&](QWidget *owner) { return QMessageBox::information(owner, title, text); });
}

void MessageBoxPrompt::warn(const QString &text, const QString &title)
{
    overActiveWindow([&](QWidget *owner) { return QMessageBox::warning(owner, title, text); });
}

void MessageBoxPrompt::error(const QString &text)
{
    overActiveWindow(
        [&](QWidget *owner) { return QMessageBox::critical(owner, QApplication::applicationName(), text); });
}

bool MessageBoxPrompt::confirm(const QString &text, const QString &title)
{
    return overActiveWindow([&](QWidget *owner) {
        return QMessageBox::warning(owner, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    }) == QMessageBox::Ok;
}

std::optional<int> MessageBoxPrompt::choose(const QString &text, const QStringList &answers, const QString &title)
{
    return overActiveWindow([&](QWidget *owner) -> std::optional<int> {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, owner);
        QList<QAbstractButton *> buttons;
        for (const QString &answer : answers)
            buttons << box.addButton(answer, QMessageBox::AcceptRole);
        QAbstractButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
        box.setDefaultButton(qobject_cast<QPushButton *>(cancel));
        box.exec();
        const qsizetype chosen = buttons.indexOf(box.clickedButton());
        return chosen < 0 ? std::nullopt : std::optional<int>(int(chosen));
    });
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
