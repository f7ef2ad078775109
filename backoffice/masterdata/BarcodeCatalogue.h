#pragma once

#include <QString>
#include <optional>

// The bar-code library that comes with an installation: an SQLite file beside the program with
// the table tmpSP (TM bar code, mc name, GG model, DW unit). The back office only reads it.
namespace BarcodeCatalogue {

inline const QString FileName = QStringLiteral("tmpSP.DLL");

struct Entry
{
    QString name;
    QString model;
    QString unit;
};

// The entry of a bar code, nothing when the library does not list it. A missing or unreadable
// file is an error (DbError): the caller shows it and changes nothing.
std::optional<Entry> find(const QString &programDir, const QString &barcode);

} // namespace BarcodeCatalogue
