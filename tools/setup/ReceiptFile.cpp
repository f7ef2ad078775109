/*
 * Prepares the destination for a new store's receipts. It names and creates the ports folder
 * recorded in System.ini, and it points three till print settings in PrinterSet at receipt.txt.
 */
#include "ReceiptFile.h"

#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/devices/PortNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReceiptFile {

bool ensureFolder(SystemIni &ini, const QString &programDir, QString *error)
{
    QString folder = ini.file().value(PortNames::Section, PortNames::FolderKey);
    if (folder.isEmpty()) {
        // The path is made absolute, so System.ini holds a fixed location even when programDir was
        // given as a relative path.
        folder = QDir(QFileInfo(programDir).absoluteFilePath()).filePath(FolderName);
        ini.file().setValue(PortNames::Section, PortNames::FolderKey, folder);
    }
    if (QFileInfo(folder).isDir())
        return true;
    // A folder that already exists keeps its permissions. Only a folder made here is limited to
    // its owner.
    if (QDir().mkpath(folder)
        && QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return true;
    *error = QStringLiteral("无法创建端口文件夹：") + folder;
    return false;
}

void useForNewStore(QSqlDatabase db)
{
    Sql::exec(db,
              QStringLiteral("update PrinterSet set PosPrint=?, PosPort=? "
                             "where MName in ('POS销售单', 'POS销售汇总', 'POS交班单')"),
              {QStringLiteral("启用"), FileName});
}

} // namespace ReceiptFile
