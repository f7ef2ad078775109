/*
 * Delivers each event inside a try block; an escaping exception goes to the error guard, and the
 * event returns unhandled.
 */
#include "GuardedApplication.h"

#include "ErrorGuard.h"

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ErrorGuard::reportCurrentException();
        return false;
    }
}
