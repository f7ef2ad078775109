#pragma once

#include <QSqlDatabase>
#include <QString>

class SystemIni;

// Where a new store's till printouts go until a printer is chosen: the file receipt.txt in the
// ports folder beside the programs (System.ini [Ports] Folder), so the first sale's receipt can be
// read without a printer. 前台小票打印设置 points it at a printer port (LPT1, USB001) later.
namespace ReceiptFile {

inline const QString FolderName = QStringLiteral("ports");
inline const QString FileName = QStringLiteral("receipt.txt");

// Names the ports folder in System.ini when it names none, and makes that folder (for its owner
// only) when it is missing. False, with the reason, when the folder cannot be made.
bool ensureFolder(SystemIni &ini, const QString &programDir, QString *error);

// A new store's till print settings (POS销售单, POS销售汇总, POS交班单) print raw to the file.
void useForNewStore(QSqlDatabase db);

} // namespace ReceiptFile
