/*
 * Builds the finder's header query for one document kind, plus the SQL of its lines. The query
 * selects the kind's header table, limits FDate to the chosen range, adds the audit flag, then
 * walks the kind's conditions in order: each chosen value becomes a bound equality, and a
 * warehouse left at "全部" is limited to the operator's warehouses unless the rights are full. Last,
 * FType narrows the rows to the receipt or return kind the caption names. Values always go in as
 * named parameters; only fixed column names enter the SQL text.
 */
#include "FinderQuery.h"

#include "common/db/SqlDates.h"

namespace {

// "column in (:p0,:p1,...)" over the rights' warehouses; no warehouse matches nothing.
QString rightsTest(ListQuery &query, const QString &column, const WarehouseRights &rights)
{
    // An empty code list yields "1=0", which matches no row.
    if (rights.codes.isEmpty())
        return QStringLiteral("1=0");
    QStringList marks;
    for (const QString &code : rights.codes) {
        // Each code gets a parameter named after the column and its position, e.g. column X with
        // codes A and B gives "X in (:X_right0,:X_right1)".
        const QString name = column + QStringLiteral("_right") + QString::number(marks.size());
        marks << u':' + name;
        query.bind(name, code);
    }
    return column + QStringLiteral(" in (") + marks.join(u',') + u')';
}

void addEqual(ListQuery &query, const QString &column, const QString &value)
{
    // An empty value means "全部" and adds no test.
    if (value.isEmpty())
        return;
    // The parameter takes the column's name, e.g. FProvider becomes "FProvider=:FProvider".
    query.conditions << column + QStringLiteral("=:") + column;
    query.bind(column, value);
}

void addWarehouse(ListQuery &query, const QString &column, const QString &code, const WarehouseRights &rights)
{
    // A chosen warehouse is tested exactly and needs no rights test; with none chosen, full rights
    // add nothing and limited rights add the IN list.
    if (!code.isEmpty())
        addEqual(query, column, code);
    else if (!rights.full)
        query.conditions << rightsTest(query, column, rights);
}

} // namespace

QString finderType(DocPage page, const QString &caption)
{
    const FinderKind &finder = finderKind(page);
    const DocumentKind &kind = documentKind(page);
    // With a receipt word set, a caption holding it gives the receipt type and any other caption
    // the return type.
    if (!finder.receiptWord.isEmpty())
        return caption.contains(finder.receiptWord) ? kind.typeText : kind.returnTypeText;
    // With only a return word, the test is reversed: a caption holding it gives the return type,
    // anything else the receipt type.
    if (!finder.returnWord.isEmpty())
        return caption.contains(finder.returnWord) ? kind.returnTypeText : kind.typeText;
    // A kind with neither word has no FType, and addEqual then adds no type test.
    return {};
}

ListQuery finderQuery(DocPage page, const FinderConditions &c, const WarehouseRights &rights)
{
    const FinderKind &finder = finderKind(page);
    ListQuery query{QStringLiteral("select * from ") + documentKind(page).headerTable, {}, QStringLiteral("DH"), {}};
    // Both ends are included by BETWEEN; the dates are bound as text through SqlDates.
    query.conditions << QStringLiteral("FDate between :sDate and :eDate");
    query.bind(QStringLiteral("sDate"), SqlDates::dateText(c.from));
    query.bind(QStringLiteral("eDate"), SqlDates::dateText(c.to));
    // isFlag 1 is audited, 0 is open; "全部" adds nothing.
    if (c.audit != AuditState::All)
        query.conditions << (c.audit == AuditState::Audited ? QStringLiteral("isFlag=1") : QStringLiteral("isFlag=0"));
    // Only the conditions the kind offers are tested, in its order; a transfer tests its source
    // and its target column separately.
    for (FinderCondition condition : finder.conditions) {
        switch (condition) {
        case FinderCondition::Warehouse:
            addWarehouse(query, finder.warehouseColumns.value(0), c.warehouse, rights);
            break;
        case FinderCondition::TargetWarehouse:
            addWarehouse(query, finder.warehouseColumns.value(1), c.targetWarehouse, rights);
            break;
        case FinderCondition::Provider:
            addEqual(query, QStringLiteral("FProvider"), c.provider);
            break;
        case FinderCondition::Client:
            addEqual(query, QStringLiteral("FClientNo"), c.client);
            break;
        case FinderCondition::Department:
            addEqual(query, QStringLiteral("FBMNo"), c.department);
            break;
        case FinderCondition::Responsible:
            addEqual(query, QStringLiteral("FFZR"), c.responsible);
            break;
        case FinderCondition::Operator:
            addEqual(query, QStringLiteral("FCZY"), c.operatorName);
            break;
        }
    }
    // The sales table also holds the till's bills; naming the kind keeps them out.
    addEqual(query, QStringLiteral("FType"), finderType(page, c.caption));
    return query;
}

QString finderLinesSql(DocPage page)
{
    // The lines of one header, selected by the ":DH" parameter and ordered by id.
    return QStringLiteral("select * from %1 where DH=:DH order by id").arg(documentKind(page).lineView);
}
