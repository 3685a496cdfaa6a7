#pragma once
#include <QFile>
#include <QString>

namespace gravo {

// A file that is replaced whole or not at all. What is written goes to a new
// temporary file in the target's folder; commit() checks that every byte got
// there, flushes it to the disk and renames it over the target. Until then an
// earlier file of that name stays as it was; an error, a kill or destruction
// without commit() never leaves a part of a file under the target's name.
// A target that exists and is no regular file (a device, a pipe) is written
// directly. Every failure throws a DetailedError ("CannotWrite") that names the
// file and the system's reason.
class AtomicFile {
public:
    explicit AtomicFile(const QString& target);
    ~AtomicFile(); // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    QIODevice& device() { return file_; }
    // Where a writer that opens files by name writes instead of the target.
    const QString& writePath() const { return temp_; }
    const QString& target() const { return target_; }
    // Makes the new file readable and writable by its owner only.
    void restrictToOwner();
    void commit();

    // Writes data as the whole file.
    static void write(const QString& target, const QByteArray& data);

private:
    [[noreturn]] void fail(const QString& reason) const;
    QString writeError() const;

    QString target_;   // as the caller named it, for messages
    QString resolved_; // the file replaced: a link's target rather than the link
    QString temp_;
    QFile file_;
    bool committed_ = false;
};

// Throws the error AtomicFile throws, for a writer of its own.
[[noreturn]] void cannotWrite(const QString& file, const QString& reason);

// Whether two paths name one file: the same path once links and "." or ".." are
// resolved, or the same file on disk (a hard link). Either may not exist yet.
bool sameFile(const QString& a, const QString& b);

} // namespace gravo
