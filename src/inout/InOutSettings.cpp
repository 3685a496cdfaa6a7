#include "inout/InOutSettings.h"

#include "db/ConnectionString.h"
#include "syslib/ProfileFile.h"

#include <QFileInfo>

namespace gravo::inout {

namespace {

// The presets, in the order of their values below.
const char* const presetNames[] = {KindTrevik, KindQln47c, PresetAtt2000, PresetAttLog};
constexpr int PresetCount = 4;

struct Key {
    const char* section;
    const char* key;
    QString InOutMapping::*field;
    const char* preset[PresetCount];
};

// Every mapping key with the presets; the struct's initial values are the
// defaults of a missing key. The att2000 layout keeps one date-time column, the
// user's internal id on punches and cards, and a terminal table of its own; a
// terminal's log holds punches and gates only.
const Key mappingKeys[] = {
    {"InOutData",
     "TableName",
     &InOutMapping::punchTable,
     {"InOut", "IOData", "CHECKINOUT", "ATTLOG"}},
    {"InOutData",
     "ControllerID",
     &InOutMapping::punchGateNo,
     {"ControllerID", "IOGateNo", "SENSORID", "GATE"}},
    {"InOutData",
     "ControllerName",
     &InOutMapping::punchGateName,
     {"ControllerName", "IOGateName", "SENSORID", "GATE"}},
    {"InOutData", "CardNo", &InOutMapping::punchCard, {"CardNo", "CardNo", "USERID", "USERID"}},
    {"InOutData",
     "IODate",
     &InOutMapping::punchDate,
     {"IODate", "IODate", "CHECKTIME", "CHECKTIME"}},
    {"InOutData",
     "IOTime",
     &InOutMapping::punchTime,
     {"IOTime", "IOTime", "CHECKTIME", "CHECKTIME"}},
    {"InOutData", "No1", &InOutMapping::punchNo1, {"No1", "No1", "CHECKTYPE", "STATUS"}},
    {"InOutData", "No2", &InOutMapping::punchNo2, {"No2", "No2", "VERIFYCODE", "VERIFY"}},
    {"CardData", "TableName", &InOutMapping::cardTable, {"Card", "HolderData", "USERINFO", ""}},
    {"CardData", "CardNo", &InOutMapping::cardCard, {"CardNo", "GetCardNo", "USERID", ""}},
    {"CardData", "Holder", &InOutMapping::cardHolder, {"Holder", "HolderName", "Name", ""}},
    {"CardData",
     "DepartmentNo",
     &InOutMapping::cardDepartment,
     {"DepartmentNo", "DepartmentNo", "DEFAULTDEPTID", ""}},
    {"CardData", "HolderNo", &InOutMapping::cardHolderNo, {"Staff", "HolderNo", "Badgenumber", ""}},
    {"DepartmentData",
     "TableName",
     &InOutMapping::departTable,
     {"Department", "DepartmentData", "DEPARTMENTS", ""}},
    {"DepartmentData",
     "DepartmentNo",
     &InOutMapping::departNo,
     {"DepartmentNo", "DepartmentNo", "DEPTID", ""}},
    {"DepartmentData",
     "DepartmentName",
     &InOutMapping::departName,
     {"DepartmentName", "DepartmentName", "DEPTNAME", ""}},
    // The gate table of the program's own: the TREVIK and QLN47C kinds have theirs
    // built in, so their presets empty it.
    {"GateData", "TableName", &InOutMapping::gateTable, {"", "", "Machines", "TERMINALS"}},
    {"GateData", "GateNo", &InOutMapping::gateNo, {"", "", "MachineNumber", "NUMBER"}},
    {"GateData", "GateName", &InOutMapping::gateName, {"", "", "MachineAlias", "NAME"}},
};

const QString AccessPrefix =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Persist Security Info=False;Data Source=");
const QString SQLitePrefix = QStringLiteral("Provider=SQLite;Data Source=");
const QString ServerPrefix = QStringLiteral("Provider=PostgreSQL;Data Source=");
const QString OdbcPrefix = QStringLiteral("Provider=ODBC;");
const QString LogFilePrefix = QStringLiteral("Provider=LogFile;Data Source=");

// The prefixes a stored string of a kind may begin with; the first is the one a
// server or data source field gets.
QStringList prefixesOf(const QString& dbType) {
    if (dbType == QLatin1String("1")) return {ServerPrefix};
    if (dbType == QLatin1String("2")) return {OdbcPrefix};
    if (dbType == QLatin1String("3")) return {LogFilePrefix};
    return {AccessPrefix, SQLitePrefix};
}

// The path a file kind's field names: its first value, the options after it left.
QString pathOfField(const QString& field) {
    return db::ConnectionString(QStringLiteral("Data Source=") + field)
        .value({"Data Source"})
        .trimmed();
}

bool isAccessFile(const QString& field) {
    const QString path = pathOfField(field);
    return path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".accdb"), Qt::CaseInsensitive);
}

