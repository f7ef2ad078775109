/*
 * Splits a template's text into its page layout, style sheets, page header, page footer and body,
 * and fills placeholders. fromText does the splitting once. bodyHtml repeats each lines band for
 * every data line and fills the text between bands. The band methods put the styles in front and
 * fill in page numbers. Each placeholder is found by one pattern, resolved by valueOf within a
 * Scope, optionally given fixed decimals, and then HTML-escaped.
 */
#include "ReportTemplate.h"

#include "common/text/Decimal.h"

#include <QPageSize>
#include <QRegularExpression>
#include <QSizeF>

namespace {

const QRegularExpression &placeholderPattern()
{
    // Spaces just inside the braces are dropped by \s* and the lazy group; a placeholder name
    // cannot contain a brace.
    static const QRegularExpression pattern(QStringLiteral("\\{\\{\\s*([^{}]*?)\\s*\\}\\}"));
    return pattern;
}

// Where a placeholder is filled: the data, and the line and page it stands in when it stands in one.
struct Scope
{
    const ReportData &data;
    // line stays null outside a lines band, so D fields there print nothing.
    const ReportRow *line = nullptr;
    int lineNumber = 0;
    int page = 0;
    // pageCount stays 0 outside the page bands, and that switches the page placeholders off.
    int pageCount = 0;
};

QString lineSum(const QList<ReportRow> &lines, const QString &field)
{
    Decimal sum;
    for (const ReportRow &line : lines)
        sum += Decimal::read(line.text(field)).value_or(Decimal());
    return sum.toString();
}

QString valueOf(const QString &expression, const Scope &scope)
{
    // Matches "sum(D.FJE)" or "count(D)" in any letter case; count ignores any field name given.
    static const QRegularExpression aggregate(QStringLiteral("^(sum|count)\\(\\s*D(?:\\.(\\w+))?\\s*\\)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = aggregate.match(expression);
    if (match.hasMatch()) {
        if (match.captured(1).compare(QLatin1String("count"), Qt::CaseInsensitive) == 0)
            return QString::number(scope.data.lines.size());
        return lineSum(scope.data.lines, match.captured(2));
    }
    // Takes "M.DH"-style names, with the prefix letter in either case; a bare "M." is too short,
    // and an unknown prefix falls through to the variables.
    if (expression.size() > 2 && expression[1] == QLatin1Char('.')) {
        const QString field = expression.mid(2);
        switch (expression[0].toUpper().unicode()) {
        case 'M':
            return scope.data.header.text(field);
        case 'C':
            return scope.data.partner.text(field);
        case 'D':
            if (!scope.line)
                return {};
            // "D.#" gives the line's number counted from 1; any other D field reads the line's
            // text.
            return field == QLatin1String("#") ? QString::number(scope.lineNumber) : scope.line->text(field);
        default:
            break;
        }
    }
    // In the body, pageCount is 0, so "页码" and "总页数" are looked up as ordinary variables there.
    if (scope.pageCount > 0 && expression == ReportTemplate::PageNumber)
        return QString::number(scope.page);
    if (scope.pageCount > 0 && expression == ReportTemplate::PageCount)
        return QString::number(scope.pageCount);
    return scope.data.variables.value(expression);
}

// "expression|places": a number with exactly that many decimals; text that is no number stays.
QString formatted(const QString &placeholder, const Scope &scope)
{
    // The last bar splits the text, so "a|b|2" formats expression "a|b" with 2 decimals.
    const qsizetype bar = placeholder.lastIndexOf(QLatin1Char('|'));
    if (bar < 0)
        return valueOf(placeholder, scope);
    const QString value = valueOf(placeholder.left(bar).trimmed(), scope);
    bool ok = false;
    const int places = placeholder.mid(bar + 1).trimmed().toInt(&ok);
    // Places that are not a number, or fall outside 0 to 6, leave the value unformatted.
    if (!ok || places < 0 || places > 6)
        return value;
    const std::optional<Decimal> number = Decimal::read(value);
    // For example, a value of "7.5" with "|2" gives "7.50"; text that is not a number prints
    // unchanged.
    return number ? number->toFixed(places) : value;
}

QString escaped(const QString &value)
{
    // Escaping happens first, so a value cannot add tags; "\r\n" is replaced before a lone "\r",
    // so one line break never becomes two <br/>.
    QString html = value.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    html.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
    return html;
}

// One pass over the text: a value is never read again, so a value that looks like a
// placeholder prints as it is.
QString fill(const QString &text, const Scope &scope)
{
    QString result;
    // The buffer is reserved at one and a half times the source length to allow for filled values.
    result.reserve(text.size() + text.size() / 2);
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = placeholderPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        // Text between placeholders is copied unchanged.
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += escaped(formatted(match.captured(1), scope));
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

// Cuts the part between the comments out of the text and gives it; the text keeps the rest.
QString takeBand(QString &text, const QString &name)
{
    const QString open = QStringLiteral("<!--%1-->").arg(name);
    const QString close = QStringLiteral("<!--/%1-->").arg(name);
    // Only the first band of that name is taken.
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(close, start + open.size());
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString band = text.mid(start + open.size(), stop - start - open.size());
    // Removes everything from the opening marker through the closing marker; if there is no
    // closing marker, removes up to the end of the text.
    text.remove(start, (end < 0 ? text.size() : end + close.size()) - start);
    return band;
}

QPageSize pageSizeOf(const QString &name)
{
    // "80x200" gives 80 by 200 millimetres; each side has 2 to 4 digits.
    static const QRegularExpression millimetres(QStringLiteral("^(\\d{2,4})x(\\d{2,4})$"));
    const QRegularExpressionMatch match = millimetres.match(name);
    if (match.hasMatch())
        return QPageSize(QSizeF(match.captured(1).toInt(), match.captured(2).toInt()), QPageSize::Millimeter);
    const QString lower = name.toLower();
    if (lower == QLatin1String("a5"))
        return QPageSize(QPageSize::A5);
    if (lower == QLatin1String("b5"))
        return QPageSize(QPageSize::B5);
    if (lower == QLatin1String("letter"))
        return QPageSize(QPageSize::Letter);
    // Any other word, including a misspelt size, gives A4.
    return QPageSize(QPageSize::A4);
}

QPageLayout layoutOf(const QString &source)
{
    // Only the first page comment counts.
    static const QRegularExpression pageComment(QStringLiteral("<!--page\\s+([^>]*?)-->"));
    qreal margin = 12;
    QPageSize size(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    const QRegularExpressionMatch match = pageComment.match(source);
    if (match.hasMatch()) {
        const QStringList words = match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QString word = words[i].toLower();
            if (word == QLatin1String("portrait"))
                orientation = QPageLayout::Portrait;
            else if (word == QLatin1String("landscape"))
                orientation = QPageLayout::Landscape;
            else if (word == QLatin1String("margin") && i + 1 < words.size())
                margin = qBound(0.0, words[++i].toDouble(), 50.0);
            else
                size = pageSizeOf(word);
        }
    }
    // Margins leave at least half the paper to print on, however small the paper.
    const QSizeF paper = size.size(QPageSize::Millimeter);
    // For example, 80×200 paper with margin 30 gives min(30, 80 / 4) = 20 mm.
    margin = qMin(margin, qMin(paper.width(), paper.height()) / 4);
    return QPageLayout(size, orientation, QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

QString stylesOf(const QString &source)
{
    static const QRegularExpression style(QStringLiteral("<style[^>]*>.*?</style>"),
                                          QRegularExpression::DotMatchesEverythingOption |
                                              QRegularExpression::CaseInsensitiveOption);
    QString styles;
    // Every <style> block, across lines and in any case, is copied whole, so the separately
    // laid-out bands get the same styles.
    QRegularExpressionMatchIterator it = style.globalMatch(source);
    while (it.hasNext())
        styles += it.next().captured(0);
    return styles;
}

} // namespace

ReportTemplate ReportTemplate::fromText(const QString &source)
{
    ReportTemplate t;
    t.m_source = source;
    // Layout and styles are read from the full source, band markers included.
    t.m_layout = layoutOf(source);
    t.m_styles = stylesOf(source);
    QString body = source;
    // Each band is cut out of the body, so it is not printed again in the main flow.
    t.m_pageHeader = takeBand(body, QStringLiteral("page-header"));
    t.m_pageFooter = takeBand(body, QStringLiteral("page-footer"));
    t.m_body = body;
    return t;
}

QString ReportTemplate::bodyHtml(const ReportData &data) const
{
    static const QString open = QStringLiteral("<!--lines-->");
    static const QString close = QStringLiteral("<!--/lines-->");
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype start = m_body.indexOf(open, from);
        const qsizetype end = start < 0 ? -1 : m_body.indexOf(close, start + open.size());
        // An opening marker with no closing marker ends the search, and the rest is filled as
        // plain text.
        if (end < 0)
            break;
        result += fill(m_body.mid(from, start - from), {data});
        const QString band = m_body.mid(start + open.size(), end - start - open.size());
        // With no data lines the band vanishes; each copy gets its line and its number i + 1.
        for (int i = 0; i < data.lines.size(); ++i)
            result += fill(band, {data, &data.lines[i], i + 1});
        from = end + close.size();
    }
    result += fill(m_body.mid(from), {data});
    return result;
}

QString ReportTemplate::pageHeaderHtml(const ReportData &data, int page, int pageCount) const
{
    // The style sheets are put in front because each band is laid out in its own document.
    return m_styles + fill(m_pageHeader, {data, nullptr, 0, page, pageCount});
}

QString ReportTemplate::pageFooterHtml(const ReportData &data, int page, int pageCount) const
{
    return m_styles + fill(m_pageFooter, {data, nullptr, 0, page, pageCount});
}
