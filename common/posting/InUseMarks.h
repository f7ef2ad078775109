#pragma once

#include <QSqlDatabase>
#include <QString>

// Marks a master-data row as used by an audited document (isFlag = 1), so that it can no longer be
// deleted. There is no way back to 0. Table and key column are checked as plain identifiers; the
// key is bound. A row already marked is left as it is.
void markInUse(QSqlDatabase db, const QString &table, const QString &keyColumn, const QString &key);
