#pragma once

#include <functional>

// Runs work; what it throws is shown to the user as an error. True when work finished.
bool guarded(const std::function<void()> &work);
