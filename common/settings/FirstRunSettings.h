#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a new store's settings start as, chosen as a small shop starts: every setting of the two
// settings windows holds a value (cash and bank card at the till, purchases audited without
// typing 总货款, the walk-in client as the till's default client ...). An upgraded store keeps
// what it has: only the rows it lacks are added.
namespace FirstRunSettings {

// The client of walk-in sales, made with a store that has no client yet.
inline const QString WalkInClientNo = QStringLiteral("01");
inline const QString WalkInClientName = QStringLiteral("零售客户");
inline const QString WalkInClientMnemonic = QStringLiteral("LSKH");

// The warehouse a store starts with, made by whichever setup tool finds the store without one.
inline const QString FirstWarehouseNo = QStringLiteral("01");
inline const QString FirstWarehouseName = QStringLiteral("总仓");

// One setting's first value: an edit's text, or the item a combo shows.
struct Value
{
    QString name;
    QString shown;
};

// Every setting of the two windows in the windows' order, but for the workstation number (Edit8,
// System.ini's PosID), its warehouse (XS_DepotName, the workstation's PosMsg row), the company name
// (XS_GongSiName, given to the setup or empty) and the default client (QT_MRKH, the walk-in client).
const QList<Value> &values();

// The stored text of a value: a combo's item index, an edit's text.
QString storedText(const Value &value);

// Makes the walk-in client when the store has no client at all; true when it was made.
bool ensureWalkInClient(QSqlDatabase db);

struct FirstWarehouse
{
    QString no;
    bool made = false;
};
// The store's first warehouse by entry; a store without any is given FirstWarehouseNo first, for
// the documents and the till both need one.
FirstWarehouse ensureFirstWarehouse(QSqlDatabase db);

// Points the till's default client (QT_MRKH, an index into the client names in id order) at the
// walk-in client when the store has no row for it, or always when `replace`. False when it was
// left as it was or there is no walk-in client to point at.
bool chooseDefaultClient(QSqlDatabase db, bool replace);

struct Outcome
{
    QStringList added;         // the settings whose rows were added
    bool clientMade = false;   // the walk-in client was made
    bool warehouseMade = false; // the first warehouse was made
    bool defaultClientSet = false;    // pointed at the walk-in client now
    bool defaultClientStored = false; // the store has a default client row, now or from before
};

// In one transaction: the first warehouse when there is none, the walk-in client when there is no client, the row of every setting that
// has none, the company name when given and not stored yet, and the default client. Database
// errors are thrown (DbError).
Outcome addMissing(QSqlDatabase db, const QString &companyName = {});

} // namespace FirstRunSettings
