#pragma once

#include <QString>

// Where the tests find the program, the reference files and the shared fixtures.
// The paths are compiled into Paths.cpp alone, so that every other test file
// compiles the same in any checkout.
namespace gravo::test {

QString cliPath();
QString webPath();
QString fixturesDir();
QString goldenDir();
QString sourceResources();

} // namespace gravo::test
