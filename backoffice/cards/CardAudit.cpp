#include "CardAudit.h"

#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/posting/DocumentClaim.h"
#include "common/posting/PostingRefused.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

namespace CardAudit {

void stopShortItems(const QStringList &items)
{
    throw Stop{QStringLiteral("审核失败！项目：“") + items.join(u',') + QStringLiteral("” 数量不足！"), true};
}

QVariant cardId(QSqlDatabase db, const QString &cardText)
{
    const QVariant byNumber = Sql::scalar(db, QStringLiteral("select id from ICCardMsg where CardNo=?"), {cardText});
    if (!byNumber.isNull() || cardText.isEmpty())
        return byNumber;
    return Sql::scalar(db, QStringLiteral("select id from ICCardMsg where CardNNo=?"), {cardText});
}

bool isAudited(QSqlDatabase db, const QString &headerTable, const QString &number)
{
    Sql::requireIdentifier(headerTable);
    return Sql::scalar(db, QStringLiteral("select isFlag from %1 where DH=?").arg(headerTable), {number}).toInt() == 1;
}

CardAuditResult runClaimed(QSqlDatabase db, const QString &headerTable, const QString &number,
                           const std::function<void()> &work)
{
    Prompt &prompt = Prompt::instance();
    try {
        TransactionGuard tx(db);
        if (!claimDocument(db, headerTable, number)) {
            tx.rollback();
            prompt.inform(AlreadyAudited);
            return CardAuditResult::Refused;
        }
        work();
        tx.commit();
    } catch (const Stop &stop) {
        if (!stop.message.isEmpty())
            prompt.inform(stop.message);
        if (!stop.insteadOfFailed)
            prompt.inform(Failed);
        return CardAuditResult::Failed;
    } catch (const PostingRefused &refusal) {
        prompt.inform(refusal.message());
        prompt.inform(Failed);
        return CardAuditResult::Failed;
    } catch (...) {
        ErrorGuard::reportCurrentExceptionAs(Failed);
        return CardAuditResult::Failed;
    }
    prompt.inform(Succeeded);
    return CardAuditResult::Audited;
}

} // namespace CardAudit
