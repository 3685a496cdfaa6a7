#pragma once
#include "syslib/LoginAttempts.h"
#include "syslib/ProfileFile.h"
#include "syslib/SysStruct.h"

namespace gravo {

// The default attendance connection: the embedded SQLite file in the working directory.
inline constexpr const char* DefaultDBString = "Provider=SQLite;Data Source=GRAVO.db";

// The state one run of the program shares between its windows: the system record,
// the settings file and the two language files. Created first at start-up; tests
// create their own on a directory of their choosing.
class Session {
public:
    // workDir: the working directory (GRAVO.ini, the default database); empty means
    // the process's current directory.
    explicit Session(const QString& workDir = QString());

    SysStruct sys;
    ProfileFile SysIni;
    ProfileFile CommonIni;
    ProfileFile ManagerIni;
    // Kept for the whole run, so that closing and re-opening the login window
    // (Logout) does not reset a holder's count of wrong PINs.
    LoginAttempts loginAttempts;

    // Reads a key of GRAVO.ini the way the program always has: at most 499
    // characters come back (the profile reader's 500-character buffer keeps one
    // place for its terminating zero).
    QString ReadSetting(const QString& section, const QString& key,
                        const QString& defaultValue) const;
    bool WriteSetting(const QString& section, const QString& key, const QString& value);

    // The working date of the last login (GRAVO.ini [System] LastWorkDate), where
    // the next login's calendar starts; today when none was kept.
    QDate lastWorkDate() const;
    void rememberWorkDate();

    // The language code in force ("ENG" when none is set).
    const QString& languageCode() const { return language_; }
    // Switches the Common and Manager files to another language code.
    void openLanguage(const QString& code);

    // A text of the Common or Manager file, or the given default.
    QString common(const QString& section, const QString& key, const QString& def) const {
        return CommonIni.readString(section, key, def);
    }
    QString manager(const QString& section, const QString& key, const QString& def) const {
        return ManagerIni.readString(section, key, def);
    }

private:
    QString language_;
};

// Finds a resource folder ("Language", "Report", "Image"): the working directory's
// own when it has one, else the one installed with the program. Returned with a
// trailing separator.
QString resourceDir(const QString& appPath, const QString& name);

// A file of a resource folder: the working directory's copy when it has one, else
// the installed one (so that one edited template overrides only itself).
QString resourceFile(const QString& appPath, const QString& folder, const QString& file);

} // namespace gravo
