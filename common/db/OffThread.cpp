/*
 * Runs the work on a new thread and waits for it to end. On the application's main thread it waits
 * inside an event loop; on other threads it simply blocks. The work's exception is rethrown in the
 * caller.
 */
#include "OffThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

void runOffThread(const std::function<void()> &work)
{
    std::exception_ptr failure;
    // Capturing by reference holds because this function does not return before the thread has
    // ended.
    std::unique_ptr<QThread> thread(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    if (QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QEventLoop loop;
        // Queued, so a finish signalled before exec starts is still delivered and ends the loop.
        QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        thread->start();
    }
    // Makes sure the thread has fully ended before the unique_ptr destroys it and `failure` is
    // read.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
