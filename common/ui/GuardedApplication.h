#pragma once

#include <QApplication>

// The application object of both programs. Whatever an event handler lets escape — a database
// error in a slot that no window guarded — meets the error guard here instead of ending the
// program.
class GuardedApplication : public QApplication
{
    Q_OBJECT
public:
    GuardedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
