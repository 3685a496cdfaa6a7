#pragma once

#include <QString>

// Where the tests find the program, the reference files and the shared fixtures.
// The paths are compiled into Paths.cpp alone, so that every other test file
// compiles the same in any checkout.
namespace gravo::test {

QString cliPath();
QString webPath();
// The browser test's scripts and their npm packages (tests/web/browser).
QString browserScripts();
QString fixturesDir();
QString goldenDir();
QString sourceResources();

} // namespace gravo::test
