/*
 * A blank or whitespace-only name gives the default; any other name is returned untrimmed.
 */
#include "PrintedCompany.h"

namespace PrintedCompany {

QString name(const QString &companyName)
{
    return companyName.trimmed().isEmpty() ? Default : companyName;
}

} // namespace PrintedCompany
