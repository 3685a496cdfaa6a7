// Writes an In/Out database (kind TREVIK, SQLite) of a generated company: N
// holders in departments of 50, four gates, and a month of punches on working
// days fitting three shift patterns by holder number (n % 3 == 0: 08:00-12:00 and
// 13:00-17:00 with a lunch pair; 1: 08:00-17:00; 2: 09:00-18:00): an arrival and
// a departure around the shift's start and end, some late, some early, some
// missing, a few read twice.
//
//   gravo-bench-inout --holders N --month YYYY-MM --out FILE
#include <CLI/CLI.hpp>
#include <cstdio>
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <random>

static void exec(QSqlQuery& q, const QString& sql) {
    // A failed schema statement prints the SQL with the driver's error and ends the program with
    // code 1.
    if (!q.exec(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    CLI::App cli{"In/Out database generator"};
    int holders = 2000;
    std::string month = "2026-03", out = "inout.db";
    // The holder count must lie between 1 and 1,000,000.
    cli.add_option("--holders", holders)->check(CLI::Range(1, 1000000));
    cli.add_option("--month", month);
    cli.add_option("--out", out);
    CLI11_PARSE(cli, argc, argv);
    // A month that does not parse as a date exits with code 2 before any file is touched.
    const QDate first = QDate::fromString(QString::fromStdString(month) + "-01", "yyyy-MM-dd");
    if (!first.isValid()) return 2;
    // Any old file is removed first, because Create Table fails on a table that already exists.
    QFile::remove(QString::fromStdString(out));
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
    db.setDatabaseName(QString::fromStdString(out));
    if (!db.open()) return 1;
    QSqlQuery q(db);
    // With no journal and no syncs the writes are fast, but an interrupted run leaves no way to
    // roll back.
    exec(q, "PRAGMA journal_mode=OFF");
    exec(q, "PRAGMA synchronous=OFF");
    db.transaction();
    exec(q, "Create Table ControllerUnit (ControllerID INTEGER, ControllerName TEXT)");
    exec(q, "Insert Into ControllerUnit Values (1, 'Main gate'), (2, 'Side gate'), (3, 'Canteen'), "
            "(4, 'Store')");
    exec(q, "Create Table Department (DepartmentNo TEXT, DepartmentName TEXT)");
    exec(q, "Create Table Card (CardNo TEXT, Holder TEXT, Staff TEXT, DepartmentNo TEXT)");
    exec(q,
         "Create Table InOut (ControllerID INTEGER, ControllerName TEXT, CardNo TEXT, IODate DATE, "
         "IOTime TIME, No1 TEXT, No2 TEXT)");
    // 2000 holders give 40 departments, and 2001 give 41.
    const int departments = (holders + 49) / 50;
    q.prepare("Insert Into Department Values (?, ?)");
    for (int d = 1; d <= departments; ++d) {
        q.addBindValue(QString("D%1").arg(d, 4, 10, QChar('0')));
        q.addBindValue(QString("Department %1").arg(d));
        q.exec();
    }
    q.prepare("Insert Into Card Values (?, ?, ?, ?)");
    for (int h = 1; h <= holders; ++h) {
        // Holder 7 gets card C0000007 and staff number H000007. Holders 1 to 50 fall in D0001, and
        // holder 51 in D0002.
        q.addBindValue(QString("C%1").arg(h, 7, 10, QChar('0')));
        q.addBindValue(QString("Holder %1").arg(h));
        q.addBindValue(QString("H%1").arg(h, 6, 10, QChar('0')));
        q.addBindValue(QString("D%1").arg((h - 1) / 50 + 1, 4, 10, QChar('0')));
        q.exec();
    }
    // The fixed seed makes the same arguments write the same punches.
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pct(0, 99), jitter(-4, 4);
    QSqlQuery ins(db);
    // ControllerName, No1 and No2 stay NULL.
    ins.prepare("Insert Into InOut (ControllerID, CardNo, IODate, IOTime) Values (?, ?, ?, ?)");
    long punches = 0;
    auto punch = [&](int gate, const QString& card, const QDate& day, int minutes) {
        ins.addBindValue(gate);
        ins.addBindValue(card);
        ins.addBindValue(day.toString("yyyy-MM-dd"));
        ins.addBindValue(QString("%1:%2:%3")
                             .arg(minutes / 60, 2, 10, QChar('0'))
                             .arg(minutes % 60, 2, 10, QChar('0'))
                             .arg(pct(rng) % 60, 2, 10, QChar('0')));
        ins.exec();
        ++punches;
    };
    for (int h = 1; h <= holders; ++h) {
        const QString card = QString("C%1").arg(h, 7, 10, QChar('0'));
        // Walks every date of the month; the loop ends when addDays crosses into the next month.
        for (QDate day = first; day.month() == first.month(); day = day.addDays(1)) {
            // Saturdays and Sundays (6 and 7) have no punches.
            if (day.dayOfWeek() > 5) continue;
            // One draw decides the day. 0-1 absent; 2-7 late by 13 minutes; 8-9 no arrival; 90-99
            // leaving 13 minutes early. r % 17 == 3 (3, 20, 37, 54, 71, 88) has no departure, and
            // 50 reads the departure twice. For r = 3 the day is late with no departure.
            const int r = pct(rng);
            if (r < 2) continue; // absent
            // Odd holders use gate 2 and even holders gate 1.
            const int gate = 1 + (h % 2);
            const int shift = h % 3 == 2 ? 60 : 0; // the late-day pattern starts an hour later
            // With no shift offset the arrival is 07:51 to 07:59, and a late one 08:04 to 08:12.
            int in = 8 * 60 + shift - 5 + jitter(rng);
            if (r < 8) in += 13;  // late
            if (r < 8 || r >= 10) // 8 and 9: the arrival is missing
                punch(gate, card, day, in);
            if (h % 3 == 0) {
                // The lunch pair at gate 3: out at 12:05 to 12:13, back at 12:41 to 12:49.
                punch(3, card, day, 12 * 60 + jitter(rng) + 9);
                punch(3, card, day, 12 * 60 + 45 + jitter(rng));
            }
            // The departure is 17:01 to 17:09, or 16:48 to 16:56 when early, plus the offset.
            int outTime = 17 * 60 + shift + 5 + jitter(rng);
            if (r >= 90) outTime -= 13; // early
            if (r % 17 != 3) punch(gate, card, day, outTime);
            if (r == 50) punch(gate, card, day, outTime); // read twice
        }
    }
    db.commit();
    std::printf("%d holders, %d departments, %ld punches\n", holders, departments, punches);
    return 0;
}
