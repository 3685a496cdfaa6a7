/*
 * Shared plumbing for the command-line commands: the checked database opening, one standard-output
 * stream whose write failures are reported at the end, error printing, day and month parsing,
 * usage errors and a stderr progress line. withDatabase wraps each command body and turns an Error
 * or std::exception into exit code 1 after flushing what was already printed, while usage returns
 * 2. finishOutput is the last step and catches writes to stdout that failed.
 */
#include "cli/CliSupport.h"
#include "cli/Commands.h"

#include "inout/FilesInUse.h"
#include "schema/StartUpCheck.h"

#include "syslib/DetailedError.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <QFile>
#include <unistd.h>

namespace gravo::cli {

void openChecked(Session& s, db::Connection& c) {
    QTextStream err(stderr);
    for (const QString& note : schema::openChecked(s, c))
        err << note << '\n';
}

namespace {
// Opens file descriptor 1 only once and without taking ownership, so the QFile keeps any write
// error for finishOutput to inspect.
QFile& outputFile() {
    static QFile file;
    if (!file.isOpen())
        file.open(STDOUT_FILENO, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    return file;
}
} // namespace

QTextStream& standardOutput() {
    static QTextStream out(&outputFile());
    return out;
}

int finishOutput(int rc) {
    QTextStream& out = standardOutput();
    out.flush();
    QFile& file = outputFile();
    if (out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError) return rc;
    QTextStream(stderr) << "The output could not be written!\nCannot write standard output: "
                        << file.errorString() << '\n';
    // A failed write turns 0 into 1 but keeps any non-zero code.
    return rc == 0 ? 1 : rc;
}

void printError(const Error& e) {
    QTextStream err(stderr);
    err << e.text() << '\n';
    if (const QString detail = errorDetail(e); !detail.isEmpty()) err << detail << '\n';
}

int refuseFileInUse(const std::string& file) {
    try {
        // Only the output path is checked here, with a fresh Session and before any database is
        // opened.
        inout::checkOutputPath(Session(), QString::fromStdString(file));
        return 0;
    } catch (const Error& e) {
        printError(e);
        return 2;
    }
}

int withDatabase(const std::function<void(Session&, db::Connection&, QTextStream& out)>& fn) {
    QTextStream& out = standardOutput();
    try {
        Session session;
        db::Connection c;
        openChecked(session, c);
        fn(session, c, out);
        return 0;
    } catch (const Error& e) {
        // Flushes what the command printed before the error, so stdout comes out ahead of the
        // error text on stderr.
        out.flush();
        printError(e);
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        QTextStream(stderr) << "Unexpected error: " << e.what() << '\n';
        return 1;
    }
}

bool SingleCommand::chosen() const {
    return bool(*sub_);
}

// Appends "-01", so "2026-03" gives 1 March 2026 and "2026-13" an invalid date.
QDate parseMonth(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text) + QStringLiteral("-01"),
                             QStringLiteral("yyyy-MM-dd"));
}

QDate isoDay(const std::string& text) {
    return QDate::fromString(QString::fromStdString(text), Qt::ISODate);
}

int usage(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    return 2;
}

void StderrProgress::setValue(int v) {
    value_ = v;
    // The product is taken in qint64 so v*100 cannot overflow. For example, 37 of 200 gives 18%,
    // and the line is redrawn only when that percent changes.
    const int percent = max_ > 0 ? int(qint64(v) * 100 / max_) : 0;
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    std::fprintf(stderr, "\r%s %d/%d (%d%%)", label_.toLocal8Bit().constData(), v, max_, percent);
    std::fflush(stderr);
}

// Ends the progress line only when one was drawn, because shownPercent_ starts at -1.
StderrProgress::~StderrProgress() {
    if (shownPercent_ >= 0) std::fprintf(stderr, "\n");
}

} // namespace gravo::cli
