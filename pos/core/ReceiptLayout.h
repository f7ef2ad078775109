#pragma once

#include "common/print/ReportData.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a till receipt prints: the settings' texts and the bill's rows, as plain texts.
struct ReceiptContent
{
    QString company;               // CompanyName
    QString title;                 // BiaoTou, or the default title
    QString pageHeader;            // YeMei, printed as it is when set
    QString pageFooter;            // YeJiao, printed as it is when set
    ReportRow bill;                // the bill's header (XS_OutDepot_M)
    QList<ReportRow> lines;        // its lines, with the goods' names
    std::optional<ReportRow> card; // the member card attached to the bill
};

// The receipt laid out for a 32-column printer, widths counted in GB18030 bytes. Texts are cut
// to their width; amounts, prices and quantities are right-aligned and never cut, and a card
// number is printed whole: a value wider than its field widens it, and a line that no longer
// fits is wrapped (a goods line puts its name on a row of its own, pieces go on the next row).
namespace ReceiptLayout {

inline constexpr int Width = 32;
inline constexpr int PieceWidth = 16;
inline const QString RawColumnHeader = QStringLiteral("商品名称     数量    单价 金额  ");
inline const QString TemplateColumnHeader = QStringLiteral("商品名称    数量   单价 金额  ");

// The ESC/POS commands of the receipt and the shift printouts, each sent as an item of its own.
namespace Command {
inline const QByteArray DoubleHeight("\x1d\x21\x01", 3);
inline const QByteArray NormalSize("\x1d\x21\x00", 3);
inline const QByteArray FeedOne("\x1b\x64\x01", 3);
inline const QByteArray FeedTwo("\x1b\x64\x02", 3);
inline const QByteArray FeedThree("\x1b\x64\x03", 3);
inline const QByteArray FeedFive("\x1b\x64\x05", 3);
inline const QByteArray FeedSix("\x1b\x64\x06", 3);
inline const QByteArray FormFeed("\x0c", 1);
} // namespace Command

// The items written raw to the receipt port, in order: texts in GB18030 and the commands.
QList<QByteArray> raw(const ReceiptContent &content);
// The lines of the template's body ("内容"), without printer commands.
QStringList body(const ReceiptContent &content);
// The template's variable "内容": each line of the body preceded by a carriage return.
QString bodyText(const ReceiptContent &content);
// Lines in the form of that variable, for the shift printouts too.
QString templateText(const QStringList &lines);

} // namespace ReceiptLayout
