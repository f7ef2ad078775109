/*
 * Thin forwarders over Lookups, serverNow and the Pinyin helpers, run on the held connection.
 * Where the code passes them, the operator's warehouse rights are parsed from the session on each
 * call. The session is held by reference, so LoadStartupInfo writes into the same Session the
 * login and main window read. WriteLog reads the operator fields the login fills. Server date and
 * time come from the database server through serverNow, not from the workstation clock.
 */
#include "TFM_Data.h"

#include "LocalAddress.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/text/Pinyin.h"
#include "common/text/StringCipher.h"

// The cipher key starts as the library's default and changes only through setCipherKey. It must be
// set before LoadStartupInfo, which reads the product row with m_cipherKey.
TFM_Data::TFM_Data(QSqlDatabase db, Session &session, QObject *parent)
    : QObject(parent)
    , m_db(std::move(db))
    , m_session(session)
    , m_cipherKey(QString::fromLatin1(text::DefaultCipherKey))
{
}

WarehouseRights TFM_Data::depotRights() const
{
    // Parsed again on every call, so a change to CurDepotRights shows at the next look-up with
    // nothing to refresh.
    return WarehouseRights::parse(m_session.CurDepotRights);
}

QString TFM_Data::ReadFieldValue(const QString &table, const QString &column, const Where &where) const
{
    return Lookups::readFieldValue(m_db, table, column, where);
}

QString TFM_Data::QueryFieldValue(const QString &table, const QString &column, const Where &where) const
{
    return Lookups::queryFieldValue(m_db, table, column, where);
}

QString TFM_Data::SumColumn(const QString &table, const QString &column, const Where &where) const
{
    return Lookups::sumColumn(m_db, table, column, where);
}

QStringList TFM_Data::ListColumn(const QString &table, const QString &column, bool ordered, const Where &where) const
{
    return Lookups::listColumn(m_db, table, column, ordered, where);
}

QStringList TFM_Data::ListKeyName(const QString &table, const QString &first, const Where &where,
                                  const QString &second) const
{
    return Lookups::listKeyName(m_db, table, first, where, second, depotRights(), true);
}

std::optional<TFM_Data::KeyedItems> TFM_Data::FillComboFromTable(const QString &table, const Where &where,
                                                                 const QString &keyColumn,
                                                                 const QString &itemColumn) const
{
    // Passes the warehouse rights and the same trailing flag as ListKeyName; FillGridPickList
    // below passes neither.
    return Lookups::comboItems(m_db, table, where, keyColumn, itemColumn, depotRights(), true);
}

std::optional<TFM_Data::KeyedItems> TFM_Data::FillGridPickList(const QString &table, const Where &where,
                                                               const QString &keyColumn,
                                                               const QString &itemColumn) const
{
    return Lookups::gridPickList(m_db, table, where, keyColumn, itemColumn);
}

QString TFM_Data::ServerDate() const
{
    // Only the date part of the server's current time, formatted by SqlDates.
    return SqlDates::dateText(serverNow(m_db).date());
}

QString TFM_Data::ServerDateTime() const
{
    return SqlDates::dateTimeText(serverNow(m_db));
}

QChar TFM_Data::PinyinInitial(const QByteArray &twoBytes)
{
    return text::PinyinInitial(twoBytes);
}

QString TFM_Data::PinyinInitials(const QString &text)
{
    return text::PinyinInitials(text);
}

void TFM_Data::WriteLog(const QString &text) const
{
    // The four placeholders are bound in order: operator number, operator name, the text, then
    // this workstation's IPv4 address.
    Sql::exec(m_db, QStringLiteral("insert into logmsg(FNo,FCZY,FMemo,IP) values(?,?,?,?)"),
              {m_session.CurOperNo, m_session.CurOperName, text, localIPv4Address()});
}

StartupInfo TFM_Data::LoadStartupInfo()
{
    const StartupInfo info = loadStartupInfo(m_db, m_cipherKey);
    // Every call overwrites these four session fields, so calling it again refreshes the open
    // state and period.
    m_session.AccountsOpened = info.accountsOpened;
    m_session.CurQiJian = info.period;
    m_session.SoftName = info.softName;
    m_session.SoftVersion = info.softVersion;
    return info;
}

Decimal TFM_Data::TotalStock(const QString &goodsCode) const
{
    // Sums FSL over every NowDepot row with this code, with no warehouse-rights filter. Goods in
    // warehouses the operator cannot see are counted too.
    return Lookups::sumDecimal(m_db, QStringLiteral("NowDepot"), QStringLiteral("FSL"),
                               {QStringLiteral("Fincode=?"), {goodsCode}});
}
