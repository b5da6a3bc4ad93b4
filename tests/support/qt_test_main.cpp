#include <QApplication>
#include <gtest/gtest.h>

#ifdef NOREL_TEST_WITH_THEME
#include "ui/theme/resources.h"
#include "ui/theme/theme.h"
#endif

// The one main of the tests that need Qt: an application on the offscreen
// platform (the views' tests also get the app's theme). Results of the host
// services and of the analytics transport arrive through its event loop.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Test discovery runs this program without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#ifdef NOREL_TEST_WITH_THEME
    norel::ui::initResources();
    norel::ui::installTheme(app);
#endif
    return RUN_ALL_TESTS();
}
