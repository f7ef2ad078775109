/*
 * Negates a parsed quantity whose sign is wrong for the kind, so 5 on a return gives -5; zero
 * stays as it is.
 */
#include "DocKindCaption.h"

#include "common/text/Decimal.h"

QString quantityForKind(const QString &text, bool isReturn)
{
    const auto quantity = Decimal::parse(text);
    if (!quantity)
        return text;
    const bool wrongSign = isReturn ? *quantity > Decimal() : quantity->isNegative();
    return wrongSign ? (-*quantity).toString() : text;
}
