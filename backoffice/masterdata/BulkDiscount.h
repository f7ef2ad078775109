#pragma once

#include <QString>
#include <optional>

class DataSet;

// "批折扣修改": one discount setting for every goods item of the list shown, all or none.
namespace BulkDiscount {

inline const QString RateRefused = QStringLiteral("折扣率必须为0到100之间的整数！");
inline const QString Done = QStringLiteral("修改成功！");
inline const QString Failed = QStringLiteral("修改失败！");

// The rate typed in the panel: a whole number from 0 to 100.
std::optional<int> rate(const QString &text);

enum class Result { Done, Refused, Failed };

// Sets FisZK and FZKValue on every row of the list and posts each through the goods rule, in one
// transaction. When the rule refuses a row (it has told the user why) or the database fails,
// nothing is kept, the list is read again and it stands on the row that stopped it.
Result apply(DataSet &goods, const QString &allowDiscount, int rate);

} // namespace BulkDiscount
