#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file with the bytes, or leaves it as it was: a failed write never leaves half a file.
bool saveWhole(const QString &path, const QByteArray &bytes, QString *error);
