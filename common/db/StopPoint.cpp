/*
 * Pauses the process at the step named in the environment.
 */
#include "StopPoint.h"

#include <QByteArray>
#include <csignal>
#include <cstdio>

namespace StopPoint {

void reached(const char *step)
{
    // Any other value, including none, lets the work run on.
    if (qgetenv("VANTORY_STOP_AT") != step)
        return;
    std::fprintf(stderr, "stopped at %s\n", step);
    std::fflush(stderr);
    std::raise(SIGSTOP);
}

} // namespace StopPoint
