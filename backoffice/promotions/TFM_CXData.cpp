/*
 * Owns three datasets on one connection: the discount schemes, the special-price schemes, and the
 * lines of the current special price. The constructor gives both scheme sets the CuXiao table and
 * the PromotionRules hooks, and makes the lines a detail of the special prices joined on CXBH. A
 * search reopens a page's schemes and then the lines. Saves go through
 * MasterDataRules::postInTransaction, while special-price deletes and added lines run their own
 * SQL under a TransactionGuard and reopen the lines after the commit.
 */
#include "TFM_CXData.h"

#include "PromotionRules.h"

#include "backoffice/masterdata/MasterDataRules.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/Prompt.h"

TFM_CXData::TFM_CXData(QSqlDatabase db, std::function<PromotionContext()> context, QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_context(std::move(context))
    , m_discounts(new DataSet(db, this))
    , m_specials(new DataSet(db, this))
    , m_lines(new DataSet(db, this))
{
    // Both pages share one table and one set of hooks; only the page passed to attach tells them
    // apart.
    for (PromotionPage page : {PromotionPage::Discount, PromotionPage::SpecialPrice}) {
        DataSet &rows = schemes(page);
        rows.setUpdateTable(QStringLiteral("CuXiao"));
        PromotionRules::attach(rows, page, m_db, m_context);
    }
    m_lines->setUpdateTable(QStringLiteral("CuXiao_D"));
    PromotionRules::attachLines(*m_lines);
    m_lines->setSql(promotionLinesSql());
    // The lines follow the current special price by CXBH, and reopenLines also binds that
    // parameter itself.
    m_lines->setMaster(m_specials, QStringLiteral("CXBH"), QStringLiteral("CXBH"));
}

TFM_CXData::~TFM_CXData() = default;

DataSet &TFM_CXData::schemes(PromotionPage page) const
{
    return page == PromotionPage::SpecialPrice ? *m_specials : *m_discounts;
}

void TFM_CXData::search(const PromotionSearch &search)
{
    DataSet &rows = schemes(search.page);
    rows.close();
    // Today is taken from the server rather than the workstation, so every workstation counts a
    // scheme as over on the same day.
    promotionQuery(SqlDialect::of(m_db), search, serverNow(m_db).date()).applyTo(rows);
    rows.open();
    if (search.page == PromotionPage::SpecialPrice)
        reopenLines();
}

void TFM_CXData::reopenLines()
{
    m_lines->close();
    // With the specials closed the parameter is null, and "CXBH=:CXBH" then matches no line.
    m_lines->setParam(QStringLiteral("CXBH"), m_specials->isOpen() ? m_specials->value(QStringLiteral("CXBH")) : QVariant());
    m_lines->open();
}

bool TFM_CXData::saveScheme(PromotionPage page)
{
    DataSet &rows = schemes(page);
    // When the set is closed or has no row being edited, there is nothing to post, and that counts
    // as a success.
    if (!rows.isOpen() || !rows.isEditing())
        return true;
    // A number drawn for a save that failed was never written: the next try draws it again, so
    // the scheme cannot keep one that another workstation has taken meanwhile.
    const bool numbering = rows.text(QStringLiteral("CXBH")).trimmed().isEmpty();
    // Any exception is caught. The number is cleared only if it was blank before the post and the
    // row is still being edited, and the exception is then rethrown for the caller to report.
    try {
        return MasterDataRules::postInTransaction(rows);
    } catch (...) {
        if (numbering && rows.isEditing())
            rows.setValue(QStringLiteral("CXBH"), QVariant());
        throw;
    }
}

bool TFM_CXData::saveLine()
{
    if (!m_lines->isOpen())
        return true;
    return MasterDataRules::postInTransaction(*m_lines);
}

void TFM_CXData::deleteScheme(PromotionPage page)
{
    DataSet &rows = schemes(page);
    if (!rows.isOpen() || rows.isEmpty())
        return;
    // Discount schemes have no lines, so they are removed on their own without a transaction here.
    if (page == PromotionPage::Discount) {
        rows.remove();
        return;
    }
    // The lines and their scheme go together: a scheme whose delete fails keeps every line.
    const QString number = rows.text(QStringLiteral("CXBH"));
    {
        TransactionGuard tx(m_db);
        // A scheme without a number has no line deleted, because lines are inserted under the
        // scheme's number.
        if (!number.isEmpty())
            Sql::exec(m_db, QStringLiteral("delete from CuXiao_D where CXBH=?"), {number});
        // Returning here skips the commit and the reopening of the lines.
        if (!rows.remove())
            return;
        tx.commit();
    }
    reopenLines();
}

TFM_CXData::LineAdded TFM_CXData::addGoodsLine(const QString &goodsCode)
{
    // This is the number of the scheme shown. A closed or empty set, or a scheme that has no
    // number yet, gives NoScheme.
    const QString number = m_specials->isOpen() && !m_specials->isEmpty() ? m_specials->text(QStringLiteral("CXBH"))
                                                                          : QString();
    if (number.isEmpty())
        return LineAdded::NoScheme;
    // A line being edited is posted first, because the lines are reopened below. If that post is
    // refused, no line is added.
    if (!saveLine())
        return LineAdded::NoScheme;
    {
        TransactionGuard tx(m_db);
        // The duplicate test and the insert share one transaction. When the item is found, the
        // transaction is rolled back before the message is shown.
        const bool listed = Sql::scalar(m_db, QStringLiteral("select 1 from CuXiao_D where CXBH=? and Fincode=?"),
                                        {number, goodsCode})
                                .isValid();
        if (listed) {
            tx.rollback();
            Prompt::instance().inform(PromotionValues::GoodsListed);
            return LineAdded::AlreadyListed;
        }
        Sql::exec(m_db, QStringLiteral("insert into CuXiao_D(CXBH,Fincode,FXLFangShi) values(?,?,?)"),
                  {number, goodsCode, PromotionValues::Unlimited});
        tx.commit();
    }
    reopenLines();
    // Moves to the last line in id order.
    m_lines->last();
    return LineAdded::Added;
}

void TFM_CXData::deleteLine()
{
    if (!m_lines->isOpen() || m_lines->isEmpty())
        return;
    // A line that was inserted but never posted exists only in the dataset, so cancelling it is
    // the whole delete.
    if (m_lines->state() == DataSet::State::Insert) {
        m_lines->cancel();
        return;
    }
    // The id is read before cancel() discards any unsaved edits to the row. The row is then
    // deleted by id, and the lines are reopened.
    const QVariant id = m_lines->value(QStringLiteral("id"));
    m_lines->cancel();
    Sql::exec(m_db, QStringLiteral("delete from CuXiao_D where id=?"), {id});
    reopenLines();
}

QStringList TFM_CXData::targetList() const
{
    QStringList items{PromotionValues::AllClients, PromotionValues::AllMembers};
    // Card types follow the two fixed entries in FTypeNo order, each written as number, separator,
    // name.
    QSqlQuery types = Sql::exec(m_db, QStringLiteral("select FTypeNo,FTypeName from ICCardType order by FTypeNo"));
    while (types.next())
        items << types.value(0).toString() + PromotionValues::CardTypeSeparator + types.value(1).toString();
    return items;
}
