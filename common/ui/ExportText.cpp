/*
 * Renders an ExportTable as whole files in HTML, RTF, tab-separated and comma-separated text. Each
 * format builds one row at a time with a row helper and appends the captions, the data rows and
 * the footer rows in that order. The two delimited formats share delimited and differ only in
 * separator and in how a field is kept in its place, both passing each cell through
 * spreadsheetCell first.
 */
#include "ExportText.h"

#include "ExportTable.h"

#include "common/text/Decimal.h"

#include <QString>

namespace {

const QByteArray LineEnd = "\r\n";

QString htmlRow(const ExportTable &table, const QStringList &cells, QLatin1String tag, bool numbersRight)
{
    QString html = QStringLiteral("<tr>");
    for (int c = 0; c < cells.size(); ++c) {
        // Only data and footer rows right-align numeric columns; value(c) gives false for a column
        // beyond the flags.
        const bool right = numbersRight && table.numeric.value(c);
        html += QStringLiteral("<%1%2>%3</%1>")
                    .arg(tag, right ? QStringLiteral(" align=\"right\"") : QString(), cells[c].toHtmlEscaped());
    }
    return html + QStringLiteral("</tr>\n");
}

QString rtfEscaped(const QString &text)
{
    QString out;
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u'\\' || u == u'{' || u == u'}')
            out += u'\\' + QString(ch);
        else if (u == u'\n')
            out += QStringLiteral("\\line ");
        else if (u == u'\t')
            out += QStringLiteral("\\tab ");
        else if (u == u'\r')
            continue;
        else if (u < 0x80)
            out += ch;
        else // RTF takes a signed 16-bit number; characters beyond it go as their two surrogates
            out += QStringLiteral("\\u%1?").arg(qint16(u));
    }
    return out;
}

QString rtfRow(const ExportTable &table, const QStringList &cells, bool bold, bool numbersRight)
{
    QString rtf = QStringLiteral("\\trowd\\trgaph60\\trleft0");
    // Each \cellx gives a cell's right edge from the row's left, so the widths are summed: columns
    // of 100 and 50 pixels give 1500 and 2250 twips, and a column without a width counts as 80
    // pixels.
    int right = 0;
    for (int c = 0; c < cells.size(); ++c) {
        right += table.widths.value(c, 80) * 15; // pixels to twips at 96 dpi
        rtf += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                              "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                   .arg(right);
    }
    rtf += u'\n';
    // Bold rows turn bold off again at the end of each cell so it does not carry into the next.
    for (int c = 0; c < cells.size(); ++c) {
        const bool alignRight = numbersRight && table.numeric.value(c);
        rtf += QStringLiteral("\\pard\\intbl%1%2 %3%4\\cell\n")
                   .arg(alignRight ? QStringLiteral("\\qr") : QStringLiteral("\\ql"),
                        bold ? QStringLiteral("\\b") : QString(), rtfEscaped(cells[c]),
                        bold ? QStringLiteral("\\b0") : QString());
    }
    return rtf + QStringLiteral("\\row\n");
}

// Keeps one line per row and one column per tab.
QString tabField(const QString &cell, bool number)
{
    QString text = spreadsheetCell(cell, number);
    for (QChar &ch : text) {
        if (ch == u'\t' || ch == u'\r' || ch == u'\n')
            ch = u' ';
    }
    return text;
}

QString csvField(const QString &cell, bool number)
{
    const QString text = spreadsheetCell(cell, number);
    // A field is quoted only when it holds a comma, a quote or a line break; quotes inside are
    // doubled, so say "hi", x becomes "say ""hi"", x".
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray delimited(const ExportTable &table, QChar separator, QString (*field)(const QString &, bool))
{
    QByteArray out;
    const auto add = [&](const QStringList &cells, const QVector<bool> &numeric) {
        QStringList fields;
        for (int c = 0; c < cells.size(); ++c)
            fields << field(cells[c], numeric.value(c));
        out += fields.join(separator).toUtf8() + LineEnd;
    };
    // Captions get no numeric flags, so every caption is treated as text; footer cells are all
    // treated as numbers, so those that read as one stay unquoted.
    add(table.captions, {});
    for (const QStringList &cells : table.rows)
        add(cells, table.numeric);
    for (const QStringList &cells : table.footers)
        add(cells, table.footerNumbers());
    return out;
}

} // namespace

QString spreadsheetCell(const QString &text, bool number)
{
    // A cell of a numeric column that reads as a Decimal is left alone, so "-12.5" stays; in a
    // text column the same "-12.5" becomes "'-12.5".
    if (text.isEmpty() || (number && Decimal::read(text)))
        return text;
    // Blanks in front are passed over: a reader that trims them would see the formula.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == u' ')
            continue;
        const bool runnable = c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
        // Only the first non-blank character decides: "  =SUM(A1)" becomes "'  =SUM(A1)" with the
        // blanks kept, and a text of blanks only is returned unchanged.
        return runnable ? u'\'' + text : text;
    }
    return text;
}

QByteArray htmlOf(const ExportTable &table)
{
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title></title>\n"
                                  "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    html += QStringLiteral("<thead>\n") + htmlRow(table, table.captions, QLatin1String("th"), false)
        + QStringLiteral("</thead>\n");
    html += QStringLiteral("<tbody>\n");
    for (const QStringList &row : table.rows)
        html += htmlRow(table, row, QLatin1String("td"), true);
    html += QStringLiteral("</tbody>\n");
    if (!table.footers.isEmpty()) {
        html += QStringLiteral("<tfoot>\n");
        for (const QStringList &row : table.footers)
            html += htmlRow(table, row, QLatin1String("td"), true);
        html += QStringLiteral("</tfoot>\n");
    }
    html += QStringLiteral("</table>\n</body>\n</html>\n");
    return html.toUtf8();
}

QByteArray rtfOf(const ExportTable &table)
{
    // Every character beyond ASCII is written as \uN with one '?' for readers without Unicode.
    QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                                 "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\n\\f0\\fs20\n");
    rtf += rtfRow(table, table.captions, true, false);
    for (const QStringList &row : table.rows)
        rtf += rtfRow(table, row, false, true);
    for (const QStringList &row : table.footers)
        rtf += rtfRow(table, row, true, true);
    rtf += QStringLiteral("\\pard\\par\n}\n");
    // rtfEscaped leaves only ASCII in the cells and the fixed parts are ASCII, so the Latin-1
    // conversion loses nothing.
    return rtf.toLatin1();
}

QByteArray tabTextOf(const ExportTable &table)
{
    return delimited(table, u'\t', tabField);
}

QByteArray csvOf(const ExportTable &table)
{
    // The byte-order mark makes spreadsheet programs read the file as UTF-8, Chinese included.
    return QByteArray("\xEF\xBB\xBF") + delimited(table, u',', csvField);
}
