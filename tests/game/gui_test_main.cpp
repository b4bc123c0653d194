// main() of the game's window tests: one QApplication for the whole run, the runtime's test mode
// on, and a clean runtime before every test.

#include "platform/runtime/test_seams.h"
#include "tests/support/runtime_fault_listener.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

class CleanRuntime : public testing::EmptyTestEventListener
{
    void OnTestStart(const testing::TestInfo &) override { rt::test::resetForTests(); }
    void OnTestEnd(const testing::TestInfo &) override { rt::test::resetForTests(); }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testguard::installFailureListeners();
    testing::UnitTest::GetInstance()->listeners().Append(new CleanRuntime);
    return RUN_ALL_TESTS();
}
