#pragma once
#include <memory>
#include <QDateTime>
#include <QString>

namespace gravo {

// A Windows-style profile file (GRAVO.ini, the language files) with the semantics
// the program was written for: section and key names compare case-insensitively,
// a value is the text after the first '=' with surrounding blanks (and one pair of
// enclosing quotes) removed, a missing file reads as empty, and every write goes to
// disk at once. The file is read again when another process has changed it.
class ProfileFile {
public:
    explicit ProfileFile(QString path = QString());
    ~ProfileFile();
    ProfileFile(ProfileFile&&) noexcept;
    ProfileFile& operator=(ProfileFile&&) noexcept;

    const QString& path() const { return path_; }
    bool exists() const;

    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;
    // Writes the value and saves the file; false when the file cannot be written.
    bool writeString(const QString& section, const QString& key, const QString& value);
    // Removes a section with all its keys and saves the file.
    bool eraseSection(const QString& section);
    bool hasKey(const QString& section, const QString& key) const;
    // Keys of a section in file order.
    QStringList keys(const QString& section) const;

    // Files holding secrets are created readable by their owner only, and made so
    // when a connection string with a password is written into them.
    void setPrivate(bool on) { private_ = on; }

private:
    void reloadIfChanged() const;
    bool save(bool holdsSecret);

    struct Impl;
    QString path_;
    bool private_ = false;
    std::unique_ptr<Impl> d;
};

} // namespace gravo
