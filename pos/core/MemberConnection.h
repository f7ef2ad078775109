#pragma once

#include <QSqlDatabase>
#include <QString>

// The till's second connection, through which member cards are read and written: to the chain
// server named by the DataDictionary row "连锁服务器" (its enciphered connection text), or in local
// mode a connection of its own to the store database. It is independent of the store
// connection's transactions.
namespace MemberConnection {

inline const QString LocalMode = QStringLiteral("本地模式");
inline const QString Connected = QStringLiteral("网络连通");
inline const QString Disconnected = QStringLiteral("网络断开");
inline const QString ChainServerRow = QStringLiteral("连锁服务器");

struct Request
{
    QSqlDatabase store;
    QString connectionName;  // of the member connection
    QString programDir;      // System.ini and the embedded data folder
    QString cipherKey;
    QString transferMode;    // the setting Local_CSMS
    QString networkState;    // what the main window shows now
};

struct Outcome
{
    bool chainServer = false; // connected to the chain server
    bool open = false;        // the member connection is open, whichever database it reaches
    QString networkState;     // the main window's state text afterwards
};

// Without a chain server row the member connection is the local one, and the state reads
// "网络断开": members can still be served from the store database.
Outcome connect(const Request &request);

} // namespace MemberConnection
