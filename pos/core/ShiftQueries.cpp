/*
 * Builds the shift finder's SQL from the conditions and opens the data sets on it. Each condition
 * that was typed adds an "and" test with its own named parameter, collected in params and set
 * after setSql, so every value, the shift included, reaches the server as a parameter. likeTest,
 * for the database's dialect, supplies the test, and containsPattern supplies the value it is
 * matched against.
 */
#include "ShiftQueries.h"

#include "common/db/DataSet.h"
#include "common/db/ListQuery.h"
#include "common/db/SqlDialect.h"

#include <QStringList>

namespace ShiftQueries {

void openList(DataSet &headers, const QString &shift, const ListConditions &conditions)
{
    const SqlDialect dialect = SqlDialect::of(headers.database());
    QString sql = QStringLiteral("select * from XS_OutDepot_M where BCID=:bcid");
    QList<std::pair<QString, QString>> params{{QStringLiteral("bcid"), shift}};
    if (!conditions.billNo.isEmpty()) {
        sql += QStringLiteral(" and ") + likeTest(dialect, QStringLiteral("DH"), QStringLiteral("dh"));
        params.append({QStringLiteral("dh"), containsPattern(conditions.billNo)});
    }
    if (!conditions.operatorName.isEmpty()) {
        sql += QStringLiteral(" and ") + likeTest(dialect, QStringLiteral("FCZY"), QStringLiteral("czy"));
        params.append({QStringLiteral("czy"), containsPattern(conditions.operatorName)});
    }
    // Any status other than Settled or Open, AllBills included, adds no test, so all of the
    // shift's bills are listed.
    if (conditions.status == Settled)
        sql += QStringLiteral(" and isFlag=1");
    else if (conditions.status == Open)
        sql += QStringLiteral(" and isFlag=0");
    headers.setSql(sql + QStringLiteral(" order by id"));
    for (const auto &[name, value] : params)
        headers.setParam(name, value);
    headers.open();
}

void followLines(DataSet &lines, DataSet &headers)
{
    lines.setSql(QStringLiteral("select * from XS_OutDepot_DV where DH=:DH order by id"));
    lines.setReadOnly(true);
    // The lines' DH parameter is taken from the headers' DH column, so the lines follow the
    // current header; nothing is opened here.
    lines.setMaster(&headers, QStringLiteral("DH"), QStringLiteral("DH"));
}

void openSummary(DataSet &summary, const QString &shift, const SummaryConditions &conditions)
{
    const SqlDialect dialect = SqlDialect::of(summary.database());
    QString sql = QStringLiteral("select ClsName,Fincode,FName,FGuge,FUnit,sum(FSL) as FSL,sum(FJE) as FJE from XS_OutDepot_DV "
                                 "where DH in (select DH from XS_OutDepot_M where isFlag=1 and BCID=:bcid)");
    QList<std::pair<QString, QString>> params{{QStringLiteral("bcid"), shift}};
    if (!conditions.billNo.isEmpty()) {
        sql += QStringLiteral(" and ") + likeTest(dialect, QStringLiteral("DH"), QStringLiteral("dh"));
        params.append({QStringLiteral("dh"), containsPattern(conditions.billNo)});
    }
    if (!conditions.goods.isEmpty()) {
        QStringList tests;
        const QStringList columns{QStringLiteral("FName"), QStringLiteral("Fincode"), QStringLiteral("FGuGe")};
        // Each of the three columns gets its own parameter, goods0 to goods2, all holding the same
        // pattern. The tests are joined with "or" inside parentheses, so they do not loosen the
        // shift and bill-number conditions.
        for (int i = 0; i < columns.size(); ++i) {
            const QString param = QStringLiteral("goods") + QString::number(i);
            tests << likeTest(dialect, columns[i], param);
            params.append({param, containsPattern(conditions.goods)});
        }
        sql += QStringLiteral(" and (") + tests.join(QStringLiteral(" or ")) + u')';
    }
    // One category's goods stand together, so its heading prints once before them.
    sql += QStringLiteral(" group by ClsName,Fincode,FName,FGuge,FUnit order by ClsName,Fincode,FName,FGuge,FUnit");
    summary.setSql(sql);
    for (const auto &[name, value] : params)
        summary.setParam(name, value);
    summary.setReadOnly(true);
    summary.open();
}

} // namespace ShiftQueries
