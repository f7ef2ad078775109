/*
 * Finds the template folder, checks template names and paths, and reads one template. load runs
 * its checks in order: a bare name, an existing file, a path that stays in the folder, then a
 * readable file. It warns the user at the first check that fails.
 */
#include "ReportFiles.h"

#include "common/ui/Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ReportFiles {

QString folder(const QString &programDir)
{
    return QDir(programDir).filePath(FolderName);
}

QString fileName(const QString &baseName)
{
    return baseName + Extension;
}

bool isBareName(const QString &name)
{
    const QString trimmed = name.trimmed();
    // Comparing with the trimmed name rejects leading and trailing spaces; ".." is refused
    // anywhere in the name, even inside "a..b".
    return !trimmed.isEmpty() && trimmed == name && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':')) && name != QLatin1String(".") &&
           !name.contains(QLatin1String("..")) && !QDir::isAbsolutePath(name);
}

bool staysInFolder(const QString &folder, const QString &path)
{
    const QFileInfo info(path);
    // A path that is neither a link nor an existing file counts as inside, since nothing there yet
    // leads out.
    if (!info.isSymLink() && !info.exists())
        return true;
    const QString file = info.canonicalFilePath();
    const QString root = QFileInfo(folder).canonicalFilePath();
    // The added '/' stops a sibling folder such as "report2" from passing as inside "report"; an
    // unresolved path gives an empty canonical path, which fails.
    return !file.isEmpty() && !root.isEmpty() && file.startsWith(root + u'/');
}

std::optional<ReportTemplate> load(const QString &folder, const QString &name)
{
    if (!isBareName(name)) {
        Prompt::instance().warn(QStringLiteral("打印模板文件名无效：") + name);
        return std::nullopt;
    }
    QFile file(QDir(folder).filePath(name));
    if (!file.exists()) {
        Prompt::instance().warn(QStringLiteral("打印模板文件不存在：") + name);
        return std::nullopt;
    }
    if (!staysInFolder(folder, file.fileName())) {
        Prompt::instance().warn(OutsideFolderMessage + name);
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::instance().warn(QStringLiteral("打印模板文件无法读取：") + name);
        return std::nullopt;
    }
    return ReportTemplate::fromText(QString::fromUtf8(file.readAll()));
}

} // namespace ReportFiles
