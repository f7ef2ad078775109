#pragma once

#include "common/db/TransactionGuard.h"
#include "common/ui/Prompt.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <functional>

// A Prompt for tests: records every message and answers confirmations from a list (OK when the
// list runs out). Installs itself for its lifetime.
class RecordingPrompt : public Prompt
{
public:
    struct Message
    {
        QString kind; // "inform", "warn", "error", "confirm" or "choose"
        QString text;
        QString title;
        bool insideTransaction = false; // said while a transaction was open: never allowed
    };

    RecordingPrompt() { Prompt::install(this); }
    ~RecordingPrompt() override { Prompt::install(nullptr); }
    RecordingPrompt(const RecordingPrompt &) = delete;
    RecordingPrompt &operator=(const RecordingPrompt &) = delete;

    void inform(const QString &text, const QString &title = DefaultTitle) override
    {
        record("inform", text, title);
        if (onInform)
            onInform(text);
    }
    void warn(const QString &text, const QString &title = DefaultTitle) override { record("warn", text, title); }
    void error(const QString &text) override { record("error", text, {}); }
    bool confirm(const QString &text, const QString &title = DefaultTitle) override
    {
        record("confirm", text, title);
        return answers.isEmpty() ? true : answers.takeFirst();
    }
    std::optional<int> choose(const QString &text, const QStringList &answers, const QString &title = DefaultTitle) override
    {
        record("choose", text, title);
        lastAnswers = answers;
        return choices.isEmpty() ? std::optional<int>(0) : choices.takeFirst();
    }
    void showBusy() override { ++busyShown; }
    void hideBusy() override { ++busyHidden; }

    QStringList texts() const
    {
        QStringList result;
        for (const Message &m : messages)
            result << m.text;
        return result;
    }

    QList<Message> messages;
    QList<bool> answers; // the next confirmations' answers, first first
    // The next choices' answers, first first (the first answer when the list runs out); nothing
    // stands for 取消.
    QList<std::optional<int>> choices;
    QStringList lastAnswers; // the answers the latest choice offered
    // Called with each message as it is said, while the window still shows what it spoke about.
    std::function<void(const QString &text)> onInform;
    int busyShown = 0;
    int busyHidden = 0;

private:
    // Workstations on threads of their own may speak at once.
    void record(const char *kind, const QString &text, const QString &title)
    {
        const QMutexLocker locked(&m_recording);
        messages.append({QString::fromLatin1(kind), text, title, TransactionGuard::anyActive()});
    }

    QMutex m_recording;
};
