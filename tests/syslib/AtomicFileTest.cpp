/*
 * Checks AtomicFile in a temporary directory: an uncommitted writer, a symbolic link, a device
 * path and a missing folder, reading the results back with the two helpers.
 */
#include "syslib/AtomicFile.h"
#include "syslib/DetailedError.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>

using namespace gravo;

namespace {
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
int modeOf(const QString& path) {
    struct stat st {};
    // Permission bits only, or -1 when stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}
} // namespace

// The new file takes the place of the old one only when complete: it keeps the
// old one's permissions, replaces a link's target rather than the link, and an
// unfinished one leaves no trace.
TEST(AtomicFile, ReplacesTheTargetWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString target = dir.filePath("report.csv");
    AtomicFile::write(target, "first\n");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    {
        // f goes out of scope without committing, so the target must keep "first" and, with Hidden
        // in the filter, no temporary file may remain.
        AtomicFile f(target);
        f.device().write("second, never committed\n");
    }
    EXPECT_EQ(read(target), QByteArray("first\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"report.csv"});

    // Writing through the link must change its target, leave the link a link and keep mode 0640.
    ASSERT_TRUE(QFile::link(target, dir.filePath("latest.csv")));
    AtomicFile::write(dir.filePath("latest.csv"), "third\n");
    EXPECT_EQ(read(target), QByteArray("third\n"));
    EXPECT_TRUE(QFileInfo(dir.filePath("latest.csv")).isSymLink());
    EXPECT_EQ(modeOf(target), 0640);

    // A device path is written in place, with no exception expected.
    AtomicFile::write("/dev/null", "a device is written as it is\n");
    try {
        // A missing folder must raise DetailedError with key CannotWrite and the system's message
        // in its detail.
        AtomicFile::write(dir.filePath("no/such/folder.csv"), "x");
        ADD_FAILURE() << "written into a missing folder";
    } catch (const DetailedError& e) {
        EXPECT_EQ(e.key(), QStringLiteral("CannotWrite"));
        EXPECT_TRUE(e.detail().contains("Cannot write " + dir.filePath("no/such/folder.csv") +
                                        ": No such file or directory"))
            << e.detail().toStdString();
    }
}
