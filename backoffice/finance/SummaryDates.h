#pragma once

#include <QDate>
#include <utility>

// The date presets of the business summary. Weeks run Monday to Sunday; a month and a year end on
// their last day.
enum class SummaryPreset { Today, ThisWeek, ThisMonth, ThisYear };

// The first and the last day of the preset's period around `today`.
std::pair<QDate, QDate> summaryPresetRange(SummaryPreset preset, QDate today);
