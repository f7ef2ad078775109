#include "DocumentEntry.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Decimal.h"
#include "common/ui/Prompt.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

[[noreturn]] void refuse(const QString &message)
{
    Prompt::instance().inform(message);
    throw AbortPost();
}

} // namespace

DocumentEntry::DocumentEntry(QSqlDatabase db, const DocumentKind &kind, std::function<DocumentContext()> context,
                             QObject *parent)
    : QObject(parent)
    , m_db(db)
    , m_kind(kind)
    , m_context(std::move(context))
    , m_header(new DataSet(db, this))
    , m_lines(new DataSet(db, this))
{
    m_header->setUpdateTable(m_kind.headerTable);
    m_lines->setUpdateTable(m_kind.linesTable);
    attachHeaderRules();
    attachLineRules();
}

DocumentEntry::~DocumentEntry() = default;

QString DocumentEntry::goodsCodeOf(const QString &goodsText)
{
    const qsizetype bracket = goodsText.indexOf(u'(');
    return (bracket < 0 ? goodsText : goodsText.left(bracket)).trimmed();
}

void DocumentEntry::attachHeaderRules()
{
    m_header->afterInsert = [this](DataSet &header) {
        const DocumentContext context = m_context();
        header.setValue(QStringLiteral("QiJian"), context.period);
        header.setValue(QStringLiteral("FDate"), serverNow(m_db).date());
        header.setValue(QStringLiteral("FCZY"), context.operatorName);
    };
    m_header->beforePost = [this](DataSet &header) {
        const bool numbering = header.text(QStringLiteral("DH")).trimmed().isEmpty();
        const bool stampKind = m_kind.typeTiming == HeaderRuleTiming::EverySave || numbering;
        if (numbering) {
            const DocumentContext context = m_context();
            header.setValue(QStringLiteral("DH"), DocNumbering::next(m_db, m_kind.headerTable, QStringLiteral("DH"),
                                                                     m_kind.prefixFor(m_return), context.posId,
                                                                     context.period));
        }
        if (stampKind && !m_kind.typeText.isEmpty())
            header.setValue(QStringLiteral("FType"), m_kind.typeFor(m_return));
        for (const RequiredField &field : m_kind.required) {
            if (header.text(field.column).trimmed().isEmpty())
                refuse(field.message);
        }
    };
}

void DocumentEntry::attachLineRules()
{
    // The first line saves the header, which so gets its number.
    m_lines->beforeInsert = [this](DataSet &) {
        if (!saveHeader())
            throw AbortPost();
    };
    m_lines->beforePost = [this](DataSet &line) {
        const QString code = line.text(QStringLiteral("Fincode")).trimmed();
        if (code.isEmpty())
            refuse(QStringLiteral("编号不能为空！"));
        if (!Sql::scalar(m_db, QStringLiteral("select 1 from Goods where FIncode=?"), {code}).isValid())
            refuse(QStringLiteral("商品“") + code + QStringLiteral("”不存在！"));
        const Decimal quantity = line.decimal(QStringLiteral("FSL"));
        // A quantity the column keeps as 0 would leave an amount without goods. A price
        // adjustment's quantity is the stock, which may be nothing.
        if (m_kind.page != DocPage::PriceAdjustment && !line.value(QStringLiteral("FSL")).isNull()
            && quantity.rounded(Decimal::AmountPlaces).isZero())
            refuse(QuantityTooSmall);
        if (m_kind.page == DocPage::PriceAdjustment) {
            const Decimal change = line.decimal(QStringLiteral("FXDJ")) - line.decimal(QStringLiteral("FYDJ"));
            line.setValue(QStringLiteral("FJE"), Decimal::amountOf(quantity, change).toString());
            return;
        }
        const Decimal product = Decimal::amountOf(quantity, line.decimal(QStringLiteral("FDJ")));
        const bool printed = m_printedAmount && (*m_printedAmount - product).abs() < Decimal::fromUnits(Decimal::One / 100);
        line.setValue(QStringLiteral("FJE"), (printed ? *m_printedAmount : product).toString());
        if (m_kind.page == DocPage::DirectShip)
            line.setValue(QStringLiteral("FCBJE"), Decimal::amountOf(quantity, line.decimal(QStringLiteral("FJJ"))).toString());
    };
}

