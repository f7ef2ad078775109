/*
 * Sets up the till's data: the store and member connection names, and the bill's header and line
 * datasets with the rules that guard them. openBill must run before ADO_XSOutDepot_M or
 * ADO_XSOutDepot_D is used, since both dereference the datasets it creates. A new header row gets
 * the session's defaults and a fresh number. A line post runs the stock and below-cost checks and
 * then rounds the amount, and a stock figure handed in through expectStock serves at most one such
 * post. Header and line writes only go through while the bill still has isFlag=0, and a blocked
 * write cancels the edit and tells the cashier.
 */
#include "TFM_Data.h"

#include "AmountRounding.h"
#include "MemberConnection.h"
#include "SaleLineChecks.h"
#include "common/db/DocNumbering.h"
#include "common/db/SqlDialect.h"
#include "common/db/SqlDates.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QDate>

namespace {

// Written as FType on a new bill's header; the same billIsSale answer picks the number prefix, XS
// for a sale or XT for a return.
const QString SaleKind = QStringLiteral("POS销售");
const QString ReturnKind = QStringLiteral("POS退货");

} // namespace

TFM_Data::TFM_Data(Environment environment, TillSession &session, Settings &settings, QObject *parent)
    : QObject(parent)
    , m_env(std::move(environment))
    , m_session(session)
    , m_settings(settings)
{
}

