#pragma once

#include <functional>

// Runs long work (a database copy, a check of a backup) on a thread of its own while the calling
// thread keeps handling its events, so that the window stays painted and answers. The caller keeps
// its own controls disabled meanwhile. An exception of the work is thrown again in the caller.
// The work opens its own connections (cloneDatabase by name): a connection belongs to one thread.
void runOffThread(const std::function<void()> &work);