void DocumentEntry::openHeader(const QString &sql, const QVariant &number)
{
    m_header->close();
    m_header->setSql(sql);
    m_header->setParam(QStringLiteral("DH"), number);
    m_header->open();
    rememberStored();
    reloadLines();
}

// The stored header row as this page last read or wrote it, but for its audit mark (the audit's
// claim sets it before it compares).
QVariantList DocumentEntry::storedHeader() const
{
    QVariantList values;
    const QString dh = number();
    if (dh.isEmpty())
        return values;
    QSqlQuery row = Sql::exec(m_db, QStringLiteral("select * from %1 where DH=?").arg(m_kind.headerTable), {dh});
    if (!row.next())
        return values;
    const QSqlRecord record = row.record();
    for (int i = 0; i < record.count(); ++i) {
        if (record.fieldName(i).compare(QStringLiteral("isFlag"), Qt::CaseInsensitive) != 0)
            values << row.value(i);
    }
    return values;
}

void DocumentEntry::rememberStored()
{
    m_stored = storedHeader();
}

bool DocumentEntry::storedAsRead() const
{
    return storedHeader() == m_stored;
}

void DocumentEntry::reloadLines()
{
    m_lines->close();
    m_lines->setSql(QStringLiteral("select * from %1 where DH=:DH order by id").arg(m_kind.lineView));
    m_lines->setParam(QStringLiteral("DH"), number());
    m_lines->open();
    m_lines->last();
    emit documentChanged();
}

void DocumentEntry::reset()
{
    m_createdNumber.clear();
    m_typed.clear();
    openHeader(QStringLiteral("select * from %1 where id=0").arg(m_kind.headerTable), QString());
}

void DocumentEntry::startNew()
{
    if (m_readOnly)
        return;
    m_createdNumber.clear();
    reset();
    m_header->append();
    emit newStarted();
    emit documentChanged();
}

bool DocumentEntry::load(const QString &number)
{
    // The document made here and read again (after an audit, say) is still the one made here.
    if (number != m_createdNumber)
        m_createdNumber.clear();
    // What the clerk typed stays theirs while the same document is read again (after a failed
    // audit, say).
    if (number != this->number())
        m_typed.clear();
    openHeader(QStringLiteral("select * from %1 where DH=:DH").arg(m_kind.headerTable), number);
    return !m_header->isEmpty();
}

QString DocumentEntry::number() const
{
    return m_header->isOpen() && m_header->currentRow() >= 0 ? m_header->text(QStringLiteral("DH")).trimmed() : QString();
}

bool DocumentEntry::isAudited() const
{
    return m_header->isOpen() && m_header->currentRow() >= 0 && m_header->flag(QStringLiteral("isFlag"));
}

bool DocumentEntry::hasLines() const
{
    return m_lines->isOpen() && !m_lines->isEmpty();
}

bool DocumentEntry::hasDocument() const
{
    return m_header->isOpen() && m_header->currentRow() >= 0;
}

bool DocumentEntry::createdHere() const
{
    return !m_createdNumber.isEmpty() && m_createdNumber == number();
}

