#pragma once

#include "tests/support/TestDatabase.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// Runs each workstation's work on a thread and a store connection of its own to the test's
// database, all started together once every connection is open. Returns what failed: a connection
// that could not open, or the text of an exception the work threw.
QStringList runWorkstationsAtOnce(const TestDatabase &database, int workstations,
                                  const std::function<void(int index, QSqlDatabase connection)> &work);
