#pragma once

#include <QString>

// The bar-code library the back office reads beside the programs (tmpSP.DLL, an SQLite file).
// Its content is installation data; a workstation without one gets an empty library, so the
// goods editor's bar-code look-up finds nothing instead of failing.
namespace BarcodeFile {

inline const QString FileName = QStringLiteral("tmpSP.DLL");

// Creates the empty library in programDir when it is missing; an existing file is left as it is.
// False, with the reason, when it cannot be made.
bool ensure(const QString &programDir, QString *error = nullptr);

} // namespace BarcodeFile
