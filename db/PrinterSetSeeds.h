#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The print-settings rows a database starts with: one per printable document kind, so that a
// kind nobody has set up yet still prints once, with a preview, on the default printer.
namespace PrinterSetSeeds {

struct Seed
{
    QString name;   // MName
    QString title;  // BiaoTou; empty where the document supplies its own title
    bool pos;       // a till print: also PosPrint and PosPort
};

const QList<Seed> &seeds();

} // namespace PrinterSetSeeds

// Inserts the seed rows whose document name has no row yet; rows already there, edited or not,
// stay as they are. Throws DbError; the caller owns the transaction.
void seedPrinterSet(QSqlDatabase db);
