/*
 * Keeps the profile as a SimpleIni document in memory and reads the file again whenever its
 * modification time or size differs from what was last loaded or saved. Every read calls
 * reloadIfChanged first. A write also reloads first, changes the document in memory, writes the
 * whole text through AtomicFile, then records the new time and size, so the process's own save is
 * not read back as a foreign change.
 */
#include "syslib/ProfileFile.h"

#include "syslib/AtomicFile.h"
#include "syslib/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#define SI_NO_CONVERSION // files are UTF-8 and read as such
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <sys/stat.h>

namespace gravo {

struct ProfileFile::Impl {
    // CSimpleIniA compares section and key names without case; each key holds one value, and
    // values do not span lines.
    CSimpleIniA ini{true /*utf-8*/, false /*multi key*/, false /*multi line*/};
    // Time and size as last loaded or saved; a null time with size -1 means the file was missing.
    QDateTime loadedMtime;
    qint64 loadedSize = -1;
};

ProfileFile::ProfileFile(QString path) : path_(std::move(path)), d(std::make_unique<Impl>()) {
    // Quote handling is on, so one pair of enclosing quotes is removed from values.
    d->ini.SetQuotes(true);
    reloadIfChanged();
}

ProfileFile::~ProfileFile() = default;
ProfileFile::ProfileFile(ProfileFile&&) noexcept = default;
ProfileFile& ProfileFile::operator=(ProfileFile&&) noexcept = default;

bool ProfileFile::exists() const {
    return !path_.isEmpty() && QFileInfo::exists(path_);
}

void ProfileFile::reloadIfChanged() const {
    if (path_.isEmpty()) return;
    QFileInfo info(path_);
    const QDateTime mtime = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    // A file that is unchanged, or still missing, keeps the current document.
    if (mtime == d->loadedMtime && size == d->loadedSize) return;
    d->ini.Reset();
    d->loadedMtime = mtime;
    d->loadedSize = size;
    if (!info.exists()) return;
    QFile f(path_);
    // An unreadable file leaves the document empty, and it is not tried again until its time or
    // size changes.
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray data = f.readAll();
    d->ini.LoadData(data.constData(), size_t(data.size()));
}

QString ProfileFile::readString(const QString& section, const QString& key,
                                const QString& defaultValue) const {
    reloadIfChanged();
    const QByteArray s = section.toUtf8(), k = key.toUtf8();
    const char* v = d->ini.GetValue(s.constData(), k.constData(), nullptr);
    if (!v) return defaultValue;
    // Blanks around the value are trimmed; a missing key gives the default as it was passed.
    return QString::fromUtf8(v).trimmed();
}

bool ProfileFile::hasKey(const QString& section, const QString& key) const {
    reloadIfChanged();
    return d->ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
}

QStringList ProfileFile::keys(const QString& section) const {
    reloadIfChanged();
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(section.toUtf8().constData(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList out;
    for (const auto& n : names)
        out << QString::fromUtf8(n.pItem);
    return out;
}

bool ProfileFile::writeString(const QString& section, const QString& key, const QString& value) {
    if (path_.isEmpty()) return false;
    reloadIfChanged();
    d->ini.SetValue(section.toUtf8().constData(), key.toUtf8().constData(),
                    value.toUtf8().constData());
    // A connection string with a password makes a private file owner-only even
    // when it was made readable to others before.
    static const QRegularExpression secret(
        QStringLiteral("(^|;)\\s*(password|pwd)\\s*=\\s*[^;\\s]"),
        QRegularExpression::CaseInsensitiveOption);
    // Only a private file is tightened, and only when the value sets password or pwd to something
    // other than blanks: 'Server=x;Pwd=abc' matches, while 'Pwd=;' does not.
    return save(private_ && secret.match(value).hasMatch());
}

bool ProfileFile::eraseSection(const QString& section) {
    if (path_.isEmpty()) return false;
    reloadIfChanged();
    d->ini.Delete(section.toUtf8().constData(), nullptr);
    return save(false);
}

bool ProfileFile::save(bool holdsSecret) {
    std::string out;
    if (d->ini.Save(out) < 0) return false;
    const bool existed = QFileInfo::exists(path_);
    // Replaced whole: a full disk keeps the settings as they were, not half of them.
    try {
        AtomicFile f(path_);
        // Before the text is written, so that the secret is never readable to others.
        if ((!existed && private_) || holdsSecret) f.restrictToOwner();
        if (f.device().write(out.data(), qint64(out.size())) != qint64(out.size())) return false;
        f.commit();
    } catch (const Error&) {
        return false;
    }
    // The stamp of the process's own save, so the next read does not load the file again.
    QFileInfo info(path_);
    d->loadedMtime = info.lastModified();
    d->loadedSize = info.size();
    return true;
}

} // namespace gravo
