#pragma once

#include "TillSession.h"
#include "common/db/DataSet.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Settings;

// The till's data module: the store connection, the member connection, the run-time values and
// the datasets of the bill being rung up with their rules.
class TFM_Data : public QObject
{
    Q_OBJECT
public:
    struct Environment
    {
        QString programDir;
        QString storeConnection = QStringLiteral("till");
        QString memberConnection = QStringLiteral("till-member");
    };

    // A bill settled or voided elsewhere (another connection) is no longer this till's to change.
    static inline const QString BillClosedMessage = QStringLiteral("此单据已结算或已作废，不能修改！");
    // The condition, in the statement that writes a line of the bill, that its bill is still open
    // (with the line's DH bound to its "?").
    static QString openBillCondition(const QSqlDatabase &db, const QString &billNumber = QStringLiteral("?"));

    TFM_Data(Environment environment, TillSession &session, Settings &settings, QObject *parent = nullptr);
    ~TFM_Data() override;

    TillSession &session() const { return m_session; }
    QSqlDatabase ADOConn() const;
    QSqlDatabase ADOConn_PS() const;
    QString memberConnectionName() const { return m_env.memberConnection; }

    // Opens the store connection from System.ini; the messages to tell come back in order.
    struct Connection
    {
        bool ok = false;
        QStringList messages;
    };
    Connection ConnectDatabase();
    // Opens the member connection; returns the network state to show.
    QString ConnectChainServer(const QString &transferMode, const QString &networkState);

    // The bill: header and lines (through the line view; posts go to the line table).
    DataSet &ADO_XSOutDepot_M() { return *m_header; }
    DataSet &ADO_XSOutDepot_D() { return *m_lines; }
    // Opens the bill datasets empty, ready for a new bill.
    void openBill();

    // Seams of the checkout: whether the bill being appended is a sale (its title reads
    // "销售开单"), the default client, and the pole display cleared for a new bill.
    std::function<bool()> billIsSale = [] { return true; };
    std::function<QString()> defaultClientNo = [] { return QString(); };
    std::function<void()> clearPoleDisplay = [] {};

    // The rules, also usable on a second line dataset over the same bill.
    void installLineRule(DataSet &lines);
    // The warehouse the bill's lines go out of.
    QString billWarehouse() const;
    // The stock of the goods an entry is about to post, as it read them a moment ago: the line rule
    // takes it for that goods' new line in that warehouse, where it would otherwise read it again.
    // It serves one post at most.
    void expectStock(const QString &goodsCode, const QString &warehouse, const Decimal &stock);
    void forgetExpectedStock() { m_expectedStock.reset(); }

private:
    void headerAfterInsert(DataSet &header);
    void headerBeforePost(DataSet &header);
    void lineBeforePost(DataSet &line);
    static void billClosed(DataSet &rows);
    static bool quantityWasChecked(const DataSet &line);
    QString setting(const QString &name) const;

    Environment m_env;
    TillSession &m_session;
    Settings &m_settings;
    std::unique_ptr<DataSet> m_header;
    std::unique_ptr<DataSet> m_lines;
    StatementCache m_statements; // the line rule's look-ups on the store connection
    struct ExpectedStock
    {
        QString goodsCode;
        QString warehouse;
        Decimal stock;
    };
    std::optional<ExpectedStock> m_expectedStock;
};
