#include "syslib/AtomicFile.h"

#include "syslib/DetailedError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
#include <unistd.h>

namespace gravo {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The path a new name would have once its folder's links are resolved.
QString resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists()) return info.canonicalFilePath();
    const QString dir = info.absoluteDir().canonicalPath();
    return dir.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                         : dir + QLatin1Char('/') + info.fileName();
}

void syncFolder(const QString& dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // the rename itself survives a power cut
    ::close(fd);
}

} // namespace

void cannotWrite(const QString& file, const QString& reason) {
    throw DetailedError(QStringLiteral("CannotWrite"),
                        QStringLiteral("The file could not be written!"),
                        QStringLiteral("Cannot write %1: %2").arg(file, reason));
}

AtomicFile::AtomicFile(const QString& target) : target_(target) {
    resolved_ = resolvedPath(target);
    struct stat st {};
    const QByteArray resolved = QFile::encodeName(resolved_);
    const bool exists = ::stat(resolved.constData(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        temp_ = resolved_;
        committed_ = true; // nothing to rename, and never to remove
        const int fd = ::open(resolved.constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) fail(systemReason(errno));
        if (!file_.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            fail(file_.errorString());
        }
        return;
    }
    const QFileInfo info(resolved_);
    const QString stem =
        info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('.');
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp_ = stem + QString::number(QRandomGenerator::global()->generate(), 36);
        fd = ::open(QFile::encodeName(temp_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                    exists ? (st.st_mode & 07777) : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        temp_.clear();
        fail(systemReason(errno));
    }
    if (exists)
        ::fchmod(fd, st.st_mode & 07777); // the mode asked for at creation went through the umask
    // Unbuffered: a failed write is seen, with its reason, where it happens.
    if (!file_.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(temp_).constData());
        fail(file_.errorString());
    }
}

AtomicFile::~AtomicFile() {
    if (committed_) return;
    file_.close();
    if (!temp_.isEmpty()) ::unlink(QFile::encodeName(temp_).constData());
}

void AtomicFile::restrictToOwner() {
    ::fchmod(file_.handle(), S_IRUSR | S_IWUSR);
}

void AtomicFile::fail(const QString& reason) const {
    cannotWrite(target_, reason);
}

// Why the last write failed: the device's own account, else the system's.
QString AtomicFile::writeError() const {
    const int e = errno;
    const QString own = file_.errorString();
    return e != 0 && (own.isEmpty() || own == QLatin1String("Unknown error")) ? systemReason(e)
                                                                              : own;
}

void AtomicFile::commit() {
    if (!file_.flush() || file_.error() != QFileDevice::NoError) fail(writeError());
    if (temp_ == resolved_) { // a device or a pipe, written directly
        file_.close();
        if (file_.error() != QFileDevice::NoError) fail(file_.errorString());
        return;
    }
    // The data reach the disk before the name does: a crash leaves the old file or the new one.
    if (::fsync(file_.handle()) != 0) fail(systemReason(errno));
    file_.close();
    if (file_.error() != QFileDevice::NoError) fail(file_.errorString());
    if (::rename(QFile::encodeName(temp_).constData(), QFile::encodeName(resolved_).constData()) !=
        0)
        fail(systemReason(errno));
    committed_ = true;
    syncFolder(QFileInfo(resolved_).absolutePath());
}

void AtomicFile::write(const QString& target, const QByteArray& data) {
    AtomicFile f(target);
    if (f.device().write(data) != data.size()) f.fail(f.writeError());
    f.commit();
}

bool sameFile(const QString& a, const QString& b) {
    if (a.isEmpty() || b.isEmpty()) return false;
    if (resolvedPath(a) == resolvedPath(b)) return true;
    struct stat sa {
    }, sb{};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace gravo
