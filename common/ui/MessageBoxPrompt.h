#pragma once

#include "Prompt.h"

#include <QPointer>

class TFM_Wait;

// The prompt service of the running program: Qt message boxes and the busy box.
class MessageBoxPrompt : public Prompt
{
public:
    ~MessageBoxPrompt() override;

    void inform(const QString &text, const QString &title = DefaultTitle) override;
    void warn(const QString &text, const QString &title = DefaultTitle) override;
    void error(const QString &text) override;
    bool confirm(const QString &text, const QString &title = DefaultTitle) override;
    std::optional<int> choose(const QString &text, const QStringList &answers, const QString &title = DefaultTitle) override;
    void showBusy() override;
    void hideBusy() override;

private:
    QPointer<TFM_Wait> m_wait;
    int m_busyDepth = 0;
};
