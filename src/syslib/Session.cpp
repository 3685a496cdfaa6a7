/*
 * Builds the session from a working directory. Resource folders and files are looked up through a
 * fixed list of candidates, GRAVO.ini is opened as a private profile, and its [System] Language
 * code chooses the Common and Manager language files. Setting reads are cut to 499 characters, and
 * the last work date is kept in ISO form.
 */
#include "syslib/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace gravo {

static QString withSlash(QString p) {
    if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
    return p;
}

// Order of the candidates: the working directory, then share/gravo beside the executable (only
// when a Qt application object exists), then the configured share directory, then the source
// tree's resources.
static QStringList resourceCandidates(const QString& appPath, const QString& name) {
    QStringList candidates{appPath + name};
    if (QCoreApplication::instance())
        candidates << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/gravo/") +
                          name;
    candidates << QStringLiteral(GRAVO_SHARE_DIR "/") + name;
    // A program run from its build tree uses the sources' resources.
    candidates << QStringLiteral(GRAVO_SOURCE_RESOURCES "/") + name;
    return candidates;
}

QString resourceFile(const QString& appPath, const QString& folder, const QString& file) {
    for (const QString& c : resourceCandidates(appPath, folder)) {
        const QString path = c + QLatin1Char('/') + file;
        if (QFileInfo::exists(path)) return QDir::cleanPath(path);
    }
    // When no candidate has the file, the path in the working directory is returned even though
    // that file does not exist.
    return appPath + folder + QLatin1Char('/') + file;
}

QString resourceDir(const QString& appPath, const QString& name) {
    for (const QString& c : resourceCandidates(appPath, name)) {
        if (QFileInfo(c).isDir()) return withSlash(QDir::cleanPath(c));
    }
    return withSlash(appPath + name);
}

Session::Session(const QString& workDir) {
    // A relative workDir is resolved against the current directory.
    const QString dir = workDir.isEmpty() ? QDir::currentPath() : QDir(workDir).absolutePath();
    sys.AppPath = withSlash(dir);
    sys.LanguagePath = resourceDir(sys.AppPath, QStringLiteral("Language"));
    sys.ImagePath = resourceDir(sys.AppPath, QStringLiteral("Image"));
    sys.ReportPath = resourceDir(sys.AppPath, QStringLiteral("Report"));
    sys.IniFileName = sys.AppPath + QStringLiteral("GRAVO.ini");
    SysIni = ProfileFile(sys.IniFileName);
    SysIni.setPrivate(true); // it may hold database passwords

    QString code =
        ReadSetting(QStringLiteral("System"), QStringLiteral("Language"), QStringLiteral("ENG"));
    // A blank Language value falls back to ENG, the same as a missing one.
    if (code.trimmed().isEmpty()) code = QStringLiteral("ENG");
    openLanguage(code);
}

void Session::openLanguage(const QString& code) {
    language_ = code;
    sys.CommonFile = sys.LanguagePath + QStringLiteral("Common") + code + QStringLiteral(".TXT");
    sys.ManagerFile = sys.LanguagePath + QStringLiteral("Manager") + code + QStringLiteral(".TXT");
    // Checked only when the language is opened; a Manager file that appears later does not change
    // this flag.
    sys.ManagerFileExists = QFileInfo::exists(sys.ManagerFile);
    CommonIni = ProfileFile(sys.CommonFile);
    ManagerIni = ProfileFile(sys.ManagerFile);
}

QDate Session::lastWorkDate() const {
    const QDate d = QDate::fromString(
        ReadSetting(QStringLiteral("System"), QStringLiteral("LastWorkDate"), QString()),
        Qt::ISODate);
    // A missing value, or one that is not an ISO date, gives today.
    return d.isValid() ? d : QDate::currentDate();
}

void Session::rememberWorkDate() {
    // An invalid working date writes nothing, so the value kept before stays.
    if (sys.WorkDate.isValid())
        WriteSetting(QStringLiteral("System"), QStringLiteral("LastWorkDate"),
                     sys.WorkDate.toString(Qt::ISODate));
}

QString Session::ReadSetting(const QString& section, const QString& key,
                             const QString& defaultValue) const {
    return SysIni.readString(section, key, defaultValue).left(499);
}

bool Session::WriteSetting(const QString& section, const QString& key, const QString& value) {
    return SysIni.writeString(section, key, value);
}

} // namespace gravo
