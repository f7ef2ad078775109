#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class PortNames;

// Raw output to a printer port or a file, as receipt printers and the cash drawer hanging on them
// are driven: the name resolved through PortNames, opened for this writer alone (a second writer
// at the same moment is refused), a file created or emptied first, every line written as its bytes
// exactly, with no line break between lines and zero bytes included.
// False when the name is not allowed, the port or file cannot be opened or is in use, or a write
// fails; what was written before a failure stays written. The reason, in the user's words and
// naming the port and the file it is, goes to *failure when the caller asks for it.
bool writeToPort(const PortNames &names, const QString &portName, const QList<QByteArray> &lines,
                 QString *failure = nullptr);
