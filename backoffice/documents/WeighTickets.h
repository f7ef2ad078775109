#pragma once

#include "common/text/Decimal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class DataSet;

// One weighing ticket of the weighbridge's own database, as its list row holds it.
struct WeighTicket
{
    QVariantMap values; // by the column names of GuoBang_V

    // The list's current row; nothing when the list holds no row.
    static std::optional<WeighTicket> current(const DataSet &list);
    // 过磅单号 as the weighbridge keeps it.
    QString ticketNumber() const;
    // A column's text, trimmed.
    QString text(const QString &column) const;
    // The number of a column; empty counts 0.
    Decimal number(const QString &column) const;
};

// The weighbridge database of a site whose weighbridge program keeps its tickets apart: what is
// read of its tickets, which of them a document of the store has taken, and the mark of a ticket
// settled once its document is audited.
namespace WeighTickets {

inline const QString PurchaseKind = QStringLiteral("采购单");
inline const QString SalesKind = QStringLiteral("销售单");
inline const QString ConnectionFailed = QStringLiteral("地磅数据库连接失败！");
inline const QString ConnectionName = QStringLiteral("weighbridge");

// The weighbridge database could not be opened (or answered with a failure while it was read).
struct Unreachable
{
    QString detail;
};

// The weighbridge connection of one use: opened from the enciphered connection text (the same
// form as the store's), closed again when it goes. Throws Unreachable.
class Connection
{
public:
    Connection(const QString &enciphered, const QString &programDir);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    QSqlDatabase database() const;
};

// The header table whose 原始单号 takes the tickets of a kind ("采购单" or "销售单").
QString headerTableOf(const QString &kind);
// The remark a document takes from its ticket.
QString remarkOf(const WeighTicket &ticket);
// Whether a document of the store (audited or not) has taken the ticket.
bool isImported(QSqlDatabase store, const QString &kind, const QString &number);
// Opens `list` (on the weighbridge connection) on the complete, unsettled tickets of the kind that
// no document of the store has taken yet, and reads it whole, so that it stays once the connection
// is closed.
void openTickets(DataSet &list, QSqlDatabase store, const QString &kind);
// Marks the ticket settled.
void settle(QSqlDatabase weighbridge, const QString &number);

} // namespace WeighTickets
