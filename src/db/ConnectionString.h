#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace gravo::db {

enum class Engine { SQLite, PostgreSQL, ODBC, Access, Unknown };

// A connection string of the form Key=Value;Key=Value. Keys compare
// case-insensitively; a value may be enclosed in double or single quotes to hold
// a ';', and the enclosing quote doubled inside stands for itself. A string
// without '=' is the name of an ODBC data source.
class ConnectionString {
public:
    ConnectionString() = default;
    explicit ConnectionString(const QString& text);

    // The first value of any of the given keys, or def.
    QString value(std::initializer_list<const char*> keys, const QString& def = QString()) const;
    bool has(const char* key) const;
    void set(const QString& key, const QString& value);

    Engine engine() const;
    const QString& text() const { return text_; }
    // The string with every password value replaced by "***", fit to show or log.
    QString redacted() const;
    // The password (empty when none), so that error texts can be scrubbed of it.
    QString password() const;
    QString toString() const;
    // Why the text is not a connection string (an opening quote never closed), or
    // empty when it is one.
    const QString& problem() const { return problem_; }

private:
    QString text_;
    QString problem_;
    QList<QPair<QString, QString>> pairs_;
};

// A value as a connection string holds it: as it is when that reads back the
// same, else enclosed in quotes (a quote of the enclosing kind doubled). Every
// string built from a path, a name or a password takes its values through here.
QString connectionValue(const QString& v);

// Removes every occurrence of secret from text.
QString scrub(QString text, const QString& secret);

} // namespace gravo::db
