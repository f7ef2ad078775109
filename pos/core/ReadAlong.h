#pragma once

#include <QString>
#include <QVariantList>

// A query of one row at most that a step hands to the statement before it, to be read in the
// same round trip: one wait on the server where there would be two.
struct ReadAlong
{
    QString sql;
    QVariantList params;
    int columns = 0; // the columns of its row
};
