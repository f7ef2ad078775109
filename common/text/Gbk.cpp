/*
 * Converts between QString and GB18030 bytes, with a fresh Qt encoder or decoder for each call.
 */
#include "common/text/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace text {

QByteArray toGbk(const QString &text)
{
    QStringEncoder encoder("GB18030");
    return encoder.encode(text);
}

QString fromGbk(const QByteArray &bytes)
{
    QStringDecoder decoder("GB18030");
    return decoder.decode(bytes);
}

} // namespace text
