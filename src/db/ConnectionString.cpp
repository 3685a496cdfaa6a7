/*
 * Parses Key=Value;… text into an ordered list of pairs and records any problem it finds. value,
 * has and engine read the pairs; set changes them and rebuilds text_ through toString. toString
 * and redacted write the pairs back, with every value passed through connectionValue.
 */
#include "db/ConnectionString.h"

namespace gravo::db {

static bool isPasswordKey(const QString& k) {
    // Redaction masks Password, PWD and any key ending in "Database Password", while password()
    // reads only the first two.
    return k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0 ||
           k.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           k.endsWith(QLatin1String("Database Password"), Qt::CaseInsensitive);
}

ConnectionString::ConnectionString(const QString& text) : text_(text) {
    const QString t = text;
    qsizetype i = 0;
    while (i < t.size()) {
        // key
        qsizetype eq = t.indexOf(QLatin1Char('='), i);
        qsizetype semi = t.indexOf(QLatin1Char(';'), i);
        // With no '=' before the next ';' the part is a bare key: "DSN;Provider=X" gives DSN with
        // an empty value.
        if (eq < 0 || (semi >= 0 && semi < eq)) {
            // a part without '=': keep it as a key without value
            const QString part = t.mid(i, semi < 0 ? -1 : semi - i).trimmed();
            if (!part.isEmpty()) pairs_.append({part, QString()});
            if (semi < 0) break;
            i = semi + 1;
            continue;
        }
        // The key runs to the first '=', so a value may hold '=' unquoted: "PWD=a=b" reads as PWD
        // with the value "a=b".
        const QString key = t.mid(i, eq - i).trimmed();
        qsizetype j = eq + 1;
        while (j < t.size() && t[j].isSpace())
            ++j;
        QString val;
        if (j < t.size() && (t[j] == QLatin1Char('"') || t[j] == QLatin1Char('\''))) {
            // A quoted value runs to its closing quote; the quote doubled stands
            // for itself.
            const QChar q = t[j];
            qsizetype from = j + 1, end = -1;
            // Tracing 'it''s': the first quote inside is followed by another, so "it'" is kept and
            // the search resumes after the pair; the closing quote then adds "s", which gives
            // it's.
            while ((end = t.indexOf(q, from)) >= 0 && end + 1 < t.size() && t[end + 1] == q) {
                val += t.mid(from, end + 1 - from);
                from = end + 2;
            }
            if (end < 0) {
                // Taking the rest as the value would hide a typing error; the
                // value is not named, it may be a password.
                problem_ = QStringLiteral("The connection string has a quote that is never closed "
                                          "(after key %1)")
                               .arg(key);
                end = t.size();
            }
            val += t.mid(from, end - from);
            // Anything between the closing quote and the next ';' is dropped.
            semi = t.indexOf(QLatin1Char(';'), end);
        } else {
            semi = t.indexOf(QLatin1Char(';'), j);
            val = t.mid(j, semi < 0 ? -1 : semi - j).trimmed();
        }
        // A part with an empty key, such as "=x", is dropped.
        if (!key.isEmpty()) pairs_.append({key, val});
        if (semi < 0) break;
        i = semi + 1;
    }
}

QString ConnectionString::value(std::initializer_list<const char*> keys, const QString& def) const {
    // The keys are tried in the order given, each against every pair, so the first key given wins
    // over a later one even when it comes further along in the text; for a repeated key the first
    // occurrence counts.
    for (const char* k : keys) {
        for (const auto& p : pairs_) {
            if (p.first.compare(QLatin1String(k), Qt::CaseInsensitive) == 0) return p.second;
        }
    }
    return def;
}

bool ConnectionString::has(const char* key) const {
    for (const auto& p : pairs_)
        if (p.first.compare(QLatin1String(key), Qt::CaseInsensitive) == 0) return true;
    return false;
}

void ConnectionString::set(const QString& key, const QString& value) {
    for (auto& p : pairs_) {
        if (p.first.compare(key, Qt::CaseInsensitive) == 0) {
            p.second = value;
            // text_ is rebuilt, so it loses the original spacing and quoting.
            text_ = toString();
            return;
        }
    }
    pairs_.append({key, value});
    text_ = toString();
}

Engine ConnectionString::engine() const {
    if (!text_.contains(QLatin1Char('=')))
        return text_.trimmed().isEmpty() ? Engine::Unknown : Engine::ODBC;
    const QString p = value({"Provider"}).trimmed();
    if (p.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0) return Engine::SQLite;
    if (p.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) return Engine::PostgreSQL;
    if (p.startsWith(QLatin1String("Microsoft.Jet.OLEDB"), Qt::CaseInsensitive))
        return Engine::Access;
    if (p.compare(QLatin1String("ODBC"), Qt::CaseInsensitive) == 0 ||
        p.startsWith(QLatin1String("MSDASQL"), Qt::CaseInsensitive))
        return Engine::ODBC;
    // Without a Provider, a Driver or DSN key still marks an ODBC string.
    if (p.isEmpty() && (has("Driver") || has("DSN"))) return Engine::ODBC;
    return Engine::Unknown;
}

QString ConnectionString::password() const {
    return value({"Password", "PWD"});
}

QString connectionValue(const QString& v) {
    const bool plain = !v.contains(QLatin1Char(';')) && v == v.trimmed() &&
                       !v.startsWith(QLatin1Char('"')) && !v.startsWith(QLatin1Char('\''));
    if (plain) return v;
    // "a;b" becomes 'a;b'; a value that holds a single quote takes double quotes instead, with any
    // double quote inside doubled.
    if (!v.contains(QLatin1Char('\''))) return QLatin1Char('\'') + v + QLatin1Char('\'');
    return QLatin1Char('"') + QString(v).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

QString ConnectionString::toString() const {
    QStringList parts;
    for (const auto& p : pairs_)
        parts << p.first + QLatin1Char('=') + connectionValue(p.second);
    return parts.join(QLatin1Char(';'));
}

QString ConnectionString::redacted() const {
    if (!text_.contains(QLatin1Char('='))) return text_;
    QStringList parts;
    for (const auto& p : pairs_)
        parts << p.first + QLatin1Char('=') +
                     (isPasswordKey(p.first) && !p.second.isEmpty() ? QStringLiteral("***")
                                                                    : connectionValue(p.second));
    return parts.join(QLatin1Char(';'));
}

QString scrub(QString text, const QString& secret) {
    // With no password there is nothing to scrub, and the text is returned as it is.
    if (!secret.isEmpty()) text.replace(secret, QStringLiteral("***"));
    return text;
}

} // namespace gravo::db
