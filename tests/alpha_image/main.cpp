// Test main: the control needs a QApplication (forms, widgets) and its class registered.

#include "alpha_image/alpha_image.h"
#include "alpha_image_host.h"
#include "platform/runtime/test_seams.h"
#include "tests/support/runtime_fault_listener.h"

#include <QApplication>
#include <gtest/gtest.h>

// The offscreen platform is forced only when QT_QPA_PLATFORM is unset, so the tests run without a
// display and an explicit setting still wins.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    testguard::installFailureListeners();
    // The test seams are reset before the control class is registered, then its events are
    // declared and a factory is bound, all under kNewInstanceClass.
    rt::test::resetForTests();
    AlphaImage::registerClass();
    AlphaImage::declareEvents(QString::fromLatin1(kNewInstanceClass));
    rt::registerUserControlClass(QString::fromLatin1(kNewInstanceClass),
        [](const rt::UserControlInit &init) -> std::unique_ptr<rt::WindowlessControl> {
            return AlphaImage::create(init, true);
        });
    return RUN_ALL_TESTS();
}
