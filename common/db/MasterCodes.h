#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Automatic codes of master records: a prefix and a zero-padded number of fixed width.
// The most recently inserted row of the same shape counts, not the highest code.
namespace MasterCodes {

enum class Records { Goods, ServiceItems, Staff, Clients, Providers };

// Where the settings window keeps the coding rule of each kind of record.
struct Rule
{
    Records records;
    QString table;
    QString column;
    QString ruleSetting;    // automatic when its combo reads AutomaticText
    QString digitsSetting;  // empty means DefaultDigits
    QString prefixSetting;  // empty when the prefix is fixed
    QString fixedPrefix;
};

inline const QString AutomaticText = QStringLiteral("自动编码");
constexpr int DefaultDigits = 5;

const QList<Rule> &rules();
const Rule &rule(Records records);

// The next code for `prefix` followed by `digitsText` digits ("" means five): one above the
// newest code of that shape, the prefix matched without regard to letter case; a code already
// held is stepped over. Call it inside the transaction that inserts the row. Rows whose number
// part is not a number are passed over, so one code typed by hand cannot stop automatic coding.
QString next(QSqlDatabase db, const QString &table, const QString &column, const QString &digitsText,
             const QString &prefix);

} // namespace MasterCodes
