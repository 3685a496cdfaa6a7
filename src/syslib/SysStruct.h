#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace gravo {

// The shared system record: directories, the connection string in force, the
// working date chosen at login and a few flags. Plain data; the Session owns the
// one instance of a run, and services receive what they need from it.
struct SysStruct {
    QString AppPath;      // working directory, with a trailing separator
    QString LanguagePath; // resolved Language directory, with a trailing separator
    QString ImagePath;
    QString ReportPath;
    QString IniFileName;
    QString CommonFile;
    QString ManagerFile;
    bool ManagerFileExists = false;

    QString DBString;
    bool DBConnected = false;
    bool FirstActivation = false;
    bool LoginOK = false;
    QString LoginName; // the holder logged in, as the login window names him

    QDate WorkDate;
    quint16 WorkYear = 0;
    quint16 WorkMonth = 0;
    quint16 WorkDay = 0;
    QString YearStr;
    QString MonthStr;
    QDateTime MonthFirst; // civil time, see CivilTime.h
    QDateTime MonthLast;

    QString CurHolderNo;
    QString LoginHolderNo; // who logged in: the audit trail names him
    bool RecordFound = false;
    quint16 ReportDay = 0;

    // Sets WorkDate and everything derived from it.
    void setWorkDate(const QDate& date);
};

} // namespace gravo
