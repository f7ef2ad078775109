#pragma once

#include "CardContext.h"

#include <QSqlDatabase>
#include <functional>

class DataSet;
class Decimal;
class QString;

using CardContextSource = std::function<CardContext()>;

// The rules of the card documents' headers: the stamps of a new header (server date, operator,
// period and kind where the table has them), the checks in the order the clerk is told of them,
// and the number given at the first post that passes them when the number is blank (a refused new
// document shows no number). A header is posted inside a
// transaction (its number is taken there). A saved document (and the lines of a count top-up or
// consumption) is written only inside a transaction and only while the header is open: once
// another workstation audited or voided it, the write is refused with the reason.
void attachRechargeRules(DataSet &recharges, QSqlDatabase db, CardContextSource context);
void attachPointsRules(DataSet &points, QSqlDatabase db, CardContextSource context);
void attachCountTopUpRules(DataSet &header, QSqlDatabase db, CardContextSource context);
void attachConsumptionRules(DataSet &header, QSqlDatabase db, CardContextSource context);

// The lines of a count top-up and of a consumption take their header's number and their amount
// (a consumption line also its discount percent) when posted; a line needs its item code.
void attachCountTopUpLineRules(DataSet &lines, DataSet &header);
void attachConsumptionLineRules(DataSet &lines, DataSet &header);

// An amount as the card documents keep it: at the scale of their amount columns, rounded half away
// from zero.
QString cardAmountText(const Decimal &value);
