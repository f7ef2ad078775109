#include "Prompt.h"

#include "MessageBoxPrompt.h"

namespace {

Prompt *installed = nullptr;

} // namespace

Prompt &Prompt::instance()
{
    static MessageBoxPrompt boxes;
    return installed ? *installed : boxes;
}

void Prompt::install(Prompt *prompt)
{
    installed = prompt;
}
