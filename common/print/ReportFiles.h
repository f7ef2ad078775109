#pragma once

#include "ReportTemplate.h"

#include <QString>
#include <optional>

// The templates beside the programs: the folder "report" in the program's folder, one file per
// printed document kind, named after it with the extension ".vrt" (UTF-8 text).
namespace ReportFiles {

inline const QString FolderName = QStringLiteral("report");
inline const QString Extension = QStringLiteral(".vrt");

QString folder(const QString &programDir);
// The file name of a base name: "采购单" → "采购单.vrt".
QString fileName(const QString &baseName);
// A plain file name, with nothing that leads out of the folder: no separator, no "..", not absolute.
bool isBareName(const QString &name);
// Whether the file at `path` is one of the folder's own: not a link (or a link that dangles) that
// leads out of it. A file not there yet is the folder's once written.
bool staysInFolder(const QString &folder, const QString &path);
inline const QString OutsideFolderMessage = QStringLiteral("打印模板文件不在报表目录中：");
// Reads the template file of that name in the folder. A name that is not bare, a missing file,
// a link out of the folder and an unreadable file are told to the user and give nothing; nothing
// else is ever read.
std::optional<ReportTemplate> load(const QString &folder, const QString &name);

} // namespace ReportFiles
