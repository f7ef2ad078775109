#include "common/ui/SingleInstance.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(SingleInstance, ASecondCopyIsToldItIsNotTheFirst)
{
    const QString name = QStringLiteral("vantory-test-%1").arg(QCoreApplication::applicationPid());
    {
        SingleInstance first(name);
        EXPECT_TRUE(first.isFirst());
        SingleInstance second(name);
        EXPECT_FALSE(second.isFirst());
    }
    // Once the first copy has ended, a new one starts normally.
    SingleInstance later(name);
    EXPECT_TRUE(later.isFirst());
}
