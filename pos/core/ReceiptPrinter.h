#pragma once

#include "ReceiptLayout.h"
#include "common/devices/PortNames.h"
#include "common/ui/PrinterSetRows.h"

#include <QString>
#include <optional>

class DataSet;
class ReportOutput;
class Settings;
class TFM_Data;

// The till's receipt of the bill current in the data module: raw ESC/POS text to the receipt
// port by default, through the template POSXSD otherwise, as the print-settings row "POS销售单"
// says at the moment of printing. No widgets: the printers and the preview come in as a
// ReportOutput.
class ReceiptPrinter
{
public:
    static inline const QString PrintSetName = QStringLiteral("POS销售单");
    static inline const QString DefaultTitle = QStringLiteral("销售单");
    static inline const QString TemplateBase = QStringLiteral("POSXSD");
    static inline const QString EmptyMessage = QStringLiteral("报表数据为空！");
    static inline const QString NoPrinterReason = QStringLiteral("没有安装打印机");

    ReceiptPrinter(TFM_Data &data, Settings &settings, PortNames ports, QString programDir);

    // The print settings of a document kind, read afresh (defaults for a kind without a row).
    PrinterSetRow OpenPrinterSet(const QString &name) const;

    // card: the member card attached to the bill (its row set on the member connection), or
    // nullptr. "报表数据为空！" when there is no bill. What kept the receipt from its printer
    // comes back for the checkout to tell: a port or file that cannot be written, no printer for
    // a receipt printed at once. Failures of the template and of a printer's job are told where
    // they happen and give nothing here.
    std::optional<QString> PrintReceipt(DataSet *card, ReportOutput &output);

    // What the receipt prints, with the company name given.
    ReceiptContent content(DataSet *card, const PrinterSetRow &row, const QString &company) const;

private:
    std::optional<QString> printRaw(DataSet *card, const PrinterSetRow &row);
    std::optional<QString> printTemplate(DataSet *card, const PrinterSetRow &row, ReportOutput &output);

    TFM_Data &m_data;
    Settings &m_settings;
    PortNames m_ports;
    QString m_programDir;
};
