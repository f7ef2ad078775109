#pragma once

#include <QString>

// The company line of everything the programs print (documents, vouchers, receipts and slips):
// the shop's company name, or 本店 while the shop has given none.
namespace PrintedCompany {

inline const QString Default = QStringLiteral("本店");

QString name(const QString &companyName);

} // namespace PrintedCompany
