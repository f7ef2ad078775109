#pragma once

#include <QString>
#include <functional>

// Who enters vouchers: the values their rows and numbers are stamped with.
struct VoucherContext
{
    QString period;       // CurQiJian
    QString operatorName; // CurOperName
    QString posId;        // CurPosID
};

using VoucherContextSource = std::function<VoucherContext()>;
