#pragma once

#include "common/devices/PortNames.h"
#include "common/print/ReportData.h"
#include "common/print/ReportRun.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class ReportOutput;

// How the till's printouts (receipt, hand-over slip, goods summary) go out by their print-settings
// row: raw text to the row's port, or the company, title and body in a template of the report folder.
namespace TillPrintout {

// Said before what kept a printout from its port.
inline const QString FailedPrefix = QStringLiteral("打印失败：");

// Every copy (PCount) in one opening of the port: a port that is a file then holds them all.
// What kept them from the port, if anything.
std::optional<QString> writeCopies(const PortNames &ports, const PrinterSetRow &row, const QList<QByteArray> &items);

// The template's variables 单位名称, 单据名称 and 内容.
ReportData slipReport(const QString &company, const QString &title, const QString &body);

// The template `templateBase` of the program's report folder, on the row's printers; a template
// that cannot be read prints nothing, as told where it is read.
void printTemplate(const QString &programDir, const QString &templateBase, ReportData report, const PrinterSetRow &row,
                   ReportRun::Printers printers, ReportOutput &output);

} // namespace TillPrintout
