#pragma once

#include <QSqlDatabase>
#include <QString>

// Claims a document for its audit: marks its header audited (isFlag 0 -> 1) and tells whether this
// call did so. An audit claims first, inside its transaction, and stops when the claim fails: the
// document was audited already, or another workstation is auditing it right now (its claim holds
// the row until that transaction ends; should it roll back, a claim made afterwards succeeds).
bool claimDocument(QSqlDatabase db, const QString &headerTable, const QString &number);
// The same for a row named by another key column (a voucher by its id).
bool claimRow(QSqlDatabase db, const QString &table, const QString &keyColumn, const QVariant &key);
