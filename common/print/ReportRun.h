#pragma once

#include "common/ui/PrinterSetRows.h"

#include <optional>

class ReportOutput;
class ReportPages;

// How a finished report goes out by its print-settings row: "直接打印" prints, anything else
// previews; each run goes to Printer, then to Printer2 unless it is "禁用" (or none is named),
// as many times as PCount says.
namespace ReportRun {

enum class Printers { FirstOnly, FirstThenSecond };

// PCount: empty counts 1; anything but a whole number above zero is told and gives nothing.
std::optional<int> copies(const PrinterSetRow &row);

// False when nothing went out: a wrong copy count, no printer installed for a direct print, or
// a printer that refused a job (each told). A preview needs no printer: it can still save PDF.
bool run(const ReportPages &pages, const PrinterSetRow &row, Printers printers, ReportOutput &output);

} // namespace ReportRun
