/*
 * Test fixture that builds an attendance database row by row on SchemaDbTest's connection c and
 * drives analysis runs over it. SetUp inserts four shift types, one controller and one department,
 * which the holder and punch helpers refer to by fixed ids. Tests add holders, rosters, punches
 * and leaves, call analyze for a range of days, then read back codes() and events(), which turn
 * AttendResult and AbsentData rows into compact strings for comparison. Every helper writes plain
 * SQL, so runAnalysis and evaluateDay see the same rows.
 */
#pragma once
#include "analysis/AnalysisRun.h"
#include "support/TestDb.h"
#include "syslib/CivilTime.h"
#include "syslib/Progress.h"

#include <QMap>

// A company built row by row for analysis runs: a day shift of two sections (A), a
// day shift of one (B), a night shift 22:00-06:00 (N) and an early shift (E), one
// gate, holders with the default tolerances.
class RunFixture : public gravo::test::SchemaDbTest {
protected:
    void SetUp() override {
        SchemaDbTest::SetUp();
        // Returns early when the base SetUp skipped the test, so no inserts run.
        if (IsSkipped()) return;
        shift("A", {{"08:00", "12:00"}, {"13:00", "17:00"}});
        shift("B", {{"09:00", "18:00"}});
        shift("N", {{"22:00", "06:00"}});
        shift("E", {{"07:00", "15:00"}});
        // ControllerID '1' is the controller punch() records, and 'D1' is the department holder()
        // assigns.
        c.run("Insert Into ControllerData (ControllerID, StationName) Values ('1', 'Gate')");
        c.run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Works')");
    }

    // Each section adds StartTimeN, EndTimeN, StartCheckN and EndCheckN with N counted from 1;
    // both check flags are literal 1 in the SQL, so only the two times are bound. N's 22:00-06:00
    // is stored as given, with the end before the start.
    void shift(const QString& no, const QList<std::pair<QString, QString>>& sections) {
        QStringList cols{"ShiftNo", "ShiftName"}, marks{"?", "?"};
        gravo::db::Values v{no, no};
        for (int i = 0; i < sections.size(); ++i) {
            cols << QString("StartTime%1").arg(i + 1) << QString("EndTime%1").arg(i + 1)
                 << QString("StartCheck%1").arg(i + 1) << QString("EndCheck%1").arg(i + 1);
            marks << "?"
                  << "?"
                  << "1"
                  << "1";
            v << sections[i].first << sections[i].second;
        }
        c.run("Insert Into ShiftType (" + cols.join(", ") + ") Values (" + marks.join(", ") + ")",
              v);
    }

    void holder(const QString& no) {
        // CardNo is 'C' followed by the holder number, the same value punch() stores; the
        // AttendRule row holds only HolderNo, so every tolerance keeps its column default.
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, PunchCard) "
              "Values (?, ?, 'D1', ?, 1)",
              {no, "Name " + no, "C" + no});
        c.run("Insert Into AttendRule (HolderNo) Values (?)", {no});
    }

    // The holder's roster of a month, day -> shift number; with a result row.
    void roster(const QString& no, int year, int month, const QMap<int, QString>& days) {
        // Only the given days get DayN columns, the rest take the table's default; the empty
        // AttendResult row is where a run writes the codes that codes() reads, and without it
        // codes() returns "none".
        QStringList cols{"HolderNo", "YearStr", "MonthStr"}, marks{"?", "?", "?"};
        gravo::db::Values v{no, QString::number(year), QString::number(month)};
        for (auto it = days.begin(); it != days.end(); ++it) {
            cols << QString("Day%1").arg(it.key());
            marks << "?";
            v << it.value();
        }
        c.run("Insert Into ArrangeData (" + cols.join(", ") + ") Values (" + marks.join(", ") + ")",
              v);
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr) Values (?, ?, ?)",
              {no, QString::number(year), QString::number(month)});
    }

    // Every weekday of a month on one shift.
    void weekdays(const QString& no, int year, int month, const QString& shiftNo) {
        QMap<int, QString> days;
        for (QDate d(year, month, 1); d.month() == month; d = d.addDays(1))
            if (d.dayOfWeek() <= 5) days.insert(d.day(), shiftNo);
        roster(no, year, month, days);
    }

    void punch(const QString& no, const QDateTime& t) {
        c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values ('1', "
              "?, ?, ?)",
              {"C" + no, t, no});
    }

    void leave(const QString& no, const QString& code, const QDateTime& at, const QString& from,
               const QString& to, int confirm = 1) {
        // LeaveDate takes the full date-time at, while from and to give the span as text; confirm
        // defaults to 1.
        c.run("Insert Into LeaveData (HolderNo, AttendNo, LeaveDate, FromTime, ToTime, Confirm) "
              "Values (?, ?, ?, ?, ?, ?)",
              {no, code, at, from, to, confirm});
    }

    gravo::analysis::AnalysisCounts analyze(int year, int month, int from, int to) {
        gravo::NullProgress p;
        // Returns the run's counts; the tests check the tables through codes() and events()
        // instead.
        return gravo::analysis::runAnalysis(c, {year, month, from, to, QString()}, p);
    }

    // "day=code" for every day whose code is not empty.
    QString codes(const QString& no, int year, int month) {
        QSqlQuery q =
            c.run("Select * From AttendResult Where HolderNo = ? And YearStr = ? And MonthStr = ?",
                  {no, QString::number(year), QString::number(month)});
        // "none" when the holder has no result row for the month; otherwise days 1 to 31 in order,
        // such as "10=LA 11=BA", or an empty string when every day is empty.
        if (!q.next()) return "none";
        QStringList out;
        for (int d = 1; d <= 31; ++d)
            if (const QString code = q.value(QString("Day%1").arg(d)).toString(); !code.isEmpty())
                out << QString("%1=%2").arg(d).arg(code);
        return out.join(' ');
    }

    QStringList events(const QString& no = QString()) {
        QStringList rows;
        // Sorted by holder, scheduled time, then code, so two events scheduled at the same 22:00
        // come out as BA before LA.
        QSqlQuery q = c.run(QString("Select HolderNo, AttendNo, ScheDateTime, RecDateTime, "
                                    "DeltaTime, Confirm From AbsentData ") +
                                QString(no.isEmpty() ? "" : "Where HolderNo = ? ") +
                                "Order By HolderNo, ScheDateTime, AttendNo",
                            no.isEmpty() ? gravo::db::Values{} : gravo::db::Values{no});
        while (q.next()) {
            // A RecDateTime that yields no valid date-time prints as "-", as in "H1 X 2026-03-10
            // 00:00 - 0 0".
            const QDateTime punchTime = gravo::civilFromValue(q.value(3));
            rows << QStringList{q.value(0).toString(),
                                q.value(1).toString(),
                                gravo::civilFromValue(q.value(2)).toString("yyyy-MM-dd HH:mm"),
                                punchTime.isValid() ? punchTime.toString("HH:mm") : "-",
                                q.value(4).toString(),
                                q.value(5).toString()}
                        .join(' ');
        }
        return rows;
    }
};
