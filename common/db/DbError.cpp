/*
 * Builds the loggable text of a database error: the message's first line, with a data exception's
 * double-quoted values replaced by an ellipsis, then the driver's first line and the code in
 * parentheses.
 */
#include "DbError.h"

#include <QRegularExpression>

namespace {

QString firstLine(const QString &text)
{
    return text.section(u'\n', 0, 0).trimmed();
}

// SQLSTATE class 22: the message names the refused value in double quotes.
bool isDataException(const QString &code)
{
    return code.size() == 5 && code.startsWith(QLatin1String("22"));
}

} // namespace

QString DbError::loggedText(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    QString message = firstLine(error.databaseText());
    if (isDataException(code)) {
        // A doubled quote stays inside the match, so a quoted value holding quotes is blanked
        // whole.
        static const QRegularExpression quoted(QStringLiteral("\"(?:[^\"]|\"\")*\""));
        message.replace(quoted, QStringLiteral("\"…\""));
    }
    QStringList parts;
    for (const QString &part : {message, firstLine(error.driverText())}) {
        if (!part.isEmpty())
            parts << part;
    }
    if (!code.isEmpty())
        parts << u'(' + code + u')';
    return parts.join(u' ');
}
