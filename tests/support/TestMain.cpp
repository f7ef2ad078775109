#include "common/ui/GuardedApplication.h"
#include "common/ui/InputBoundary.h"

#include <gtest/gtest.h>

// Windows under test meet the same application as in the programs: the input boundary and the
// error guard around every event.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    GuardedApplication app(argc, argv);
    InputBoundary::install(&app);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
