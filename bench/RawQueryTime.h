#pragma once

#include "common/db/DataSet.h"
#include "common/db/Sql.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

// The statement a list runs, with its values, run by a plain query and read to its end;
// milliseconds. What a window adds on top of the database is measured against it.
inline double rawMilliseconds(QSqlDatabase db, const DataSet &rows)
{
    QElapsedTimer timer;
    timer.start();
    QString sql = rows.sql();
    QVariantList values;
    // ":name" in order of appearance, each bound by position.
    static const QRegularExpression name(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    for (auto match = name.globalMatch(rows.sql()); match.hasNext();)
        values << rows.param(match.next().captured(1));
    sql.replace(name, QStringLiteral("?"));
    QSqlQuery query = Sql::exec(db, sql, values);
    const int columns = query.record().count();
    qint64 read = 0;
    while (query.next())
        for (int c = 0; c < columns; ++c)
            read += query.value(c).isNull() ? 0 : 1;
    benchmark::DoNotOptimize(read);
    return double(timer.nsecsElapsed()) / 1e6;
}
