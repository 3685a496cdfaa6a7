/*
 * Collects the files the running program reads or keeps open, so that an export can be refused
 * before it overwrites one of them. connectionFiles turns a connection string into files through
 * its engine's dialect. For a punch-log provider it also adds the log file, or the *_attlog.dat
 * files of a folder. attendanceFiles and filesInUse gather these together with the settings file
 * and the language and report folders. checkOutputPath matches one path against the whole list.
 */
#include "inout/FilesInUse.h"

#include "db/Attendance.h"
#include "db/Dialect.h"
#include "inout/InOutSettings.h"
#include "inout/LogFileSource.h"
#include "syslib/AtomicFile.h"
#include "syslib/DetailedError.h"
#include "syslib/Session.h"

#include <QDir>
#include <QFileInfo>

namespace gravo::inout {

namespace {

// Only plain files of the folder are listed, not subfolders; a folder that does not exist gives
// none. Every file here is marked as not held open.
void addFolder(QList<FileInUse>& out, const QString& dir, const QString& what) {
    const QDir d(dir);
    for (const QString& f : d.entryList(QDir::Files))
        out.append({d.filePath(f), what, false});
}

} // namespace

QList<FileInUse> connectionFiles(const QString& connString, const QString& baseDir,
                                 const QString& what) {
    QList<FileInUse> out;
    const db::ConnectionString cs(connString);
    // The dialect decides which files an engine keeps. A companion file is described as a file of
    // what it belongs to, e.g. "a file of the attendance database".
    for (const db::EngineFile& f : db::Dialect::of(cs.engine()).files(cs, baseDir))
        out.append(
            {f.path, f.companion ? QStringLiteral("a file of %1").arg(what) : what, f.heldOpen});
    // The provider is compared without case. A punch-log source names either one log file or a
    // folder of them, under Data Source or Database.
    if (cs.value({"Provider"}).compare(QLatin1String(LogFileProvider), Qt::CaseInsensitive) == 0) {
        QString path = cs.value({"Data Source", "Database"}).trimmed();
        // A relative path is taken from baseDir, the same way the program resolves it when it
        // opens the source.
        if (!path.isEmpty() && QDir::isRelativePath(path)) path = QDir(baseDir).filePath(path);
        const QDir dir(path);
        // A folder gives only its *_attlog.dat files; any other path, even one that does not exist
        // yet, is listed as one file.
        if (QFileInfo(path).isDir())
            for (const QString& f : dir.entryList({QStringLiteral("*_attlog.dat")}, QDir::Files))
                out.append({dir.filePath(f), what, false});
        else
            out.append({path, what, false});
    }
    return out;
}

QList<FileInUse> attendanceFiles(const Session& s) {
    const QString what = QStringLiteral("the attendance database");
    QList<FileInUse> out = connectionFiles(db::storedAttendanceString(s), s.sys.AppPath, what);
    // The session's own DBString is added as well when it is set; files it shares with the stored
    // string then appear twice, which findInUse tolerates.
    if (!s.sys.DBString.isEmpty()) out += connectionFiles(s.sys.DBString, s.sys.AppPath, what);
    return out;
}

QList<FileInUse> filesInUse(const Session& s) {
    QList<FileInUse> out;
    const QString base = s.sys.AppPath;
    out += attendanceFiles(s);
    out.append({s.sys.IniFileName, QStringLiteral("the settings file"), false});
    // The In/Out database is the one mapped for the kind KindTrevik in the settings.
    out += connectionFiles(InOutMapping::read(s.SysIni, QString::fromLatin1(KindTrevik)).dbString,
                           base, QStringLiteral("the In/Out database"));
    for (const auto& [folder, what] :
         {std::pair{"Language", "a language file"}, std::pair{"Report", "a report template"}}) {
        // Each folder is searched twice: directly under the app path, and in its resource
        // directory.
        addFolder(out, base + QLatin1String(folder), QLatin1String(what));
        addFolder(out, resourceDir(base, QLatin1String(folder)), QLatin1String(what));
    }
    return out;
}

const FileInUse* findInUse(const QList<FileInUse>& files, const QString& path) {
    // The first match wins, so the order in which filesInUse appends decides which description is
    // reported for a path listed twice.
    for (const FileInUse& f : files)
        if (sameFile(f.path, path)) return &f;
    return nullptr;
}

DetailedError fileInUseError(const QString& path, const FileInUse& f) {
    return DetailedError(QStringLiteral("FileInUse"),
                         QStringLiteral("This file is in use by the program!"),
                         QStringLiteral("%1 is %2.").arg(path, f.what));
}

void checkOutputPath(const Session& s, const QString& path) {
    // The list is built anew on each check, so settings changed since the last export are taken
    // into account.
    const QList<FileInUse> files = filesInUse(s);
    if (const FileInUse* f = findInUse(files, path)) throw fileInUseError(path, *f);
}

} // namespace gravo::inout