bool isFileKind(const QString& dbType) {
    return dbType != QLatin1String("1") && dbType != QLatin1String("2");
}

// The field of a file kind in connection-string form: a path that exists, or one
// without options after it, is quoted as a whole, so that a ';' or '=' in a file
// or folder name never becomes an option. A field already quoted, or a path
// followed by options (the Access sample's password), is taken as written.
QString quotedPathField(const QString& f) {
    if (f.startsWith(QLatin1Char('"')) || f.startsWith(QLatin1Char('\''))) return f;
    if (!f.contains(QLatin1Char(';')) || QFileInfo::exists(f)) return db::connectionValue(f);
    return f;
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
    m.dbType =
        ini.readString(QStringLiteral("InOutData"), QStringLiteral("DBType"), QStringLiteral("0"));
    m.kind =
        ini.readString(QStringLiteral("System"), QStringLiteral("RemoteDatabase"), kindDefault);
    for (const Key& k : mappingKeys)
        m.*k.field = ini.readString(QLatin1String(k.section), QLatin1String(k.key), m.*k.field);
    return m;
}

QList<InOutMapping::Entry> InOutMapping::entries() const {
    QList<Entry> list{{QStringLiteral("InOutData"), QStringLiteral("DBType"), dbType},
                      {QStringLiteral("InOutData"), QStringLiteral("DBString"), dbString}};
    for (const Key& k : mappingKeys)
        list.push_back({QLatin1String(k.section), QLatin1String(k.key), this->*k.field});
    list.push_back({QStringLiteral("System"), QStringLiteral("RemoteDatabase"), kind});
    return list;
}

void InOutMapping::write(ProfileFile& ini) const {
    for (const Entry& e : entries())
        ini.writeString(e.section, e.key, e.value);
}

bool InOutMapping::applyPreset(const QString& preset) {
    int which = -1;
    for (int i = 0; i < PresetCount; ++i)
        if (preset.compare(QLatin1String(presetNames[i]), Qt::CaseInsensitive) == 0) which = i;
    if (which < 0) return false;
    for (const Key& k : mappingKeys)
        this->*k.field = QString::fromLatin1(k.preset[which]);
    // Only QLN47C cuts card numbers and keys gates by their first two digits; the
    // others keep them whole and name new gates from their gate table: the TREVIK rules.
    kind = QString::fromLatin1(which == 1 ? KindQln47c : KindTrevik);
    return true;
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
        if (stored.startsWith(p, Qt::CaseInsensitive)) return stored.mid(p.size());
    return stored;
}

QString connectionFromField(const QString& dbType, const QString& field) {
    const QString f = field.trimmed();
    if (f.startsWith(QLatin1String("Provider="), Qt::CaseInsensitive))
        return f; // already complete: never prefixed twice
    const QStringList prefixes = prefixesOf(dbType);
    if (!isFileKind(dbType)) return prefixes.first() + f;
    const QString path = quotedPathField(f);
    if (prefixes.size() == 1) return prefixes.first() + path;
    return (isAccessFile(path) ? AccessPrefix : SQLitePrefix) + path;
}

QString sourceConnection(const QString& source, QString& dbType) {
    const QString f = source.trimmed();
    const QFileInfo info(f);
    // A connection string begins with an option; anything else, and anything that
    // names a file or folder, is a path, whatever characters it holds.
    if (!info.exists() && f.section(QLatin1Char(';'), 0, 0).contains(QLatin1Char('='))) {
        const QString provider = db::ConnectionString(f).value({"Provider"}).trimmed();
        const auto is = [&](const char* p) {
            return provider.compare(QLatin1String(p), Qt::CaseInsensitive) == 0;
        };
        dbType = is("PostgreSQL")              ? QStringLiteral("1")
                 : is("ODBC") || is("MSDASQL") ? QStringLiteral("2")
                 : is("LogFile")               ? QStringLiteral("3")
                                               : QStringLiteral("0");
        return f;
    }
    dbType = info.isDir() || f.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive)
                 ? QStringLiteral("3")
                 : QStringLiteral("0");
    const QString path = db::connectionValue(f);
    return (dbType == QLatin1String("3") ? LogFilePrefix
            : isAccessFile(path)         ? AccessPrefix
                                         : SQLitePrefix) +
           path;
}

} // namespace gravo::inout
