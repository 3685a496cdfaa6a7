#pragma once
#include "support/Paths.h"
#include <QProcess>
#include <QString>
#include <QStringList>

namespace gravo::test {

struct CliResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs gravo-cli with the given arguments and waits for it.
inline CliResult runCli(const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(gravo::test::cliPath(), args);
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The same with text on its standard input (closed after it).
inline CliResult runCliWithInput(const QStringList& args, const QByteArray& input,
                                 int timeoutMs = 120000) {
    QProcess p;
    p.start(gravo::test::cliPath(), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(timeoutMs);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace gravo::test
