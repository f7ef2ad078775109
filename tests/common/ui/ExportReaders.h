/*
 * Free inline readers turn CSV, tab-separated, HTML and RTF export bytes back into rows of cell
 * strings. csv, html and rtf return an empty list when the bytes lack the marker their export is
 * expected to carry. tabText checks no marker.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

// Reads the text formats of a grid export back into lines of cells, so tests compare what a
// reader of the file would see.
namespace ExportReaders {

using Lines = QList<QStringList>;

inline Lines csv(const QByteArray &bytes)
{
    // The export must start with the UTF-8 byte order mark; without it no lines are read, so a
    // missing mark fails the comparison.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {};
    const QString text = QString::fromUtf8(bytes.mid(3));
    Lines lines;
    QStringList cells;
    QString cell;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (quoted) {
            // Inside quotes a doubled quote is one literal quote and a single quote closes the
            // quoted part, so "a ""b""" reads as a "b".
            if (ch == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                cell += text[++i];
            else if (ch == u'"')
                quoted = false;
            else
                cell += ch;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            cells << cell;
            cell.clear();
        } else if (ch == u'\n') {
            // A line is taken only at an unquoted newline, so the export's last line must end with
            // one to be read; \r is skipped, so CRLF and LF both work.
            lines << (cells << cell);
            cells.clear();
            cell.clear();
        } else if (ch != u'\r') {
            cell += ch;
        }
    }
    return lines;
}

inline Lines tabText(const QByteArray &bytes)
{
    Lines lines;
    // Lines split on CRLF with empty ones skipped, cells on tabs.
    for (const QString &line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        lines << line.split(u'\t');
    return lines;
}

inline QString htmlUnescaped(QString text)
{
    // &amp; is replaced last, so &amp;lt; becomes &lt; rather than <.
    text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&#39;", "'");
    return text.replace("&amp;", "&");
}

inline Lines html(const QByteArray &bytes)
{
    // Non-greedy captures end each row and cell at its nearest closing tag; . does not match a
    // newline here, so a row must sit on one line.
    static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression cell(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"));
    Lines lines;
    const QString text = QString::fromUtf8(bytes);
    if (!text.contains(QStringLiteral("charset=\"utf-8\"")))
        return {};
    for (auto r = row.globalMatch(text); r.hasNext();) {
        QStringList cells;
        const QString tr = r.next().captured(1);
        for (auto c = cell.globalMatch(tr); c.hasNext();)
            cells << htmlUnescaped(c.next().captured(1));
        lines << cells;
    }
    return lines;
}

// Cells are the text between the table's paragraph marks and \cell; control words other than
// \u, \line and \tab carry no text.
inline Lines rtf(const QByteArray &bytes)
{
    const QString text = QString::fromLatin1(bytes);
    Lines lines;
    QStringList cells;
    QString cell;
    // Parsing starts at the first \trowd, so the header before the table adds no text.
    qsizetype i = text.indexOf(QStringLiteral("\\trowd"));
    if (i < 0)
        return {};
    while (i < text.size()) {
        const QChar ch = text[i];
        if (ch == u'{' || ch == u'}' || ch == u'\n' || ch == u'\r') {
            ++i;
        } else if (ch != u'\\') {
            cell += ch;
            ++i;
        } else if (i + 1 < text.size() && !text[i + 1].isLetter()) {
            cell += text[i + 1]; // \\ \{ \}
            i += 2;
        } else {
            qsizetype end = i + 1;
            while (end < text.size() && text[end].isLetter())
                ++end;
            const QString word = text.mid(i + 1, end - i - 1);
            qsizetype numberEnd = end;
            while (numberEnd < text.size() && (text[numberEnd].isDigit() || text[numberEnd] == u'-'))
                ++numberEnd;
            // The control word's numeric parameter, possibly negative; one space after it is its
            // delimiter and is dropped.
            const int number = text.mid(end, numberEnd - end).toInt();
            i = numberEnd;
            if (i < text.size() && text[i] == u' ')
                ++i;
            if (word == "u") {
                cell += QChar(char16_t(quint16(qint16(number))));
                ++i; // the '?' stand-in
            } else if (word == "line") {
                cell += u'\n';
            } else if (word == "tab") {
                cell += u'\t';
            } else if (word == "cell") {
                cells << cell;
                cell.clear();
            } else if (word == "row") {
                lines << cells;
                cells.clear();
            } else if (word == "pard") {
                // \pard clears text gathered since the last \cell, so text before a cell's own
                // paragraph mark is not kept.
                cell.clear();
            }
        }
    }
    return lines;
}

} // namespace ExportReaders
