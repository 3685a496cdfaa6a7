#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <QApplication>

int main(int argc, char** argv) {
    // Windows render without a display, and every test runs in a time zone with
    // daylight-saving changes, so that civil date-times are shown not to shift.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
