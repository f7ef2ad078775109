/*
 * Runs work and returns true, or shows a std::exception's message as an error and returns false.
 */
#include "Guarded.h"

#include "common/ui/Prompt.h"

#include <exception>

bool guarded(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        Prompt::instance().error(QString::fromUtf8(e.what()));
        return false;
    }
}