bool DocumentEntry::saveHeader()
{
    if (!m_header->isEditing())
        return true;
    const bool numbering = number().isEmpty();
    bool changedElsewhere = false;
    {
        TransactionGuard tx(m_db);
        // A stored header is written back only while it is open: edits to a document audited or
        // voided elsewhere meanwhile must not reach it. Nor may they mix with what another
        // workstation stored in it since this page read it.
        const bool open = numbering || lockOpenDocument();
        changedElsewhere = open && !numbering && !storedAsRead();
        if (open && !changedElsewhere) {
            if (!m_header->post()) {
                // A refused first save gives its number back with the rolled-back numbering: the
                // document is still new, not one stored under that number.
                if (numbering)
                    m_header->setValue(QStringLiteral("DH"), QVariant());
                return false;
            }
            rememberStored();
            tx.commit();
            if (numbering)
                m_createdNumber = number();
            return true;
        }
    }
    documentClosedElsewhere(changedElsewhere ? ChangedElsewhere : QStringLiteral("此单据已经审核！"));
    return false;
}

bool DocumentEntry::appendLine(const LineInput &input, const std::optional<Decimal> &printedAmount)
{
    if (m_readOnly || isAudited())
        return false;
    const QString code = goodsCodeOf(input.goodsText);
    if (code.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("编号不能为空！"));
        return false;
    }
    if (!hasDocument())
        startNew();
    if (!m_lines->append())
        return false;
    m_lines->setValue(QStringLiteral("DH"), number());
    m_lines->setValue(QStringLiteral("Fincode"), code);
    for (auto it = input.values.cbegin(); it != input.values.cend(); ++it)
        m_lines->setValue(it.key(), it.value());
    m_printedAmount = printedAmount;
    const LineWrite written = postLine();
    m_printedAmount.reset();
    if (written != LineWrite::Written)
        return false;
    reloadLines();
    keepTotals();
    return true;
}

// The totals the page took again from lines just written are stored with them, so the stored
// document adds up and holds no edit of the page's own that a question would be about.
void DocumentEntry::keepTotals()
{
    if (m_header->state() == DataSet::State::Edit)
        saveHeader();
}

// The line being entered, stored in a transaction of its own; a refused line is dropped.
DocumentEntry::LineWrite DocumentEntry::postLine()
{
    bool stillOpen = true;
    {
        TransactionGuard tx(m_db);
        stillOpen = lockOpenDocument();
        if (stillOpen && m_lines->post()) {
            tx.commit();
            return LineWrite::Written;
        }
    }
    m_lines->cancel();
    if (stillOpen)
        return LineWrite::Refused;
    documentClosedElsewhere();
    return LineWrite::ClosedElsewhere;
}

// Lines are written only while their header is there and not audited. The header row stays
// locked to the end of the caller's transaction, so an audit on another workstation waits for
// the write or the write sees the audit.
bool DocumentEntry::lockOpenDocument()
{
    const QString dh = number();
    if (dh.isEmpty())
        return false;
    return Sql::scalar(m_db,
                       QStringLiteral("select id from %1 where DH=? and isFlag=0").arg(m_kind.headerTable)
                           + SqlDialect::of(m_db).rowLockSuffix(),
                       {dh})
        .isValid();
}

void DocumentEntry::documentClosedElsewhere(const QString &auditedMessage)
{
    const QString dh = number();
    if (m_header->isEditing())
        m_header->cancel();
    if (load(dh)) {
        Prompt::instance().inform(auditedMessage);
    } else {
        Prompt::instance().inform(DocumentGone);
        reset();
    }
}

bool DocumentEntry::deleteCurrentLine()
{
    if (m_readOnly || !hasLines() || m_lines->currentRow() < 0)
        return false;
    if (isAudited()) {
        Prompt::instance().inform(QStringLiteral("单据已审核，不能删除！"));
        return false;
    }
    bool deleted = false;
    {
        TransactionGuard tx(m_db);
        if (lockOpenDocument()) {
            Sql::exec(m_db, QStringLiteral("delete from %1 where id=?").arg(m_kind.linesTable),
                      {m_lines->value(QStringLiteral("id"))});
            tx.commit();
            deleted = true;
        }
    }
    if (!deleted) {
        documentClosedElsewhere(QStringLiteral("单据已审核，不能删除！"));
        return false;
    }
    reloadLines();
    keepTotals();
    return true;
}

