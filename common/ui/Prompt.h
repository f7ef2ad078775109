#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The one way windows speak to the user: message boxes, confirmations, the standard error box
// and the busy box shown around long work. Every text arrives exactly as the system words it.
// Tests install their own Prompt to read what was said and to answer the questions.
// Messages asked for inside a transaction are said when it has ended; questions may not be asked
// inside one at all (see TransactionGuard).
class Prompt
{
public:
    static inline const QString DefaultTitle = QStringLiteral("提示");

    // What a button says whose window is not part of the program yet ("会员资料查看尚未提供。").
    static QString notProvidedMessage(const QString &window) { return window + QStringLiteral("尚未提供。"); }

    virtual ~Prompt() = default;

    // A message with an OK button.
    virtual void inform(const QString &text, const QString &title = DefaultTitle) = 0;
    // A warning with an OK button.
    virtual void warn(const QString &text, const QString &title = DefaultTitle) = 0;
    // The standard error box, for failures that reach no handler of their own.
    virtual void error(const QString &text) = 0;
    // OK and Cancel with a warning icon; true for OK.
    virtual bool confirm(const QString &text, const QString &title = DefaultTitle) = 0;
    // One of several answers, with 取消 beside them: the index of the answer chosen, nothing
    // when the box was cancelled or closed.
    virtual std::optional<int> choose(const QString &text, const QStringList &answers, const QString &title = DefaultTitle) = 0;
    // The modeless busy box; each show is closed by one hide.
    virtual void showBusy() = 0;
    virtual void hideBusy() = 0;

    static Prompt &instance();
    // Replaces the service (nullptr restores the message boxes); the caller keeps ownership.
    static void install(Prompt *prompt);
};

// Shows the busy box for the lifetime of the scope.
class BusyScope
{
public:
    BusyScope() { Prompt::instance().showBusy(); }
    ~BusyScope() { Prompt::instance().hideBusy(); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};
