#include "inout/InOutSettings.h"

#include "syslib/ProfileFile.h"

namespace gravo::inout {

namespace {

struct Key {
    const char* section;
    const char* key;
    QString InOutMapping::*field;
    const char* trevik;
    const char* qln47c;
};

// Every mapping key with the two presets; the struct's initial values are the
// defaults of a missing key.
const Key mappingKeys[] = {
    {"InOutData", "TableName", &InOutMapping::punchTable, "InOut", "IOData"},
    {"InOutData", "ControllerID", &InOutMapping::punchGateNo, "ControllerID", "IOGateNo"},
    {"InOutData", "ControllerName", &InOutMapping::punchGateName, "ControllerName", "IOGateName"},
    {"InOutData", "CardNo", &InOutMapping::punchCard, "CardNo", "CardNo"},
    {"InOutData", "IODate", &InOutMapping::punchDate, "IODate", "IODate"},
    {"InOutData", "IOTime", &InOutMapping::punchTime, "IOTime", "IOTime"},
    {"InOutData", "No1", &InOutMapping::punchNo1, "No1", "No1"},
    {"InOutData", "No2", &InOutMapping::punchNo2, "No2", "No2"},
    {"CardData", "TableName", &InOutMapping::cardTable, "Card", "HolderData"},
    {"CardData", "CardNo", &InOutMapping::cardCard, "CardNo", "GetCardNo"},
    {"CardData", "Holder", &InOutMapping::cardHolder, "Holder", "HolderName"},
    {"CardData", "DepartmentNo", &InOutMapping::cardDepartment, "DepartmentNo", "DepartmentNo"},
    {"CardData", "HolderNo", &InOutMapping::cardHolderNo, "Staff", "HolderNo"},
    {"DepartmentData", "TableName", &InOutMapping::departTable, "Department", "DepartmentData"},
    {"DepartmentData", "DepartmentNo", &InOutMapping::departNo, "DepartmentNo", "DepartmentNo"},
    {"DepartmentData", "DepartmentName", &InOutMapping::departName, "DepartmentName",
     "DepartmentName"},
    // The gate table of the program's own: no preset fills it.
    {"GateData", "TableName", &InOutMapping::gateTable, nullptr, nullptr},
    {"GateData", "GateNo", &InOutMapping::gateNo, nullptr, nullptr},
    {"GateData", "GateName", &InOutMapping::gateName, nullptr, nullptr},
};

const QString AccessPrefix =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=");
const QString SQLitePrefix = QStringLiteral("Provider=SQLite;Data Source=");
const QString ServerPrefix = QStringLiteral("Provider=PostgreSQL;Data Source=");
const QString OdbcPrefix = QStringLiteral("Provider=ODBC;");

// The prefixes a stored string of a kind may begin with; the first is the one a
// server or data source field gets.
QStringList prefixesOf(const QString& dbType) {
    if (dbType == QLatin1String("1"))
        return {ServerPrefix};
    if (dbType == QLatin1String("2"))
        return {OdbcPrefix};
    return {AccessPrefix, SQLitePrefix};
}

bool isAccessFile(const QString& field) {
    const QString path = field.section(QLatin1Char(';'), 0, 0).trimmed();
    return path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive);
}

} // namespace

bool InOutMapping::isQln47c() const {
    return kind.trimmed().compare(QLatin1String(KindQln47c), Qt::CaseInsensitive) == 0;
}

GateSource InOutMapping::gateSource() const {
    if (!gateTable.trimmed().isEmpty())
        return {gateTable.trimmed(), gateNo.trimmed(), gateName.trimmed()};
    if (isQln47c())
        return {QStringLiteral("ControllerData"), QStringLiteral("ControllerNo"),
                QStringLiteral("DoorName1")};
    return {QStringLiteral("ControllerUnit"), QStringLiteral("ControllerID"),
            QStringLiteral("ControllerName")};
}

InOutMapping InOutMapping::read(const ProfileFile& ini, const QString& kindDefault) {
    InOutMapping m;
    m.dbString = ini.readString(QStringLiteral("InOutData"), QStringLiteral("DBString"),
                                QString::fromLatin1(KindTrevik));
    m.dbType = ini.readString(QStringLiteral("InOutData"), QStringLiteral("DBType"),
                              QStringLiteral("0"));
    m.kind = ini.readString(QStringLiteral("System"), QStringLiteral("RemoteDatabase"), kindDefault);
    for (const Key& k : mappingKeys)
        m.*k.field = ini.readString(QLatin1String(k.section), QLatin1String(k.key), m.*k.field);
    return m;
}

void InOutMapping::write(ProfileFile& ini) const {
    ini.writeString(QStringLiteral("InOutData"), QStringLiteral("DBType"), dbType);
    ini.writeString(QStringLiteral("InOutData"), QStringLiteral("DBString"), dbString);
    for (const Key& k : mappingKeys)
        ini.writeString(QLatin1String(k.section), QLatin1String(k.key), this->*k.field);
    ini.writeString(QStringLiteral("System"), QStringLiteral("RemoteDatabase"), kind);
}

void InOutMapping::applyPreset(const QString& presetKind) {
    const bool qln = presetKind.compare(QLatin1String(KindQln47c), Qt::CaseInsensitive) == 0;
    for (const Key& k : mappingKeys)
        if (k.trevik)
            this->*k.field = QString::fromLatin1(qln ? k.qln47c : k.trevik);
    kind = QString::fromLatin1(qln ? KindQln47c : KindTrevik);
}

QMap<QString, QString> readGateSelection(const ProfileFile& ini) {
    QMap<QString, QString> flags;
    for (const QString& key : ini.keys(QStringLiteral("SelectControl")))
        flags.insert(key, ini.readString(QStringLiteral("SelectControl"), key));
    return flags;
}

void writeGateSelection(ProfileFile& ini, const QList<QPair<QString, QString>>& rows) {
    ini.eraseSection(QStringLiteral("SelectControl"));
    for (const auto& [gate, flag] : rows)
        if (!gate.isEmpty() && !flag.isEmpty())
            ini.writeString(QStringLiteral("SelectControl"), gate, flag);
}

QString connectionField(const QString& dbType, const QString& stored) {
    for (const QString& p : prefixesOf(dbType))
        if (stored.startsWith(p, Qt::CaseInsensitive))
            return stored.mid(p.size());
    return stored;
}

QString connectionFromField(const QString& dbType, const QString& field) {
    const QString f = field.trimmed();
    if (f.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive))
        return f; // already complete: never prefixed twice
    const QStringList prefixes = prefixesOf(dbType);
    if (prefixes.size() == 1)
        return prefixes.first() + f;
    return (isAccessFile(f) ? AccessPrefix : SQLitePrefix) + f;
}

} // namespace gravo::inout
