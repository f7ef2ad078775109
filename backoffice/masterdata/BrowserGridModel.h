#pragma once

// Shared with the till: it lives in common/ui.
#include "common/ui/BrowserGridModel.h"
