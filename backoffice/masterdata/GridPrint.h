#pragma once

// Shared with the till: it lives in common/print.
#include "common/print/GridPrint.h"
