#include "support/Paths.h"

#include <gtest/gtest.h>
#include <optional>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// The sources include one way only, from the bottom up (docs/ARCHITECTURE.md):
//   syslib → db → schema → language → setup → leave → analysis → masterdata → inout
//   → reports → ui → windows → frame → app, cli, web
// A window is a Tfrm* or *Ui file in a subsystem folder; everything else takes its
// folder's place. A file may include its own layer and those below it. The shared
// window pieces in ui/ know no particular subsystem's records (leave/, masterdata/).
// Only db/ names an engine or includes an engine's own header.

namespace {

const QStringList Order = {"syslib", "db",       "schema",     "language",   "setup",
                           "leave",  "analysis", "masterdata", "inout",      "reports",
                           "ui",     "windows",  "frame",      "app|cli|web"};

// The layer of a source path relative to src/ ("analysis/TfrmAnalyze.cpp").
QString layerOf(const QString& path) {
    const QString folder = path.section(QLatin1Char('/'), 0, 0);
    const QString name = QFileInfo(path).completeBaseName();
    static const QStringList fixed = {"syslib", "db", "schema", "ui", "frame", "app", "cli", "web"};
    if (!fixed.contains(folder) &&
        (name.startsWith(QLatin1String("Tfrm")) || name.endsWith(QLatin1String("Ui"))))
        return QStringLiteral("windows");
    return folder;
}

int rankOf(const QString& layer) {
    for (int i = 0; i < Order.size(); ++i)
        if (Order[i].split(QLatin1Char('|')).contains(layer)) return i;
    return -1;
}

// Why file may not include include (both relative to src/), or nothing when it may.
std::optional<QString> wrongWay(const QString& file, const QString& include) {
    const QString from = layerOf(file), to = layerOf(include);
    const int a = rankOf(from), b = rankOf(to);
    if (a < 0 || b < 0)
        return QStringLiteral("a folder outside the layers (%1 or %2)").arg(from, to);
    if (b > a || (b == a && from != to)) return QStringLiteral("%1 is above %2").arg(to, from);
    const QString target = include.section(QLatin1Char('/'), 0, 0);
    // The web service links gravo_core alone: no window, no shared window piece.
    const QString targetName = QFileInfo(include).completeBaseName();
    if (from == QLatin1String("web") &&
        (to == QLatin1String("windows") || to == QLatin1String("ui") ||
         targetName.startsWith(QLatin1String("Tfrm")) || targetName.endsWith(QLatin1String("Ui"))))
        return QStringLiteral("the web service uses no window code (%1)").arg(include);
    // A window built on a shared piece sees its header: it names no domain type.
    if (from == QLatin1String("ui") && file.endsWith(QLatin1String(".h")) &&
        (target == QLatin1String("leave") || target == QLatin1String("masterdata")))
        return QStringLiteral("a header of the shared window pieces names no %1 type").arg(target);
    return std::nullopt;
}

struct SourceLine {
    QString file; // relative to src/
    int line;
    QString text;
};

// Every line of every source file under src/.
std::vector<SourceLine> sourceLines() {
    const QDir src(QDir(gravo::test::sourceResources()).filePath(QStringLiteral("../src")));
    std::vector<SourceLine> out;
    QDirIterator it(src.absolutePath(), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
        const QString rel = src.relativeFilePath(f.fileName());
        int n = 0;
        while (!f.atEnd())
            out.push_back({rel, ++n, QString::fromUtf8(f.readLine())});
    }
    return out;
}

TEST(IncludeOrder, JudgesIncludesByLayer) {
    const struct {
        const char* file;
        const char* include;
        bool allowed;
    } cases[] = {
        {"analysis/AnalysisRun.cpp", "db/Connection.h", true},
        {"analysis/DayDetail.cpp", "leave/LeaveRules.h", true},
        {"db/Connection.cpp", "db/Dialect.h", true},
        {"reports/TfrmWorkTime.cpp", "ui/Messages.h", true},
        {"masterdata/TfrmHolder.cpp", "leave/RecordInputUi.h", true},
        {"frame/TfrmStartUp.cpp", "masterdata/TfrmHolder.h", true},
        {"db/CrossTable.cpp", "schema/Tables.h", false},
        {"schema/InitialData.cpp", "masterdata/AttendCodes.h", false},
        {"leave/Statistics.cpp", "analysis/AttendanceStats.h", false},
        {"inout/InOutRun.cpp", "reports/FilesInUse.h", false},
        {"reports/ReportData.cpp", "ui/PrintUi.h", false},
        {"ui/ListWindow.h", "leave/Confirmations.h", false},
        {"ui/ListWindow.cpp", "leave/Confirmations.h", true},
        {"ui/DateRangeUi.cpp", "masterdata/TfrmHolder.h", false},
        {"analysis/TfrmAnalyze.cpp", "frame/TfrmMain.h", false},
        {"cli/main.cpp", "app/Main.h", false},
        {"web/WebServer.cpp", "frame/Login.h", true},
        {"web/WebServer.cpp", "leave/Requests.h", true},
        {"web/WebServer.cpp", "frame/TfrmLogin.h", false},
        {"web/WebServer.cpp", "ui/Messages.h", false},
        {"web/WebServer.cpp", "leave/RecordInputUi.h", false},
        {"web/main.cpp", "cli/CliSupport.h", false},
        {"frame/Login.cpp", "web/WebServer.h", false},
        {"tools/X.cpp", "db/Connection.h", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!wrongWay(QLatin1String(c.file), QLatin1String(c.include)).has_value(), c.allowed)
            << c.file << " includes " << c.include;
}

TEST(IncludeOrder, NoIncludeRunsBackUp) {
    static const QRegularExpression include(
        QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+/[^"]+)")re"));
    int seen = 0;
    for (const SourceLine& l : sourceLines()) {
        const auto m = include.match(l.text);
        if (!m.hasMatch()) continue;
        ++seen;
        const QString target = m.captured(1);
        if (const auto why = wrongWay(l.file, target))
            ADD_FAILURE() << "src/" << l.file.toStdString() << ":" << l.line << " includes "
                          << target.toStdString() << ": " << why->toStdString();
    }
    EXPECT_GT(seen, 0) << "no sources found";
}

TEST(IncludeOrder, OnlyDbNamesAnEngine) {
    static const QRegularExpression engine(
        QStringLiteral(R"re(\bEngine::|#\s*include\s*<(sqlite3|libpq-fe)\.h>)re"));
    for (const SourceLine& l : sourceLines())
        if (!l.file.startsWith(QLatin1String("db/")) && engine.match(l.text).hasMatch())
            ADD_FAILURE() << "src/" << l.file.toStdString() << ":" << l.line
                          << " holds engine-specific code: " << l.text.trimmed().toStdString();
}

} // namespace
