// main() of the test programs that need no QApplication: GoogleTest with the log listener.

#include "tests/support/log_listener.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    testguard::installLogListener();
    return RUN_ALL_TESTS();
}
