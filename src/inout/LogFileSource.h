#pragma once
#include "inout/InOutSource.h"

namespace gravo::inout {

// The provider of a terminal's punch log: "Provider=LogFile;Data Source=FILE-OR-FOLDER"
// (a folder: every *_attlog.dat in it), with "Gate=N" for files whose name does
// not start with the gate number ("3_attlog.dat" is gate 3; default 1).
inline constexpr const char* LogFileProvider = "LogFile";

// A terminal's punch log exported over USB, read as two tables:
//   ATTLOG    USERID, CHECKTIME, GATE, STATUS, VERIFY, WORKCODE (one row a line)
//   TERMINALS NUMBER, NAME (one row per gate met, named "Terminal N")
// Lines that are no punch (binary garbage, an impossible date, a line longer
// than any punch) and lines that repeat an earlier one are left out and reported
// by unreadable() with their line numbers; they never stop a read. The files are
// read a line at a time on every read, and sorted within a fixed memory budget, so
// a log of any size is read in about the same memory. Throws gravo::DbError when
// the file or folder is missing or unreadable.
std::unique_ptr<InOutSource> openLogFileSource(const QString& connString, const QString& baseDir);

} // namespace gravo::inout
