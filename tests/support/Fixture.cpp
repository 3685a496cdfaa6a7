/*
 * Fills an attendance database whose tables already exist with one small, fixed company, running
 * each row as its own statement on the given connection, in order. A loop over four holders writes
 * each holder's card data, May 2004 roster, result, work time and patch row. Attendance types, one
 * controller, punches, leave, overtime, an absence event and two statistics tables follow. Several
 * rows are edge cases: apostrophes in names, a department no DepartmentData row has, holders
 * without type or title, a night shift past midnight, a result code AttendType lacks, and a punch
 * outside May.
 */
#include "support/Fixture.h"

#include "syslib/CivilTime.h"

namespace gravo::test {

void fillSmallCompany(db::Connection& c) {
    // Runs a statement written out in full; only the rows below that need no parameters go through
    // it.
    auto run = [&c](const char* sql, const db::Values& v = {}) {
        c.run(QString::fromUtf8(sql), v);
    };
    run("Insert Into DepartmentData (DepartmentNo, DepartmentName) Values ('D1', 'Assembly')");
    // The doubled quote is the SQL escape, so the name stored is O'Hara Office.
    run("Insert Into DepartmentData (DepartmentNo, DepartmentName, Remarks) Values ('D2', 'O''Hara "
        "Office', 'upstairs')");
    run("Insert Into OccupationType (TypeNo, TypeName) Values ('T1', 'Worker')");
    run("Insert Into OccupationTitle (TitleNo, TitleName) Values ('L1', 'Lead')");
    run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2) "
        "Values ('A', 'Day', '08:00', '12:00', '13:00', '17:00')");
    // The night shift runs from 22:00 to 06:00 of the next day; its second period is the blank "
    // :  " time.
    run("Insert Into ShiftType (ShiftNo, ShiftName, StartTime1, EndTime1, StartTime2, EndTime2) "
        "Values ('N', 'Night', '22:00', '06:00', '  :  ', '  :  ')");
    // Each row is holder number, name, department, card, type and title; an empty string means no
    // type or title, and D9 has no DepartmentData row.
    const char* holders[][6] = {{"0001", "Ann Lee", "D1", "C01", "T1", "L1"},
                                {"0002", "Bob O'Neil", "D1", "C02", "T1", ""},
                                {"0003", "Cai Lin", "D2", "C03", "", "L1"},
                                {"0004", "Dan Ho", "D9", "C04", "", ""}};
    for (auto& h : holders) {
        // Bound parameters carry the apostrophe in "Bob O'Neil" as it is, without the doubling the
        // literal statements need.
        c.run("Insert Into HolderData (HolderNo, HolderName, DepartmentNo, CardNo, TypeNo, "
              "TitleNo, PunchCard, GroupNo) "
              "Values (?, ?, ?, ?, ?, ?, 1, '')",
              {h[0], h[1], h[2], h[3], h[4], h[5]});
        // Roster for May 2004: days 3 and 4 on shift A, day 5 on the night shift N.
        c.run(
            "Insert Into ArrangeData (HolderNo, YearStr, MonthStr, Day3, Day4, Day5, Cycle, Lock) "
            "Values (?, '2004', '5', 'A', 'A', 'N', 7, 1)",
            {h[0]});
        // Results for the same three days use codes inserted into AttendType below: V Normal, LA
        // Late, X Absent.
        c.run("Insert Into AttendResult (HolderNo, YearStr, MonthStr, Day3, Day4, Day5) Values (?, "
              "'2004', '5', 'V', 'LA', 'X')",
              {h[0]});
        c.run("Insert Into WorkTimeData (HolderNo, YearStr, MonthStr, StandardTime, ActualTime, "
              "ArrangeTime) "
              "Values (?, '2004', '5', 176, 16, 24)",
              {h[0]});
        // A fractional day count, 2.5, for every holder.
        c.run("Insert Into PatchData (HolderNo, YearStr, MonthStr, PatchDays) Values (?, '2004', "
              "'5', 2.5)",
              {h[0]});
    }
    // It runs after the loop because the loop writes the same result row for every holder.
    run("Update AttendResult Set Day7 = 'ZZ' Where HolderNo = '0002'"); // a code AttendType lacks
    for (auto& t : {std::pair{"V", "Normal"},
                    {"X", "Absent"},
                    {"LA", "Late"},
                    {"EA", "Early"},
                    {"SL", "Sick Leave"},
                    {"PJ", "Weekday Overtime"},
                    {"JJ", "Holiday Overtime"}})
        c.run("Insert Into AttendType (AttendNo, AttendName, Visible) Values (?, ?, 1)",
              {t.first, t.second});
    run("Insert Into ControllerData (ControllerID, StationName) Values ('1', 'Main Gate')");
    // Holder 0001 punches in and out on 3 May; 0003 punches at 08:11 on 4 May, 11 minutes after
    // shift A starts, and once on 1 June, outside the May data. Every punch stores card "C".
    const std::pair<const char*, QDateTime> punches[] = {{"0001", civil(2004, 5, 3, 7, 58, 10)},
                                                         {"0001", civil(2004, 5, 3, 17, 2, 0)},
                                                         {"0003", civil(2004, 5, 4, 8, 11, 0)},
                                                         {"0003", civil(2004, 6, 1, 8, 0, 0)}};
    for (const auto& [no, when] : punches)
        c.run("Insert Into AttendData (ControllerID, CardNo, RecDateTime, HolderNo) Values ('1', "
              "'C', ?, ?)",
              {when, no});
    // Confirmed full-day sick leave of 8 hours for 0001.
    c.run("Insert Into LeaveData (HolderNo, Reason, AttendNo, LeaveDate, FromTime, ToTime, "
          "TotalTime, Confirm) "
          "Values ('0001', 'Flu', 'SL', ?, '08:00', '17:00', 8, 1)",
          {civil(2004, 5, 6)});
    // Half a day, 08:00 to 12:00, 4 hours, not yet confirmed.
    c.run("Insert Into LeaveData (HolderNo, Reason, AttendNo, LeaveDate, FromTime, ToTime, "
          "TotalTime, Confirm) "
          "Values ('0003', 'Doctor', 'SL', ?, '08:00', '12:00', 4, 0)",
          {civil(2004, 5, 10)});
    // 18:00 to 20:30 is 2.5 hours, the TotalTime given.
    c.run("Insert Into OverTimeData (HolderNo, Reason, AttendNo, OverTimeDate, FromTime, ToTime, "
          "TotalTime, Confirm) "
          "Values ('0002', 'Stock', 'PJ', ?, '18:00', '20:30', 2.5, 1)",
          {civil(2004, 5, 12)});
    // The 08:11 record against the 08:00 schedule gives the 11 minutes of DeltaTime, the same late
    // punch as 0003's in AttendData.
    c.run("Insert Into AbsentData (HolderNo, RecDateTime, ScheDateTime, AttendNo, DeltaTime, "
          "Confirm) "
          "Values ('0003', ?, ?, 'LA', 11, 0)",
          {civil(2004, 5, 4, 8, 11), civil(2004, 5, 4, 8, 0)});
    // The statistics rows are written directly, not computed from the rows above.
    c.run(
        "Insert Into LeaveStaTemp (HoldertNo, HolderName, SL, X) Values ('0001', 'Ann Lee', 8, 1)");
    c.run("Insert Into LeaveStaTemp (HoldertNo, HolderName, LA) Values ('0003', 'Cai Lin', 2)");
    // Bob's 2.5 hours of PJ match his overtime row.
    c.run("Insert Into OverTimeStaTemp (DepartmentName, HolderNo, HolderName, PJ) Values "
          "('Assembly', '0002', 'Bob O''Neil', 2.5)");
}

} // namespace gravo::test
