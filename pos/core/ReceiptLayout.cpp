#include "ReceiptLayout.h"

#include "common/text/Decimal.h"
#include "common/text/Gbk.h"
#include "common/text/TextAlign.h"

using text::Align;
using text::AlignText;
using text::byteWidth;

namespace ReceiptLayout {

namespace {

const QString Separator(Width, u'*');

// A number of the bill in the one text form; what is no number is printed as it stands.
QString number(const ReportRow &row, const QString &field)
{
    const QString stored = row.text(field).trimmed();
    if (stored.isEmpty())
        return QStringLiteral("0");
    const std::optional<Decimal> value = Decimal::read(stored);
    return value ? value->toString() : stored;
}

bool aboveZero(const ReportRow &row, const QString &field)
{
    const std::optional<Decimal> value = Decimal::read(row.text(field).trimmed());
    return value && *value > Decimal();
}

// Right-aligned in the width, or whole when wider.
QString rightAligned(const QString &value, int width)
{
    return byteWidth(value) >= width ? value : AlignText(value, Align::Right, width);
}

// Padded to the width, or whole when wider.
QString leftWhole(const QString &value, int width)
{
    return byteWidth(value) >= width ? value : AlignText(value, Align::Left, width);
}

// Cut to the width and padded to it again: a cut before a two-byte character leaves one byte that
// the column still needs, or the columns after it would move left.
QString column(const QString &text, int width)
{
    return AlignText(text::CutToBytes(text, width), Align::Left, width);
}

QString textPiece(const QString &label, const QString &value, int width = PieceWidth)
{
    return column(label + value, width);
}

QString amountPiece(const QString &label, const QString &amount)
{
    return label + rightAligned(amount, PieceWidth - byteWidth(label));
}

// Pieces side by side in rows of the receipt's width; a piece that does not fit the row begins
// the next one.
QStringList packed(const QStringList &pieces)
{
    QStringList rows;
    QString row;
    for (const QString &piece : pieces) {
        if (!row.isEmpty() && byteWidth(row) + byteWidth(piece) > Width) {
            rows << row;
            row.clear();
        }
        row += piece;
    }
    if (!row.isEmpty())
        rows << row;
    return rows;
}

QStringList billRows(const ReportRow &bill)
{
    return {
        textPiece(QStringLiteral("单号:"), bill.text(QStringLiteral("DH")), Width),
        textPiece(QStringLiteral("日期:"), bill.text(QStringLiteral("FDate")), Width),
        textPiece(QStringLiteral("备注:"), bill.text(QStringLiteral("FMemo")), Width),
        textPiece(QStringLiteral("收款:"), bill.text(QStringLiteral("FCZY")), Width),
    };
}

QStringList memberRows(const ReportRow &card, const ReportRow &bill)
{
    QStringList rows;
    rows << packed({leftWhole(QStringLiteral("会员卡号:") + card.text(QStringLiteral("CardNo")), PieceWidth),
                    textPiece(QStringLiteral("姓名:"), card.text(QStringLiteral("HY_Name")))});
    rows << packed({amountPiece(QStringLiteral("储值余额:"), number(card, QStringLiteral("CZ_JinE"))),
                    amountPiece(QStringLiteral("卡消费:"), number(bill, QStringLiteral("CZ_JE")))});
    rows << packed({amountPiece(QStringLiteral("本次积分:"), number(bill, QStringLiteral("IC_JiFen"))),
                    amountPiece(QStringLiteral("总积分:"), number(card, QStringLiteral("JF_FenShu")))});
    return rows;
}

// A number right-aligned in its column; one that fills the column or is wider keeps a blank
// before it, so that neighbouring numbers never run together.
QString numberColumn(const ReportRow &row, const QString &field, int width)
{
    const QString value = number(row, field);
    return byteWidth(value) < width ? AlignText(value, Align::Right, width) : u' ' + value;
}

// Name (13), quantity (7), price (6) and amount (6) on one row while the numbers fit; else the
// name on a row of its own and the numbers right-aligned on the next.
QStringList goodsRows(const ReportRow &line)
{
    const QString numbers = numberColumn(line, QStringLiteral("FSL"), 7) + numberColumn(line, QStringLiteral("FDJ"), 6)
                            + numberColumn(line, QStringLiteral("FJE"), 6);
    const QString name = line.text(QStringLiteral("FName"));
    if (13 + byteWidth(numbers) <= Width)
        return {column(name, 13) + numbers};
    return {column(name, Width), rightAligned(numbers, Width)};
}

QStringList totalRows(const ReportRow &bill)
{
    return packed({amountPiece(QStringLiteral("合计:"), number(bill, QStringLiteral("YS_JE"))),
                   amountPiece(QStringLiteral("实收:"), number(bill, QStringLiteral("FJE")))});
}

// Cash always; every other tender and the change only when above 0.
QStringList tenderRows(const ReportRow &bill)
{
    QStringList pieces{amountPiece(QStringLiteral("现金:"), number(bill, QStringLiteral("SJXJ_JE")))};
    const std::pair<const char16_t *, const char16_t *> others[] = {
        {u"储值卡:", u"CZ_JE"}, {u"信用卡:", u"XY_JE"}, {u"票券:", u"PJ_JE"}, {u"其它:", u"QT_JE"}, {u"找零:", u"ZhaoLing"},
    };
    for (const auto &[label, field] : others) {
        const QString column = QString::fromUtf16(field);
        if (aboveZero(bill, column))
            pieces << amountPiece(QString::fromUtf16(label), number(bill, column));
    }
    return packed(pieces);
}

void addRows(QList<QByteArray> &items, const QStringList &rows, const QByteArray &after)
{
    for (const QString &row : rows)
        items << text::toGbk(row) << after;
}

} // namespace

QList<QByteArray> raw(const ReceiptContent &content)
{
    using namespace Command;
    QList<QByteArray> items;
    items << DoubleHeight << text::toGbk(AlignText(content.company, Align::Centre, Width))
          << text::toGbk(AlignText(content.title, Align::Centre, Width)) << NormalSize;
    if (!content.pageHeader.isEmpty())
        items << text::toGbk(content.pageHeader);
    items << FeedOne << text::toGbk(Separator) << FeedOne;
    addRows(items, billRows(content.bill), FeedOne);
    if (content.card)
        addRows(items, memberRows(*content.card, content.bill), FeedOne);
    addRows(items, {Separator, RawColumnHeader, Separator}, FeedOne);
    for (const ReportRow &line : content.lines) {
        const QStringList rows = goodsRows(line);
        for (qsizetype i = 0; i < rows.size(); ++i)
            items << text::toGbk(rows[i]) << (i + 1 < rows.size() ? FeedOne : FormFeed);
    }
    addRows(items, {Separator}, FeedOne);
    addRows(items, totalRows(content.bill), FeedOne);
    addRows(items, tenderRows(content.bill), FeedOne);
    if (!content.pageFooter.isEmpty())
        items << FeedTwo << text::toGbk(content.pageFooter);
    items << FeedFive;
    return items;
}

QStringList body(const ReceiptContent &content)
{
    QStringList lines;
    if (!content.pageHeader.isEmpty())
        lines << content.pageHeader;
    lines << Separator << billRows(content.bill);
    if (content.card)
        lines << memberRows(*content.card, content.bill);
    lines << Separator << TemplateColumnHeader << Separator;
    for (const ReportRow &line : content.lines)
        lines << goodsRows(line);
    lines << Separator << totalRows(content.bill) << tenderRows(content.bill);
    if (!content.pageFooter.isEmpty())
        lines << QString() << QString() << content.pageFooter;
    return lines;
}

QString bodyText(const ReceiptContent &content)
{
    return templateText(body(content));
}

QString templateText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += u'\r' + line;
    return text;
}

} // namespace ReceiptLayout
