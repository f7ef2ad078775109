#pragma once

#include "HandOver.h"
#include "common/devices/PortNames.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class ReportOutput;
class Settings;
struct TillSession;

// The hand-over slip by the print-settings row "POS交班单", read at the moment of printing: raw
// ESC/POS text to the receipt port by default, through the template POSJiaoBan otherwise. No
// widgets: the printers and the preview come in as a ReportOutput.
class HandOverPrinter
{
public:
    HandOverPrinter(QSqlDatabase db, TillSession &session, Settings &settings, PortNames ports, QString programDir);

    // slip: the shift's lines (operator, times, totals); the company, title, page header and
    // footer are the printer's to fill. What kept the slip from its port, if anything; failures of
    // the template and of a printer's job are told where they happen. Throws DbError.
    std::optional<QString> print(HandOver::SlipContent slip, ReportOutput &output);

private:
    QSqlDatabase m_db;
    TillSession &m_session;
    Settings &m_settings;
    PortNames m_ports;
    QString m_programDir;
};
