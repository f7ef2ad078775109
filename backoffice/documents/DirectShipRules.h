#pragma once

#include "DocumentPayment.h"

#include <QString>

class DocumentEntry;

// The money of a direct shipment, settled on two sides: what the provider is paid (FKJinE in cash,
// FKJZJE on account, against the cost total FCBJE) and what the client pays (SKJinE and SKJZJE,
// against the sale total FJE). Neither side has other tenders.
namespace DirectShipRules {

struct Side
{
    SettledIn columns;
    QString total;
};
inline const Side Paid{{QStringLiteral("FKJinE"), QStringLiteral("FKJZJE"), {}}, QStringLiteral("FCBJE")};
inline const Side Received{{QStringLiteral("SKJinE"), QStringLiteral("SKJZJE"), {}}, QStringLiteral("FJE")};

// After the lines changed, each side whose split no longer matches them follows its total as
// followAmount says: by default in cash; cash the clerk typed stays and the rest goes on account.
// A split the lines did not move stands as the clerk made it.
void followLines(DocumentEntry &entry);
// Leaving a side's cash puts the rest of its total on account.
void cashLeft(DocumentEntry &entry, const Side &side);

} // namespace DirectShipRules
