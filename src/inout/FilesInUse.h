#pragma once
#include "syslib/DetailedError.h"

#include <QList>
#include <QString>

namespace gravo {
class Session;
}

namespace gravo::inout {

// A file the program reads or keeps open while it runs, and what it is to the user.
struct FileInUse {
    QString path;
    QString what;          // "the attendance database", "the settings file", …
    bool database = false; // kept open by SQLite: no one else may even read it
};

// The attendance database's files (an SQLite file with its -wal, -shm and
// -journal files; none on a server).
QList<FileInUse> attendanceFiles(const Session& s);

// The attendance database's files (with SQLite's -wal, -shm and -journal files),
// GRAVO.ini, the In/Out source, and the language and report folders' files.
// Servers have no files.
QList<FileInUse> filesInUse(const Session& s);

// The files a connection string names: an SQLite database with its companions,
// an Access file, a punch log or the logs of its folder; none for a server.
QList<FileInUse> connectionFiles(const QString& connString, const QString& baseDir,
                                 const QString& what);

// The file in use that path names (through links and other spellings), or none.
const FileInUse* findInUse(const QList<FileInUse>& files, const QString& path);

// The error that refuses path, which is the file in use f.
DetailedError fileInUseError(const QString& path, const FileInUse& f);

// Refuses an export onto a file in use: throws DetailedError ("FileInUse") naming
// the file and what it is, before anything is written.
void checkOutputPath(const Session& s, const QString& path);

} // namespace gravo::inout
