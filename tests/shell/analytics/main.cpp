#include <QCoreApplication>
#include <gtest/gtest.h>

// The transport needs an event loop: tests spin it while they wait.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
