#pragma once

#include <QDate>
#include <QString>

class DataSet;

// Why the card shown in the card view cannot take counts on `today`; empty when it can. An empty
// view means no card was found for the text the clerk typed.
QString countCardRefusal(const DataSet &cardView, const QDate &today);
