#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class DataSet;

// The business summary (经营状况表): a statement kept in R_SQL, one line per row in id order, so
// that a shop can have its figures changed without a new program. Only the rows the program put
// there itself (isOwn = 1), for the connection's engine or for both (FEngine empty), are ever run:
// whatever else the table holds is somebody's text, not ours. The statement reads the range of
// days through the bound :sDate (the first day) and :eDate (the day after the last day), so a
// movement stamped at any time of the last day counts: "FDate >= :sDate and FDate < :eDate".
// It runs read-only: a statement that tries to write is refused by the database and writes nothing.
namespace BusinessSummary {

inline const QString Name = QStringLiteral("经营状况表");
inline const QString NoStatementMessage = QStringLiteral("没有经营状况表的统计语句，无法统计！");
inline const QString WriteRefusedMessage = QStringLiteral("经营状况表的统计语句要修改数据，已拒绝执行！统计语句只能读取数据。");

// The lines of the program's own statement for the engine of `db`, in order.
QStringList ownLines(QSqlDatabase db);

enum class Outcome { Listed, NoStatement, WriteRefused };

// Runs the statement for the days `from` to `to` into `rows` (the summary's dataset on the store
// connection), read whole while the connection is read-only. Other failures throw DbError, with
// the connection as it was.
Outcome run(DataSet &rows, QDate from, QDate to);

} // namespace BusinessSummary
