/*
 * Voids a card document after asking the clerk, deleting its header and, for count top-up and
 * consumption, its lines in one transaction. An audited document is refused before the question.
 * It is refused again inside the transaction when the open-only header delete removes nothing and
 * the header now reads as audited. Failures are reported and return false; true follows only the
 * commit.
 */
#include "CardDocumentVoid.h"

#include "CardAudit.h"

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace {

const QString AuditedCannotVoid = QStringLiteral("本单据已审核，不能作废！");

struct Tables
{
    QString header;
    QString lines;
};

// Recharge and points have no lines table, so the lines delete is skipped for them. An unknown
// kind yields empty table names.
Tables tablesOf(CardLinesDocument kind)
{
    switch (kind) {
    case CardLinesDocument::CountTopUp:
        return {QStringLiteral("ICJiCi_M"), QStringLiteral("ICJiCi_D")};
    case CardLinesDocument::Consumption:
        return {QStringLiteral("ICXiaoFei_M"), QStringLiteral("ICXiaoFei_D")};
    case CardLinesDocument::Recharge:
        return {QStringLiteral("ICChuZhi"), {}};
    case CardLinesDocument::Points:
        return {QStringLiteral("ICJiFen"), {}};
    }
    return {};
}

// Thrown only to leave the transaction without committing and tell the clerk the document was
// audited.
struct AuditedMeanwhile
{
};

} // namespace

bool voidCardDocument(QSqlDatabase db, CardLinesDocument kind, const QString &number)
{
    const Tables tables = tablesOf(kind);
    Prompt &prompt = Prompt::instance();
    if (CardAudit::isAudited(db, tables.header, number)) {
        prompt.inform(AuditedCannotVoid);
        return false;
    }
    if (!prompt.confirm(VoidQuestion))
        return false;
    try {
        TransactionGuard tx(db);
        // The header goes first and only while open, so an audit that got in between keeps it whole.
        const int headers = Sql::execAffected(db, QStringLiteral("delete from %1 where DH=? and isFlag=0").arg(tables.header),
                                              {number});
        // When nothing was deleted but the header is not audited, the lines are still deleted and
        // the void reports success.
        if (headers == 0 && CardAudit::isAudited(db, tables.header, number))
            throw AuditedMeanwhile{};
        if (!tables.lines.isEmpty())
            Sql::exec(db, QStringLiteral("delete from %1 where DH=?").arg(tables.lines), {number});
        tx.commit();
    } catch (const AuditedMeanwhile &) {
        prompt.inform(AuditedCannotVoid);
        return false;
    } catch (...) {
        ErrorGuard::reportCurrentExceptionAs(QStringLiteral("作废失败！"));
        return false;
    }
    return true;
}