DocumentEntry::VoidResult DocumentEntry::voidDocument()
{
    if (m_readOnly)
        return VoidResult::Refused;
    if (isAudited())
        return VoidResult::Audited;
    if (m_header->state() == DataSet::State::Insert) {
        m_header->cancel();
        reloadLines();
        return VoidResult::Voided;
    }
    if (!hasDocument())
        return VoidResult::Voided;
    {
        TransactionGuard tx(m_db);
        const int headers = Sql::execAffected(
            m_db, QStringLiteral("delete from %1 where DH=? and isFlag=0").arg(m_kind.headerTable), {number()});
        if (headers == 0) {
            tx.rollback();
            const bool audited = load(number());
            if (!audited)
                reset();
            return audited ? VoidResult::Audited : VoidResult::Gone; // by another workstation
        }
        Sql::exec(m_db, QStringLiteral("delete from %1 where DH=?").arg(m_kind.linesTable), {number()});
        tx.commit();
    }
    m_createdNumber.clear();
    reset();
    return VoidResult::Voided;
}

DocumentEntry::CloseNeed DocumentEntry::closeNeed() const
{
    if (m_readOnly || isAudited() || !m_header->isOpen())
        return CloseNeed::Nothing;
    if (m_kind.page == DocPage::Purchase && !hasLines())
        return hasDocument() ? CloseNeed::DeleteSilently : CloseNeed::Nothing;
    return CloseNeed::Ask;
}

bool DocumentEntry::closeSaving()
{
    if (m_lines->isEditing()) {
        switch (postLine()) {
        case LineWrite::Refused:
            return false;
        case LineWrite::ClosedElsewhere:
            return true; // nothing of it is left to keep
        case LineWrite::Written:
            break;
        }
    }
    if (!saveHeader())
        return false;
    m_createdNumber.clear(); // kept on purpose: a later Cancel must not delete it
    return true;
}

// Unsaved edits go. The document itself is deleted only when this opening of the window made
// it: a saved document shown from the finder or a report is never deleted by closing.
void DocumentEntry::closeDiscarding()
{
    if (m_lines->isEditing())
        m_lines->cancel();
    if (m_header->state() == DataSet::State::Insert) {
        m_header->cancel();
    } else if (m_header->isEditing()) {
        m_header->cancel();
    }
    if (createdHere())
        deleteDocument();
    m_createdNumber.clear();
}

// The header goes first and only while it is not audited; the lines follow only when it went,
// so a document another workstation audited meanwhile keeps every line.
void DocumentEntry::deleteDocument()
{
    {
        TransactionGuard tx(m_db);
        const int headers = Sql::execAffected(
            m_db, QStringLiteral("delete from %1 where DH=? and isFlag=0").arg(m_kind.headerTable), {number()});
        if (headers > 0)
            Sql::exec(m_db, QStringLiteral("delete from %1 where DH=?").arg(m_kind.linesTable), {number()});
        tx.commit();
    }
    reset();
}

Decimal DocumentEntry::lineTotal(const QString &column)
{
    return m_lines->isOpen() ? m_lines->sum(column) : Decimal();
}

bool DocumentEntry::totalsBehindLines(const Decimal &due, const QString &column)
{
    return m_header->state() == DataSet::State::Insert || due != lineTotal(column);
}

void DocumentEntry::noteTyped(const QString &column)
{
    if (hasDocument())
        m_typed.insert(column);
}

bool DocumentEntry::hasUnsavedTyping() const
{
    if (m_header->state() != DataSet::State::Edit)
        return false;
    for (const QString &column : m_typed) {
        if (m_header->isChanged(column))
            return true;
    }
    return false;
}

void DocumentEntry::dropUnsavedEdits()
{
    if (m_lines->isEditing())
        m_lines->cancel();
    if (m_header->isEditing())
        m_header->cancel();
}
