/*
 * Returns the build's path macros as QString literals, so only this file depends on where the
 * checkout and build lie.
 */
#include "support/Paths.h"

namespace gravo::test {

QString cliPath() {
    return QStringLiteral(GRAVO_CLI_PATH);
}
QString webPath() {
    return QStringLiteral(GRAVO_WEB_PATH);
}
QString browserScripts() {
    return QStringLiteral(GRAVO_BROWSER_DIR);
}
QString fixturesDir() {
    return QStringLiteral(GRAVO_FIXTURES_DIR);
}
QString goldenDir() {
    return QStringLiteral(GRAVO_GOLDEN_DIR);
}
QString sourceResources() {
    return QStringLiteral(GRAVO_SOURCE_RESOURCES);
}

} // namespace gravo::test
