#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs this program without the test environment; no
    // display is needed in either case.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets are needed by the native folder chooser's test; results of the
    // host services are delivered through this application's event loop.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
