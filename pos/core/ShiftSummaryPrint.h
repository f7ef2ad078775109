#pragma once

#include "common/devices/PortNames.h"
#include "common/ui/PrinterSetRows.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class DataSet;
class ReportOutput;
struct TillSession;

// What the goods summary of a shift prints: the settings' texts, the shift and the summary's rows.
struct ShiftSummaryContent
{
    QString company;    // CompanyName
    QString title;      // BiaoTou, or the default title
    QString pageHeader; // YeMei, printed as it is when set
    QString pageFooter; // YeJiao, printed as it is when set
    QString shift;      // CurBCID
    QString cashier;    // CurOperName
    QString workstation; // CurPosID
    QString shiftStart; // the shift's SDate
    QString printedAt;  // the server's date and time; the template prints its date only
    struct Row
    {
        QString category; // ClsName
        QString name;     // FName
        QString quantity; // FSL, as a number
        QString unit;     // FUnit
    };
    QList<Row> rows; // in the grid's order
};

// The goods summary laid out for the 32-column receipt printer, widths in GB18030 bytes.
namespace ShiftSummaryLayout {

inline constexpr int Width = 32;
inline const QString ColumnHeader = QStringLiteral("商品名称/数量                   ");
inline const QString Signature = QStringLiteral("收银签字:       ");
inline const QString Review = QStringLiteral("审核签字:       ");

// The items written raw to the port, in order: texts in GB18030 and the printer's commands.
QList<QByteArray> raw(const ShiftSummaryContent &content);
// The lines of the template's "内容", without printer commands.
QStringList body(const ShiftSummaryContent &content);
// "内容": each line of the body preceded by a carriage return.
QString bodyText(const ShiftSummaryContent &content);

} // namespace ShiftSummaryLayout

// Prints the goods summary of the current shift as the print-settings row "POS销售汇总" says at
// the moment of printing: raw text to its port, or the template POSJiaoBan on its printer.
class ShiftSummaryPrinter
{
public:
    static inline const QString PrintSetName = QStringLiteral("POS销售汇总");
    static inline const QString DefaultTitle = QStringLiteral("商品销售汇总表");
    static inline const QString TemplateBase = QStringLiteral("POSJiaoBan");
    static inline const QString EmptyMessage = QStringLiteral("报表数据为空！");

    ShiftSummaryPrinter(QSqlDatabase db, const TillSession &session, PortNames ports, QString programDir);

    // The summary's rows as they stand in its grid. "报表数据为空！" for an empty summary. What kept
    // the raw text from its port comes back for the caller to tell; failures of the template and
    // of a printer's job are told where they happen.
    std::optional<QString> print(DataSet &summary, ReportOutput &output);

    ShiftSummaryContent content(DataSet &summary, const PrinterSetRow &row) const;

private:
    QSqlDatabase m_db;
    const TillSession &m_session;
    PortNames m_ports;
    QString m_programDir;
};
