/*
 * Reads the weighbridge's tickets through a Connection that lives for one use, and checks the
 * store's document headers to see which tickets a document has already taken. A ticket counts as
 * taken when a row of the purchase or sales header table carries its number in FOld_DH.
 * openTickets gathers the numbers of complete, unsettled tickets from the weighbridge, then asks
 * the store about them in batches. It then reopens the list without the taken ones and reads it
 * whole. WeighTicket::current copies a fixed set of columns from the list's current row, and
 * settle writes JS_F=1 back on the weighbridge.
 */
#include "WeighTickets.h"

#include "common/db/DataSet.h"
#include "common/db/PreparedStatement.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"

#include <QSet>

namespace {

// The columns of a ticket the import and the remark use.
const QStringList TicketColumns = {
    QStringLiteral("DH"),        QStringLiteral("FType"),     QStringLiteral("C_Unit"),  QStringLiteral("CangKu"),
    QStringLiteral("PinMing"),   QStringLiteral("PM_V"),      QStringLiteral("DanJia"),  QStringLiteral("JingZhong"),
    QStringLiteral("JS_JinE"),   QStringLiteral("SF_JinE"),   QStringLiteral("JZFangShi"), QStringLiteral("CheHao"),
    QStringLiteral("运输方式"), QStringLiteral("带票否"),    QStringLiteral("运费带票否"), QStringLiteral("运费")};

// So many ticket numbers are asked about in one statement.
constexpr int NumbersPerStatement = 200;

// Builds count comma-separated question marks: 3 gives "?,?,?". importedAmong never asks for 0,
// because each batch holds at least one number.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

} // namespace

std::optional<WeighTicket> WeighTicket::current(const DataSet &list)
{
    // A closed list, or one with no current row, gives no ticket rather than a ticket of null
    // values.
    if (!list.isOpen() || list.currentRow() < 0)
        return std::nullopt;
    WeighTicket ticket;
    // Only the columns of TicketColumns are kept, so any other column reads as an invalid QVariant
    // later on.
    for (const QString &column : TicketColumns)
        ticket.values.insert(column, list.value(column));
    return ticket;
}

QString WeighTicket::ticketNumber() const
{
    return values.value(QStringLiteral("DH")).toString();
}

QString WeighTicket::text(const QString &column) const
{
    return values.value(column).toString().trimmed();
}

Decimal WeighTicket::number(const QString &column) const
{
    return Decimal::fromVariant(values.value(column));
}

namespace WeighTickets {

Connection::Connection(const QString &enciphered, const QString &programDir)
{
    QString error;
    // If the open fails, the error is logged and thrown as Unreachable; the destructor then never
    // runs, so a connection that never opened is never closed here.
    if (!StoreConnection::openEnciphered(ConnectionName, enciphered, programDir, &error)) {
        qWarning("weighbridge database connection failed: %s", qPrintable(error));
        throw Unreachable{error};
    }
}

Connection::~Connection()
{
    PreparedStatement::connectionLost(ConnectionName);
    QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);
    db.close();
    // Closed on purpose: without a database name it is no lost server connection to open again.
    db.setDatabaseName(QString());
}

QSqlDatabase Connection::database() const
{
    // The false argument returns the named connection as it is, without opening it again.
    return QSqlDatabase::database(ConnectionName, false);
}

QString headerTableOf(const QString &kind)
{
    // Any kind other than PurchaseKind, including an unknown text, maps to the sales header table.
    return kind == PurchaseKind ? QStringLiteral("CG_GoDepot_M") : QStringLiteral("XS_OutDepot_M");
}

QString remarkOf(const WeighTicket &ticket)
{
    const QVariant freight = ticket.values.value(QStringLiteral("运费"));
    // A null or blank freight leaves the price empty, so the remark ends in "运费单价:/吨"; any other
    // value is written in Decimal's form.
    const QString freightText = freight.isNull() || freight.toString().trimmed().isEmpty()
                                    ? QString()
                                    : Decimal::fromVariant(freight).toString();
    return QStringLiteral("运输车号：") + ticket.text(QStringLiteral("CheHao")) + QStringLiteral(" 运输方式:")
        + ticket.text(QStringLiteral("运输方式")) + QStringLiteral(" 是否带票:") + ticket.text(QStringLiteral("带票否"))
        + QStringLiteral(" 运费是否带票:") + ticket.text(QStringLiteral("运费带票否")) + QStringLiteral(" 运费单价:")
        + freightText + QStringLiteral("/吨");
}

bool isImported(QSqlDatabase store, const QString &kind, const QString &number)
{
    // The result is valid only when some header row of the kind's table has the number as FOld_DH,
    // whether or not that document is audited.
    return Sql::scalar(store, QStringLiteral("select 1 from %1 where FOld_DH=?").arg(headerTableOf(kind)), {number}).isValid();
}

namespace {

// The numbers among `numbers` that a document of the store has taken.
QSet<QString> importedAmong(QSqlDatabase store, const QString &kind, const QStringList &numbers)
{
    QSet<QString> taken;
    // Numbers are asked about NumbersPerStatement at a time: 450 numbers take three statements, of
    // 200, 200 and 50.
    for (qsizetype from = 0; from < numbers.size(); from += NumbersPerStatement) {
        const QStringList some = numbers.mid(from, NumbersPerStatement);
        QVariantList values;
        for (const QString &number : some)
            values << number;
        QSqlQuery found = Sql::exec(store, QStringLiteral("select FOld_DH from %1 where FOld_DH in (%2)")
                                               .arg(headerTableOf(kind), placeholders(int(some.size()))),
                                    values);
        while (found.next())
            taken.insert(found.value(0).toString());
    }
    return taken;
}

} // namespace

void openTickets(DataSet &list, QSqlDatabase store, const QString &kind)
{
    const QString open = QStringLiteral("select * from GuoBang_V where FType=:kind and TP_F=1 and JS_F=0");
    QStringList numbers;
    // The ticket numbers are read on the list's own (weighbridge) connection, while the check runs
    // on the store. The two sit in different databases, so the exclusion cannot be a join.
    for (QSqlQuery q = Sql::exec(list.database(), QStringLiteral("select DH from GuoBang_V where FType=? and TP_F=1 and JS_F=0"),
                                 {kind});
         q.next();)
        numbers << q.value(0).toString();
    // A QSet's order is arbitrary, but the loops below both index by i, so :taken0 is always bound
    // to taken[0], and so on.
    const QStringList taken = importedAmong(store, kind, numbers).values();
    QString sql = open;
    if (!taken.isEmpty()) {
        QStringList names;
        for (int i = 0; i < taken.size(); ++i)
            names << QStringLiteral(":taken%1").arg(i);
        // With two taken tickets, the statement ends in " and DH not in (:taken0,:taken1)".
        sql += QStringLiteral(" and DH not in (%1)").arg(names.join(u','));
    }
    list.close();
    list.setSql(sql);
    list.setReadOnly(true);
    list.setParam(QStringLiteral("kind"), kind);
    for (int i = 0; i < taken.size(); ++i)
        list.setParam(QStringLiteral("taken%1").arg(i), taken[i]);
    list.open();
    // Every row is fetched now, so the list keeps its rows after the Connection is destroyed and
    // the weighbridge database is closed.
    list.fetchAll();
}

void settle(QSqlDatabase weighbridge, const QString &number)
{
    // Every GuoBang row with that DH is marked settled, which drops it from the next openTickets
    // list.
    Sql::execAffected(weighbridge, QStringLiteral("update GuoBang set JS_F=1 where DH=?"), {number});
}

} // namespace WeighTickets
