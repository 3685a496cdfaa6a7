#include <ctime>
#include <gtest/gtest.h>
#include <QCoreApplication>

// The service's tests need no display: an application without widgets, in a
// time zone with daylight-saving changes like the rest of the suite.
int main(int argc, char** argv) {
    qputenv("TZ", "Europe/Berlin");
    tzset();
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
