#pragma once

#include <QString>

// Reads a password from the terminal without echoing it, asking twice.
// Empty when there is no terminal or the two entries differ.
QString promptNewPassword(const QString &question);
