/*
 * Builds the count top-up print from its header and lines with no extra variables, printing the
 * due as shown.
 */
#include "CountTopUpPrint.h"

#include "TFM_ICData.h"

namespace CountTopUpPrint {

CardDocumentPrint::Document document(TFM_ICData &data)
{
    return {DocumentName, TemplateBase, data.ICJiCi_M(), data.ICJiCi_D(), {}};
}

bool print(TFM_ICData &data, const QString &shownDue, Context &context)
{
    return CardDocumentPrint::print(data, document(data), shownDue, context);
}

} // namespace CountTopUpPrint
