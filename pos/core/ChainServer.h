#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The chain server: where the till's member connection goes (the enciphered DataDictionary row
// "连锁服务器", read at start-up by MemberConnection) and which of its chain organisations this
// shop is (the row "连锁机构"). The organisations are the chain server's ClsygMsg rows below the
// root; isZY marks one taken by a shop.
namespace ChainServer {

inline const QString OrganisationKey = QStringLiteral("连锁机构");

inline const QString ConnectFailedMessage = QStringLiteral("连接失败！");
inline const QString NothingToChooseMessage = QStringLiteral("没有机构可选择！");
inline const QString SavedMessage = QStringLiteral("保存成功！");
inline const QString TakenMessage = QStringLiteral("该机构已被其他门店占用，不能选择！");
inline const QString ChainFailedMessage = QStringLiteral("保存失败！连锁服务器无法写入，两边的数据都没有修改。");
inline const QString StoreFailedMessage = QStringLiteral("保存失败！本店数据库无法写入，连锁服务器上的修改已撤销。");
inline const QString UndoFailedMessage =
    QStringLiteral("保存失败！本店数据库无法写入，连锁服务器上机构“%1”的占用标记也未能撤销，请检查网络后重新保存。");

struct Organisation
{
    QString no;
    QString name;
    bool taken = false;
};

// The enciphered connection text stored; empty when there is none. Database errors are thrown.
QString storedConnection(QSqlDatabase store);
// The code of the organisation this shop records; empty when none.
QString recordedOrganisation(QSqlDatabase store);

// Opens `connectionName` on the chain server that the enciphered text names (see
// ConnectionParts::fromChainText). Sets the error text and returns false on failure.
bool open(const QString &connectionName, const QString &enciphered, const QString &cipherKey,
          const QString &programDir, QString *error = nullptr);
// The organisations below the root, in the order of their codes. Database errors are thrown.
QList<Organisation> organisations(QSqlDatabase chain);
// Keeps the enciphered text as the chain server's row, in a transaction of its own.
void storeConnection(QSqlDatabase store, const QString &enciphered);

// Records `chosen` as this shop's organisation and marks it taken on the chain server. The chain
// server commits first; when the store then fails, the chain server's change is undone, so the two
// never disagree.
enum class Recorded {
    Saved,
    Taken,          // another shop has it: nothing written
    ChainFailed,    // nothing written
    StoreFailed,    // the chain server's change undone (or there was none)
    UndoFailed,     // the organisation stays marked taken on the chain server alone
};
Recorded record(QSqlDatabase store, QSqlDatabase chain, const Organisation &chosen);
QString messageFor(Recorded recorded, const Organisation &chosen);

} // namespace ChainServer
