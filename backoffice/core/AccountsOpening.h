#pragma once

#include <QDate>
#include <QSqlDatabase>

// Marks the accounts as opened on the product row, which the next start reads to enable the
// business sections. A database without its product row gets one (its title and about text
// stay empty). Throws DbError.
void openAccounts(QSqlDatabase db, QDate date);
