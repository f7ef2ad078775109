/*
 * Reads one PrinterSet row by document name into a PrinterSetRow. Defaults fill the fields that
 * are null, blank or unusable. A name without a row returns the defaults unchanged, with stored
 * false.
 */
#include "PrinterSetRows.h"

#include "common/db/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace PrinterSetRows {

namespace {

QString textOf(const QSqlQuery &query, const char *field)
{
    const QVariant value = query.value(QString::fromLatin1(field));
    // A NULL column reads as an empty string, the same as a stored empty text.
    return value.isNull() ? QString() : value.toString();
}

QString orDefault(const QString &text, const QString &fallback)
{
    return text.trimmed().isEmpty() ? fallback : text;
}

int copiesOf(const QVariant &value)
{
    bool ok = false;
    const int copies = value.toString().trimmed().toInt(&ok);
    // Text that is not a whole number, or a count below one, gives one copy: "0", "-2" and "" each
    // print once.
    return ok && copies > 0 ? copies : 1;
}

} // namespace

PrinterSetRow read(QSqlDatabase db, const QString &documentName)
{
    PrinterSetRow row;
    row.name = documentName;
    QSqlQuery query = Sql::exec(db, QStringLiteral("select * from PrinterSet where MName=?"), {documentName});
    // Only the first row found for the name is read.
    if (!query.next())
        return row;
    row.stored = true;
    row.printer = textOf(query, "Printer");
    row.printer2 = textOf(query, "Printer2");
    row.printMode = textOf(query, "P_MoShi");
    row.copies = copiesOf(query.value(QStringLiteral("PCount")));
    row.copiesText = textOf(query, "PCount").trimmed();
    row.title = textOf(query, "BiaoTou");
    row.pageHeader = textOf(query, "YeMei");
    row.pageFooter = textOf(query, "YeJiao");
    row.posPrint = orDefault(textOf(query, "PosPrint"), PrinterSetRow::Enabled);
    row.posPort = orDefault(textOf(query, "PosPort"), PrinterSetRow::DefaultPort);
    return row;
}

} // namespace PrinterSetRows
