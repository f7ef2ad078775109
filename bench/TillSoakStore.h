#pragma once

// The store of the many-tills soak on the PostgreSQL server: made by the setup tools as a shop's
// workstations are (one program folder with its System.ini per till and one for the back office),
// filled as a shop would fill it, and checked afterwards against what the processes say they did.

#include "common/db/ConnectionParts.h"
#include "common/text/Decimal.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

namespace TillSoakStore {

struct Store
{
    QTemporaryDir root;
    ConnectionParts parts;
    QStringList tillDirs;
    QString officeDir;
    QString connection; // the coordinator's own, for filling, watching and checking
    QString cashierPassword;
    QMap<QString, Decimal> openingStock; // goods -> quantity received before the run
};

// The server of the environment, or nothing when none is named.
std::optional<ConnectionParts> serverOf(const QString &database);

// Whether the server answers; why not when it does not.
std::optional<QString> serverSilence();

// Sets up the store for `tills` workstations. Returns why it could not.
std::optional<QString> create(Store &store, int tills);
// Drops the store's database.
void drop(Store &store);

// What the processes say they did, summed over all of them.
struct Expected
{
    QMap<QString, Decimal> stockMoved;        // goods -> tills' sales and the back office's documents
    QMap<QString, Decimal> storedValuePaid;   // card -> stored value taken at the tills
    QMap<QString, int> billLines;             // settled bill -> lines rung up
    QMap<QString, Decimal> soldByCashier;     // cashier's name -> quantity of stock goods settled
    QStringList officeDocuments;              // audited by the back office
};

// Every way the store disagrees with itself or with what was done, one text each.
QStringList check(QSqlDatabase db, const Store &store, const Expected &expected);

} // namespace TillSoakStore
