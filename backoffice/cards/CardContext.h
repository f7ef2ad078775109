#pragma once

#include <QString>

// Who enters card documents: the values their headers and numbers are stamped with.
struct CardContext
{
    QString period;       // CurQiJian
    QString operatorName; // CurOperName
    QString posId;        // CurPosID
};
