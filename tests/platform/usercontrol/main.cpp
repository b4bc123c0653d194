// Test main: user controls live on forms, which need a QApplication.

#include "platform/runtime/test_seams.h"
#include "tests/support/runtime_fault_listener.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testguard::installFailureListeners();
    rt::test::resetForTests();
    return RUN_ALL_TESTS();
}
