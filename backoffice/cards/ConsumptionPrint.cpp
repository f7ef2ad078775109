/*
 * Builds the consumption print from the consumption header and lines and sends it through the
 * shared card print together with the amount to pay as shown. The header's consumption kind picks
 * the template. Only a count consumption gets the extra 计次内容 text, made from the lines.
 */
#include "ConsumptionPrint.h"

#include "CardValues.h"
#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/text/Decimal.h"

namespace ConsumptionPrint {

namespace {

const QChar CarriageReturn(0x0D);

// Each item of a count consumption: what it is, how many counts this consumption takes and how
// many stay on the card.
QString countContents(const DataSet &lines)
{
    // Lines are joined by a carriage return alone, and each item ends with a rule of 20 dashes.
    QString contents;
    const auto column = [&](const char *name) { return lines.fieldIndex(QString::fromLatin1(name)); };
    for (int row = 0; row < lines.rowCount(); ++row) {
        const auto field = [&](const char *name) { return lines.text(row, column(name)); };
        const Decimal used = Decimal::fromVariant(lines.value(row, column("FSL")));
        // The counts left are FJCYE less this consumption's FSL, floored at zero: with 10 counts
        // and 3 used it prints 7, and with 12 used it prints 0 rather than -2.
        const Decimal left = std::max(Decimal::fromVariant(lines.value(row, column("FJCYE"))) - used, Decimal());
        contents += QStringLiteral("项目名称：") + field("FName") + CarriageReturn;
        contents += QStringLiteral("本次消费：") + used.toString() + field("FUnit") + CarriageReturn;
        contents += QStringLiteral("计次余额：") + left.toString() + field("FUnit") + CarriageReturn;
        contents += QString(20, QLatin1Char('-')) + CarriageReturn;
    }
    return contents;
}

} // namespace

CardDocumentPrint::Document document(TFM_ICData &data)
{
    DataSet &header = data.ICXiaoFei_M();
    DataSet &lines = data.ICXiaoFei_D();
    // With no open header or no current row, the print falls back to the ordinary template.
    const bool counts = header.isOpen() && header.currentRow() >= 0
        && header.text(QStringLiteral("FXF_Type")) == CardValues::CountConsumption;
    CardDocumentPrint::Document document{DocumentName, counts ? QStringLiteral("消费单JC") : QStringLiteral("消费单"),
                                         header, lines, {}};
    // Skipping the variable when there are no lines leaves 计次内容 unset rather than empty.
    if (counts && lines.isOpen() && lines.rowCount() > 0)
        document.variables.insert(QStringLiteral("计次内容"), countContents(lines));
    return document;
}

bool print(TFM_ICData &data, const QString &shownToPay, Context &context)
{
    return CardDocumentPrint::print(data, document(data), shownToPay, context);
}

} // namespace ConsumptionPrint
