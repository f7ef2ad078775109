/*
 * Writes through QSaveFile, which replaces the target only on a successful commit; failures report
 * errorString.
 */
#include "SavedFile.h"

#include <QSaveFile>

bool saveWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
