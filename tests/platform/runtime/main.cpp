// The runtime's tests need a QApplication for their widgets; gtest_main cannot give one.
#include "tests/support/runtime_fault_listener.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    testguard::installFailureListeners();
    return RUN_ALL_TESTS();
}
