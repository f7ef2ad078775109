/*
 * Keeps one dataset for each kind of other voucher over its own table, plus a read-only client
 * dataset. The rules hooked into each dataset stamp a new row from the voucher context and, before
 * each post, hold a saved unaudited row and number a row that has none. openPeriod and openNumber
 * reopen a kind's dataset on a new query. save posts inside a transaction of its own and, when the
 * post is refused or throws, puts back the number the row had before the transaction.
 */
#include "OtherVoucherData.h"

#include "VoucherAudit.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/Lookups.h"
#include "common/db/ServerClock.h"
#include "common/db/ShownRows.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace {

const QString Number = QStringLiteral("DH");

} // namespace

OtherVoucherData::OtherVoucherData(QSqlDatabase db, VoucherContextSource context)
    : m_db(db)
    , m_context(std::move(context))
    , m_clients(std::make_unique<DataSet>(db))
{
    // Each kind's dataset is stored at index int(info.kind), so the two-slot array is filled only
    // because the list's kinds are Income and Expense, 0 and 1.
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        auto set = std::make_unique<DataSet>(db);
        set->setObjectName(info.dataset);
        Sql::requireIdentifier(info.table);
        set->setSql(QStringLiteral("select * from %1 order by id").arg(info.table));
        set->setUpdateTable(info.table);
        // The period and operator come from the context at the moment of the insert, the date from
        // the server's clock.
        set->afterInsert = [this](DataSet &voucher) {
            const VoucherContext c = this->context();
            voucher.setValue(QStringLiteral("QiJian"), c.period);
            voucher.setValue(QStringLiteral("FDate"), serverNow(m_db).date());
            voucher.setValue(QStringLiteral("FCZY"), c.operatorName);
        };
        // Capturing info by reference holds because it refers into the function-static list that
        // otherVoucherKinds returns, which outlives every dataset.
        set->beforePost = [this, &info](DataSet &voucher) { beforePost(voucher, info); };
        ShownRows::guard(*set, [] {
            Prompt::instance().inform(VoucherAudit::ChangedElsewhere);
            throw AbortPost();
        });
        m_vouchers[int(info.kind)] = std::move(set);
    }
    m_clients->setObjectName(QStringLiteral("ADO_ClientMsg"));
    m_clients->setReadOnly(true);
}

OtherVoucherData::~OtherVoucherData() = default;

// A saved voucher is written only while it is still open: the statement holds the row until the
// save ends, so no audit elsewhere slips in between. One being audited here was claimed already.
void OtherVoucherData::beforePost(DataSet &voucher, const OtherVoucherKindInfo &info)
{
    const QVariant id = voucher.value(QStringLiteral("id"));
    // Only a saved row not marked audited in memory is held here; the update matches one row only
    // while the stored row is still unaudited, and any other count stops the post with the reason
    // claimRefusal reads.
    if (!id.isNull() && !voucher.flag(QStringLiteral("isFlag"))) {
        const QString hold = QStringLiteral("update %1 set isFlag=0 where id=? and isFlag=0").arg(info.table);
        if (Sql::execAffected(m_db, hold, {id}) != 1) {
            Prompt::instance().inform(VoucherAudit::claimRefusal(m_db, info.table, id));
            throw AbortPost();
        }
    }
    // The number is taken inside the save's transaction, so a rollback gives it up along with the
    // row.
    if (voucher.text(Number).trimmed().isEmpty()) {
        const VoucherContext c = context();
        voucher.setValue(Number, DocNumbering::next(m_db, info.table, Number, info.prefix, c.posId, c.period));
    }
}

bool OtherVoucherData::rereadChangedElsewhere(OtherVoucherKind kind)
{
    return ShownRows::rereadIfChangedElsewhere(vouchers(kind));
}

void OtherVoucherData::openPeriod(OtherVoucherKind kind)
{
    const OtherVoucherKindInfo &info = otherVoucherKind(kind);
    DataSet &set = vouchers(kind);
    set.close();
    set.setSql(QStringLiteral("select * from %1 where QiJian = :QiJian order by id").arg(info.table));
    set.setParam(QStringLiteral("QiJian"), context().period);
    set.open();
    // The dataset ends on the period's newest voucher, the one with the highest id.
    set.last();
}

void OtherVoucherData::openNumber(OtherVoucherKind kind, const QString &number)
{
    const OtherVoucherKindInfo &info = otherVoucherKind(kind);
    DataSet &set = vouchers(kind);
    set.close();
    set.setSql(QStringLiteral("select * from %1 where DH = :DH order by id").arg(info.table));
    set.setParam(QStringLiteral("DH"), number.trimmed());
    set.open();
    set.first();
}

QStringList OtherVoucherData::types(OtherVoucherKind kind) const
{
    return Lookups::listColumn(m_db, QStringLiteral("FeiYongMsg"), QStringLiteral("Type_Name"), false,
                               {QStringLiteral("LB=?"), {otherVoucherKind(kind).typeCategory}});
}

DataSet &OtherVoucherData::openClient()
{
    const DataSet &set = ADO_QTShouRu();
    m_clients->close();
    m_clients->setSql(QStringLiteral("select * from ClientMsg where FNO = :FNO"));
    // Uses the client code of the income's current row, or an empty code when the dataset has no
    // current row.
    m_clients->setParam(QStringLiteral("FNO"), set.currentRow() >= 0 ? set.text(QStringLiteral("FClientNo")).trimmed() : QString());
    m_clients->open();
    return *m_clients;
}

bool OtherVoucherData::save(OtherVoucherKind kind)
{
    DataSet &set = vouchers(kind);
    // With nothing being entered there is nothing to write, and that counts as saved.
    if (!set.isEditing())
        return true;
    // Kept because beforePost may set a number during the post that the uncommitted transaction
    // then gives up.
    const QVariant numberBefore = set.value(Number);
    bool saved = false;
    try {
        TransactionGuard tx(m_db);
        saved = set.post();
        // A refused post leaves the transaction uncommitted.
        if (saved)
            tx.commit();
    } catch (...) {
        if (set.isEditing())
            set.setValue(Number, numberBefore);
        ErrorGuard::reportCurrentExceptionAs(QStringLiteral("保存失败！"));
        return false;
    }
    if (!saved && set.isEditing())
        set.setValue(Number, numberBefore); // the number went with the rollback
    // A refused post may come from a row changed elsewhere, which is read again here.
    if (!saved)
        rereadChangedElsewhere(kind);
    return saved;
}