TFM_Data::~TFM_Data()
{
    // The lines are released before the header because the lines hold the header as their master.
    // Both are built on the store connection, so they go before that connection is closed and
    // removed.
    m_lines.reset();
    m_header.reset();
    // The cached look-ups run on the store connection, so they are dropped before it is removed.
    m_statements.clear();
    // A name that was never registered is skipped, and database(name, false) fetches the handle
    // without opening it just to close it.
    for (const QString &name : {m_env.memberConnection, m_env.storeConnection}) {
        if (QSqlDatabase::contains(name)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
}

QSqlDatabase TFM_Data::ADOConn() const
{
    // false means the handle is never opened here, so before ConnectDatabase succeeds callers get
    // a closed connection.
    return QSqlDatabase::database(m_env.storeConnection, false);
}

QSqlDatabase TFM_Data::ADOConn_PS() const
{
    return QSqlDatabase::database(m_env.memberConnection, false);
}

TFM_Data::Connection TFM_Data::ConnectDatabase()
{
    const StoreConnection::Result result = StoreConnection::connectDatabase(m_env.storeConnection, m_env.programDir);
    return {result.ok, result.messages};
}

QString TFM_Data::ConnectChainServer(const QString &transferMode, const QString &networkState)
{
    // System.ini is read again on each call to get the key that goes into the member connection
    // request along with the store connection.
    SystemIni ini(m_env.programDir);
    ini.load();
    MemberConnection::Request request{ADOConn(), m_env.memberConnection, m_env.programDir, ini.cipherKey(),
                                      transferMode, networkState};
    // Only the network state of the result is passed back.
    return MemberConnection::connect(request).networkState;
}

// With the default billNumber the text reads exists(select 1 from XS_OutDepot_M h where h.DH=? and
// h.isFlag=0 plus the dialect's lock suffix), and the "?" is bound to the written line's DH.
QString TFM_Data::openBillCondition(const QSqlDatabase &db, const QString &billNumber)
{
    // On PostgreSQL the bill's row is locked for the statement, so a settlement that has claimed
    // the bill but not committed yet is waited for and then seen.
    return QStringLiteral("exists(select 1 from XS_OutDepot_M h where h.DH=%1 and h.isFlag=0%2)")
        .arg(billNumber, SqlDialect::of(db).rowLockSuffix());
}

void TFM_Data::billClosed(DataSet &rows)
{
    // Pending edits are dropped so the rows go back to what is stored before the cashier is told.
    if (rows.isEditing())
        rows.cancel();
    Prompt::instance().inform(BillClosedMessage);
}

void TFM_Data::openBill()
{
    // The old lines are released first because they point at the header that is about to be
    // replaced.
    m_lines.reset();
    m_header = std::make_unique<DataSet>(ADOConn());
    // The id=0 filter gives the header its columns with no bill loaded, as openBill promises empty
    // datasets.
    m_header->setSql(QStringLiteral("select * from XS_OutDepot_M where id=0"));
    m_header->setUpdateTable(QStringLiteral("XS_OutDepot_M"));
    m_header->afterInsert = [this](DataSet &header) { headerAfterInsert(header); };
    m_header->beforePost = [this](DataSet &header) { headerBeforePost(header); };
    // The row itself, so that PostgreSQL checks it again once a settlement holding it commits.
    m_header->setUpdateCondition({QStringLiteral("isFlag=0"), {}});
    m_header->writeStopped = &TFM_Data::billClosed;
    m_header->open();

    m_lines = std::make_unique<DataSet>(ADOConn());
    // Lines are read through the XS_OutDepot_DV view but posted to XS_OutDepot_D, the table named
    // below.
    m_lines->setSql(QStringLiteral("select * from XS_OutDepot_DV where DH=:DH order by id"));
    m_lines->setUpdateTable(QStringLiteral("XS_OutDepot_D"));
    // The line view adds the goods' and the bill's columns and shows the memo again as DPMemo.
    m_lines->setDerivedFrom({QStringLiteral("DH"), QStringLiteral("Fincode"), QStringLiteral("FMemo")});
    // The lines follow the header's DH, bound to :DH, so a new or changed header shows only its
    // own lines.
    m_lines->setMaster(m_header.get(), QStringLiteral("DH"), QStringLiteral("DH"));
    installLineRule(*m_lines);
    m_lines->open();
}

void TFM_Data::installLineRule(DataSet &lines)
{
    lines.beforePost = [this](DataSet &line) { lineBeforePost(line); };
    // The condition is built with the store connection's dialect and bound to the line's DH, and
    // it guards inserts as well as updates.
    const DataSet::WriteCondition billOpen{openBillCondition(ADOConn()), {QStringLiteral("DH")}};
    lines.setInsertCondition(billOpen);
    lines.setUpdateCondition(billOpen);
    lines.writeStopped = &TFM_Data::billClosed;
}

QString TFM_Data::setting(const QString &name) const
{
    return m_settings.text(name);
}

void TFM_Data::headerAfterInsert(DataSet &header)
{
    // The period, operator and shift come from the session, and the date is today's date on the
    // till's clock as SQL date text.
    header.setValue(QStringLiteral("QiJian"), m_session.CurQiJian);
    header.setValue(QStringLiteral("FDate"), SqlDates::dateText(QDate::currentDate()));
    header.setValue(QStringLiteral("FCZY"), m_session.CurOperName);
    header.setValue(QStringLiteral("FClientNo"), defaultClientNo());
    header.setValue(QStringLiteral("BCID"), m_session.CurBCID);
    // Only a header with no number gets one here; DocNumbering takes the prefix, the workstation
    // number and the period.
    if (header.text(QStringLiteral("DH")).trimmed().isEmpty()) {
        const bool sale = billIsSale();
        header.setValue(QStringLiteral("DH"),
                        DocNumbering::next(ADOConn(), QStringLiteral("XS_OutDepot_M"), QStringLiteral("DH"),
                                           sale ? QStringLiteral("XS") : QStringLiteral("XT"), m_session.CurPosID,
                                           m_session.CurQiJian));
        header.setValue(QStringLiteral("FType"), sale ? SaleKind : ReturnKind);
    }
    clearPoleDisplay();
}

void TFM_Data::headerBeforePost(DataSet &header)
{
    // XJ_JE is the cash handed over minus the change: 100 handed and 23.5 change store 76.5. If
    // either value is null, XJ_JE is cleared.
    const QVariant handed = header.value(QStringLiteral("SJXJ_JE"));
    const QVariant change = header.value(QStringLiteral("ZhaoLing"));
    if (handed.isNull() || change.isNull()) {
        header.setValue(QStringLiteral("XJ_JE"), QVariant());
        return;
    }
    header.setValue(QStringLiteral("XJ_JE"), (header.decimal(QStringLiteral("SJXJ_JE")) - header.decimal(QStringLiteral("ZhaoLing"))).toString());
}

// The stock answers for a line's goods and quantity: a line posted again with both as they were
// (a new price, a discount) was checked when they were entered.
bool TFM_Data::quantityWasChecked(const DataSet &line)
{
    // Only an edit that leaves both fields alone skips the stock check. An insert, or a change of
    // goods or quantity, is checked again, while the below-cost check runs on every post.
    return line.state() == DataSet::State::Edit && !line.isChanged(QStringLiteral("Fincode"))
        && !line.isChanged(QStringLiteral("FSL"));
}

QString TFM_Data::billWarehouse() const
{
    // Before openBill has run there is no header, so the workstation's own warehouse is used.
    return m_header ? m_header->text(QStringLiteral("FDepotNO")) : m_session.PosDepotNo;
}

void TFM_Data::expectStock(const QString &goodsCode, const QString &warehouse, const Decimal &stock)
{
    // A second call replaces an expectation that has not been used yet.
    m_expectedStock = ExpectedStock{goodsCode, warehouse, stock};
}

void TFM_Data::lineBeforePost(DataSet &line)
{
    SaleLineChecks::Line checked;
    checked.goodsCode = line.text(QStringLiteral("Fincode"));
    checked.categoryCode = line.text(QStringLiteral("FMemo"));
    checked.warehouse = billWarehouse();
    checked.quantity = line.decimal(QStringLiteral("FSL"));
    // The stock is taken only for a new line with the same goods and warehouse; otherwise
    // checked.stock is left unset.
    if (m_expectedStock && line.state() == DataSet::State::Insert && m_expectedStock->goodsCode == checked.goodsCode
        && m_expectedStock->warehouse == checked.warehouse)
        checked.stock = m_expectedStock->stock;
    // The expectation is cleared on every post, used or not, so it serves at most one.
    m_expectedStock.reset();
    // A null or empty FDJ leaves unitPrice unset.
    if (!line.value(QStringLiteral("FDJ")).isNull() && !line.text(QStringLiteral("FDJ")).isEmpty())
        checked.unitPrice = line.decimal(QStringLiteral("FDJ"));

    if (const auto refusal = quantityWasChecked(line)
            ? std::nullopt
            : SaleLineChecks::stockRefusal(m_statements, ADOConn(), setting(SaleLineChecks::NegativeStockSetting), checked)) {
        // A stock refusal cancels the line before telling the cashier, but a below-cost refusal
        // only aborts and keeps the edit for correction.
        line.cancel();
        Prompt::instance().inform(*refusal);
        throw AbortPost();
    }
    if (const auto refusal = SaleLineChecks::belowCostRefusal(m_statements, ADOConn(), setting(SaleLineChecks::BelowCostSetting), checked)) {
        Prompt::instance().warn(*refusal);
        throw AbortPost();
    }
    // FJE is rounded by the configured rule, and a null FJE is left as it is.
    const QString rule = setting(AmountRounding::SettingName);
    if (!line.value(QStringLiteral("FJE")).isNull())
        line.setValue(QStringLiteral("FJE"), AmountRounding::apply(rule, line.decimal(QStringLiteral("FJE"))).toString());
}
