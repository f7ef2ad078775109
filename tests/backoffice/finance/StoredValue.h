#pragma once

#include "common/db/Sql.h"
#include "common/text/Decimal.h"

#include <QString>
#include <QVariantList>

// A value of the database in one text form, whichever engine holds it: numbers in their shortest
// form ("-100", not "-100.0000"), anything else as its text.
inline QString storedValue(QSqlDatabase db, const QString &sql, const QVariantList &params = {})
{
    const QString value = Sql::scalar(db, sql, params).toString();
    const std::optional<Decimal> amount = Decimal::parse(value);
    return amount ? amount->toString() : value;
}
