#pragma once

#include "Session.h"
#include "StartupInfo.h"
#include "common/db/Lookups.h"
#include "common/db/WarehouseRights.h"
#include "common/text/Decimal.h"

#include <QByteArray>
#include <QChar>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The back office's data module: the store connection and the small routines every window
// uses, applied with the logged-in operator's warehouse rights. Look-up errors are thrown
// (DbError) for the caller's error box; the combo and pick-list fillers report failure instead.
class TFM_Data : public QObject
{
    Q_OBJECT
public:
    using Where = Lookups::Where;
    using KeyedItems = Lookups::KeyedItems;

    TFM_Data(QSqlDatabase db, Session &session, QObject *parent = nullptr);

    QSqlDatabase ADOConn() const { return m_db; }
    Session &session() const { return m_session; }

    // The key of the product row's cipher; the settings' key when they give one.
    void setCipherKey(const QString &key) { m_cipherKey = key; }

    QString ReadFieldValue(const QString &table, const QString &column, const Where &where = {}) const;
    QString QueryFieldValue(const QString &table, const QString &column, const Where &where = {}) const;
    QString SumColumn(const QString &table, const QString &column, const Where &where = {}) const;
    QStringList ListColumn(const QString &table, const QString &column, bool ordered = false,
                           const Where &where = {}) const;
    // Filtered by the operator's warehouse rights, whatever the table; card types by FTypeNo.
    QStringList ListKeyName(const QString &table, const QString &first, const Where &where,
                            const QString &second) const;

    // Items and keys for a combo, trimmed; DepotMsg limited to the operator's warehouses,
    // PerMsg without the administrator. Nothing when the read fails: the combo stays empty.
    std::optional<KeyedItems> FillComboFromTable(const QString &table, const Where &where,
                                                 const QString &keyColumn, const QString &itemColumn) const;
    // Items and keys for a grid column's pick list, untrimmed. Nothing when the read fails.
    std::optional<KeyedItems> FillGridPickList(const QString &table, const Where &where,
                                               const QString &keyColumn, const QString &itemColumn) const;

    // The server's date "yyyy-MM-dd" and date and time "yyyy-MM-dd HH:mm:ss".
    QString ServerDate() const;
    QString ServerDateTime() const;

    static QChar PinyinInitial(const QByteArray &twoBytes);
    static QString PinyinInitials(const QString &text);

    // One line of the operation log under the logged-in operator and this workstation's
    // address. The log is readable by anyone with database access: callers pass no secrets,
    // never a password.
    void WriteLog(const QString &text) const;

    // Reads the product row and the server's period into the session (AccountsOpened,
    // CurQiJian, SoftName, SoftVersion) and returns what the windows show. The workstation
    // number and company name come from the settings, not from here.
    StartupInfo LoadStartupInfo();

    // The goods' quantity over all warehouses; 0 without stock rows.
    Decimal TotalStock(const QString &goodsCode) const;

private:
    WarehouseRights depotRights() const;

    QSqlDatabase m_db;
    Session &m_session;
    QString m_cipherKey;
};
