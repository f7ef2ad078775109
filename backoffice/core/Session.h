#pragma once

#include <QString>

// The run-time values of one run of the back office, set at start-up and at login.
struct Session
{
    QString CurOperNo;
    QString CurOperName;
    QString CurModRights;    // "完全权限" or quoted module names
    QString CurDepotRights;  // "完全权限" or quoted warehouse numbers
    QString CurQiJian;       // accounting period, yyyyMM
    QString CurPosID;        // this workstation's number
    QString CompanyName;
    QString SoftName;
    QString SoftVersion;
    bool AccountsOpened = false;
    QString OutDbConStr;         // the weighbridge connection, empty when there is none
    QString CurrentReportGuid;   // the user report being opened
    QString ReportSourceModule;  // the section whose list a new report joins
    QString PrintModName;        // the document whose print settings are edited
    QString OpenFormName;        // "FM_JXC" while the document window shows
    QString DrillDownMode;       // DrillDown while a report shows a document read-only

    static inline const QString DrillDown = QStringLiteral("调阅");
    bool isDrillDown() const { return DrillDownMode == DrillDown; }
};
