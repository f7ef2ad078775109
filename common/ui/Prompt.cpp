#include "Prompt.h"

#include "MessageBoxPrompt.h"
#include "common/db/TransactionGuard.h"

#include <stdexcept>

namespace {

Prompt *installed = nullptr;

Prompt &target()
{
    static MessageBoxPrompt boxes;
    return installed ? *installed : boxes;
}

// What every caller talks to. A message asked for inside a transaction is said once the
// transaction has ended, so no box holds a lock while it waits for the user; a question cannot
// wait for its answer, so asking one inside a transaction is a fault of the caller.
class TransactionAwarePrompt : public Prompt
{
public:
    void inform(const QString &text, const QString &title) override
    {
        TransactionGuard::whenNoneActive([text, title] { target().inform(text, title); });
    }
    void warn(const QString &text, const QString &title) override
    {
        TransactionGuard::whenNoneActive([text, title] { target().warn(text, title); });
    }
    void error(const QString &text) override
    {
        TransactionGuard::whenNoneActive([text] { target().error(text); });
    }
    bool confirm(const QString &text, const QString &title) override
    {
        if (TransactionGuard::anyActive())
            throw std::logic_error("a question asked inside an open transaction: " + text.toStdString());
        return target().confirm(text, title);
    }
    std::optional<int> choose(const QString &text, const QStringList &answers, const QString &title) override
    {
        if (TransactionGuard::anyActive())
            throw std::logic_error("a question asked inside an open transaction: " + text.toStdString());
        return target().choose(text, answers, title);
    }
    void showBusy() override { target().showBusy(); }
    void hideBusy() override { target().hideBusy(); }
};

} // namespace

Prompt &Prompt::instance()
{
    static TransactionAwarePrompt front;
    return front;
}

void Prompt::install(Prompt *prompt)
{
    installed = prompt;
}
