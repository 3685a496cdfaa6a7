#include "setup/DatabaseSetup.h"

#include "db/Connection.h"
#include "db/ConnectionString.h"
#include "syslib/Session.h"

namespace gravo::setup {

QString prefixOf(DbType t) {
    switch (t) {
    case DbType::SQLite:
        return QStringLiteral("Provider=SQLite;Data Source=");
    case DbType::PostgreSQL:
        return QStringLiteral("Provider=PostgreSQL;");
    case DbType::ODBC:
        return QStringLiteral("Provider=ODBC;");
    }
    return QString();
}

DbType dbTypeFromText(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok && v >= 0 && v <= 2) return DbType(v);
    return DbType::SQLite;
}

QString editTextFor(const QString& connString, DbType t) {
    const QString p = prefixOf(t);
    if (connString.startsWith(p, Qt::CaseInsensitive)) return connString.mid(p.size());
    return connString;
}

QString buildString(DbType t, const QString& editText) {
    const QString text = editText.trimmed();
    const QString p = prefixOf(t);
    // A complete string typed or kept in the box is not prefixed a second time.
    if (text.startsWith(p, Qt::CaseInsensitive)) return text;
    // A database file's box holds its name, quoted here unless it came quoted:
    // a ';' in a folder's name must not start an option.
    if (t == DbType::SQLite && !text.startsWith(QLatin1Char('"')) &&
        !text.startsWith(QLatin1Char('\'')))
        return p + db::connectionValue(text);
    return p + text;
}

QString sampleFile(const QString& path) {
    return path;
}

QString sampleServer() {
    return QStringLiteral("Host=127.0.0.1;Port=5432;Database=gravo;User ID=gravo;Password=");
}

QString sampleOdbc() {
    return QStringLiteral("DSN=GRAVO");
}

QString testConnection(const Session& s, const QString& connString) {
    return db::Connection::test(connString, s.sys.AppPath, db::Connection::Mode::ReadWrite);
}

void storeConnection(Session& s, DbType t, const QString& connString) {
    s.WriteSetting(QStringLiteral("Database"), QStringLiteral("DBType"), QString::number(int(t)));
    s.WriteSetting(QStringLiteral("Database"), QStringLiteral("DBString"), connString);
    s.sys.DBConnected = true;
}

} // namespace gravo::setup
