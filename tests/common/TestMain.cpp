#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TestSupport.h"

// Every test executable runs with a QApplication on the offscreen platform
// and settings kept away from the user's own.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The test flags go first, so that the program's own command line (a
    // template file the designers open) is what is left.
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("DIZEZEZEZU"));
    QApplication::setApplicationName(QStringLiteral("dozarizi-test"));
    QTemporaryDir settings;
    IsolateSettings(settings.path());
    return RUN_ALL_TESTS();
}
