#include "inout/InOutRun.h"

#include "inout/FilesInUse.h"
#include "syslib/DetailedError.h"
#include "syslib/Session.h"

namespace gravo::inout {

InOutMapping configuredMapping(const Session& s) {
    return InOutMapping::read(s.SysIni, QString::fromLatin1(KindTrevik));
}

std::unique_ptr<InOutSource> openConfiguredSource(const Session& s, const InOutMapping& m) {
    // Only SQLite may open the attendance database's files: another reader's
    // descriptor, once closed, would drop the locks SQLite holds on them.
    const QList<FileInUse> attendance = attendanceFiles(s);
    for (const FileInUse& f :
         connectionFiles(m.dbString, s.sys.AppPath, QStringLiteral("the In/Out database")))
        if (const FileInUse* hit = findInUse(attendance, f.path); hit && !f.database)
            throw fileInUseError(f.path, *hit);
    try {
        return openInOutSource(m.dbString, s.sys.AppPath);
    } catch (const DbError& e) {
        // The reason is the driver's or ours, with any password already removed.
        throw DetailedError(QStringLiteral("DisConnect"), QStringLiteral("Connect Database Error!"),
                            e.text());
    }
}

QStringList selectedGates(const QList<Gate>& gates) {
    QStringList numbers;
    for (const Gate& g : gates)
        if (g.flag == QLatin1String("1")) numbers << g.number;
    return numbers;
}

} // namespace gravo::inout
