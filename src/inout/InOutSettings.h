#pragma once
#include <QMap>
#include <QString>
#include <QStringList>

namespace gravo {
class ProfileFile;
}

namespace gravo::inout {

// The two kinds of access-control database the import knows.
inline constexpr const char* KindTrevik = "TREVIK";
inline constexpr const char* KindQln47c = "QLN47C";
// The preset of the widespread fingerprint program's Access database (kind TREVIK).
inline constexpr const char* PresetAtt2000 = "att2000";
// The preset of a terminal's punch log (the "LogFile" provider; kind TREVIK).
inline constexpr const char* PresetAttLog = "attlog";

// Where a gate list and a new gate's name come from.
struct GateSource {
    QString table, number, name;
};

// How the In/Out database is reached and which of its tables and columns hold
// punches, cards, departments and (optionally) gates, as kept in GRAVO.ini.
struct InOutMapping {
    QString dbString; // complete connection string; "TREVIK" (a DSN) when missing
    QString dbType = QStringLiteral("0");
    QString kind = QString::fromLatin1(KindTrevik);

    QString punchTable = QStringLiteral("IOData");
    QString punchGateNo = QStringLiteral("IOGateNo");
    QString punchGateName = QStringLiteral("IOGateName");
    QString punchCard = QStringLiteral("CardNo");
    QString punchDate = QStringLiteral("IODate");
    QString punchTime = QStringLiteral("IOTime");
    QString punchNo1 = QStringLiteral("No1");
    QString punchNo2 = QStringLiteral("No2");

    QString cardTable = QStringLiteral("HolderData");
    QString cardCard = QStringLiteral("GetCardNo");
    QString cardHolder = QStringLiteral("HolderName");
    QString cardHolderNo = QStringLiteral("HolderNo");
    QString cardDepartment = QStringLiteral("DepartmentNo");

    QString departTable = QStringLiteral("DepartmentData");
    QString departNo = QStringLiteral("DepartmentNo");
    QString departName = QStringLiteral("DepartmentName");

    // A gate table of the access-control program's own; empty: by kind.
    QString gateTable, gateNo, gateName;

    bool isQln47c() const;
    // The gate table of the gate list: [GateData] when set, else the kind's own.
    GateSource gateSource() const;

    // Reads the settings; kindDefault is used when RemoteDatabase is missing.
    static InOutMapping read(const ProfileFile& ini, const QString& kindDefault);
    // Writes the connection, the mapping and the kind.
    void write(ProfileFile& ini) const;
    // What write() writes, in its order.
    struct Entry {
        QString section, key, value;
    };
    QList<Entry> entries() const;
    // Sets the column names of the mapping pages (gate table included) and the
    // kind to a preset: "TREVIK", "QLN47C", "att2000" or "attlog" (any case). False, and
    // nothing changed, for another name.
    bool applyPreset(const QString& preset);
};

// The gate selection of [SelectControl]: gate number -> "1"/"0".
QMap<QString, QString> readGateSelection(const ProfileFile& ini);
// Replaces [SelectControl] by the given rows (gates without a number are left out).
void writeGateSelection(ProfileFile& ini, const QList<QPair<QString, QString>>& rows);

// The setup window's connection kinds: "0" a database file (SQLite, or Access by
// its extension), "1" a PostgreSQL server, "2" an ODBC data source, "3" a
// terminal's punch log (a file or a folder of *_attlog.dat).
// The part of a stored string after its kind's provider prefix, for the field.
QString connectionField(const QString& dbType, const QString& stored);
// The field made into a complete connection string (the prefix is not doubled); a
// file kind's path is quoted so that its characters never read as options.
QString connectionFromField(const QString& dbType, const QString& field);

// A source given on the command line (a complete connection string, a database
// file, a log file or folder) as a connection string; dbType gets its kind. A
// source that names a file or folder, or does not begin with an option, is a
// path, quoted whole.
QString sourceConnection(const QString& source, QString& dbType);

} // namespace gravo::inout
