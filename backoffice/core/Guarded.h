#pragma once

#include "common/ui/ErrorGuard.h"
