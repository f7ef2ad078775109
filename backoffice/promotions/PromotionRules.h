#pragma once

#include "PromotionValues.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

class DataSet;

// The rules of the scheme datasets: the defaults of a new scheme and the checks and stamps of a
// save. The till compares the first and last day as ten-character text and joins the times of
// day to that text, so a save writes them in exactly that form whatever the user or the engine
// handed over.
namespace PromotionRules {

// "yyyy-MM-dd" of a stored or typed date ("2026-1-5" too); empty when it is no date.
QString dateText(const QVariant &value);
// "HH:mm:ss" of a stored or typed time of day ("9:00" too); anything else unchanged.
QString timeText(const QVariant &value);

// AfterInsert and BeforePost of the schemes of one page. A refused save tells why and leaves the
// row being edited; a blank number is drawn from the scheme numbers, so call post() inside the
// transaction that writes the row.
void attach(DataSet &schemes, PromotionPage page, QSqlDatabase db, std::function<PromotionContext()> context);

// BeforePost of the special prices' lines: an empty price is no price yet; any other must be one
// the till can sell at (from 0 to below a hundred million).
void attachLines(DataSet &lines);

} // namespace PromotionRules
