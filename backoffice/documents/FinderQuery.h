#pragma once

#include "FinderKinds.h"
#include "backoffice/masterdata/GoodsFilter.h"
#include "common/db/WarehouseRights.h"

#include <QDate>
#include <QString>

// The finder's audit-state choice: "全部", "已审核", "未审核".
enum class AuditState { All, Audited, Open };

// What the clerk chose on a finder page. Codes are numbers of the master rows; an empty code is
// "全部". The operator is compared by name.
struct FinderConditions
{
    QDate from;
    QDate to;
    AuditState audit = AuditState::All;
    QString warehouse;       // the warehouse, or a transfer's source
    QString targetWarehouse; // a transfer's target
    QString provider;
    QString client;
    QString department;
    QString responsible;
    QString operatorName;
    QString caption; // the finder's caption, which tells a receipt from a return
};

// The headers of one document kind that the finder lists. Every chosen value is bound. A
// warehouse left at "全部" lists only the operator's warehouses, each warehouse column of the
// kind tested (a transfer's source and target alike); rights without warehouses list nothing.
ListQuery finderQuery(DocPage page, const FinderConditions &conditions, const WarehouseRights &rights);

// The header kind the caption asks for (FType); empty for kinds without one.
QString finderType(DocPage page, const QString &caption);

// The lines of the finder's current header, bound to ":DH".
QString finderLinesSql(DocPage page);
