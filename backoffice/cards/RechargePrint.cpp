/*
 * Gives each of the two document prints its name, its title, and the master and detail data sets
 * held by the card data.
 */
#include "RechargePrint.h"

#include "TFM_ICData.h"

namespace RechargePrint {

CardDocumentPrint::Document recharge(TFM_ICData &data)
{
    return {RechargeName, QStringLiteral("储值单"), data.ICChuZhi_M(), data.ICChuZhi_D(), {}};
}

CardDocumentPrint::Document points(TFM_ICData &data)
{
    return {PointsName, QStringLiteral("积分单"), data.ICJiFen_M(), data.ICJiFen_D(), {}};
}

} // namespace RechargePrint
