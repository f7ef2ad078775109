#pragma once

#include <QString>

// The run-time values of one run of the till, set at start-up and at login.
struct TillSession
{
    QString CurQiJian;       // period from the till's own clock, yyyyMM
    QString CurPosID;        // workstation number of the settings: stem of bill and shift numbers
    QString IniPosID;        // System.ini's PosID: shown, and looked up in PosMsg
    QString PosDepotNo;      // this workstation's warehouse
    QString CompanyName;
    QString SoftName;
    QString SoftVersion;
    QString CurOperName = QStringLiteral("管理员");
    QString CurOperNo = QStringLiteral("00");
    QString CurModRights;    // empty until a cashier logs in: every right refuses
    QString CurDepotRights;
    QString CurBCID;         // the cashier's open shift
    QString PickCaller;
    bool LoginOK = false;
};
