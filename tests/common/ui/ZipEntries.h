/*
 * Finds the end-of-central-directory record, walks each central directory entry, and reads its
 * data past the local header, copying stored data or inflating deflated data. Any malformed entry
 * or failed inflate empties the whole result.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QtEndian>
#include <zlib.h>

// The files of a zip archive by name, read through its central directory. Enough to look inside
// an xlsx workbook; an unreadable archive gives an empty map.
inline QMap<QString, QByteArray> zipEntries(const QByteArray &zip)
{
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    QMap<QString, QByteArray> entries;
    // The end record sits last in the archive and is at least 22 bytes long.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return entries;
    qsizetype at = u32(end + 16);
    for (int i = 0; i < u16(end + 10); ++i) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50)
            return {};
        const quint16 method = u16(at + 10);
        const quint32 packed = u32(at + 20);
        const quint32 size = u32(at + 24);
        const quint16 nameLength = u16(at + 28);
        const qsizetype local = u32(at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        // The next entry starts after the fixed 46 bytes plus the name, extra field and comment
        // lengths.
        at += 46 + nameLength + u16(at + 30) + u16(at + 32);

        const QByteArray data = zip.mid(local + 30 + u16(local + 26) + u16(local + 28), packed);
        QByteArray plain(size, '\0');
        if (method == 0) {
            plain = data;
        } else {
            z_stream stream{};
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
            stream.avail_in = uInt(data.size());
            stream.next_out = reinterpret_cast<Bytef *>(plain.data());
            stream.avail_out = uInt(plain.size());
            // Negative window bits make zlib read raw deflate data, the form zip entries use,
            // without a zlib header.
            if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
                return {};
            // The buffer holds exactly the recorded size, so Z_FINISH succeeds only if the entry
            // inflates wholly into it.
            const int result = inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            if (result != Z_STREAM_END)
                return {};
        }
        entries.insert(name, plain);
    }
    return entries;
}
