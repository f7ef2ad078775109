/*
 * Attaches checks and defaults to a member card DataSet through its insert and post hooks. An
 * insert stamps the status and today's date and raises the new-card flag. Each post then checks
 * the required fields, then that the card's numbers are not taken, then the password pair, and
 * only after those lowers the flag. When asked, a post that completes also marks the card's type
 * as in use. m_lastStored carries the last hash stored from one post to the next try.
 */
#include "MemberCardRules.h"

#include "common/text/CardPassword.h"
#include "CardRefusal.h"
#include "CardValues.h"

#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/posting/InUseMarks.h"

#include <QDate>

void MemberCardRules::attach(DataSet &cards, bool marksTypeInUse)
{
    // Runs on a new row only, so an edited card keeps its stored status and issue date.
    cards.afterInsert = [this](DataSet &card) {
        card.setValue(QStringLiteral("CardStat"), CardValues::On);
        card.setValue(QStringLiteral("KS_Date"), QDate::currentDate());
        m_newCard = true;
    };
    // The password step comes last, so dPass is replaced by a hash only after the other checks
    // have run.
    cards.beforePost = [this](DataSet &card) {
        if (card.text(QStringLiteral("CardNo")).isEmpty())
            refuseCardPost(QStringLiteral("会员编号不能为空！"));
        if (card.text(QStringLiteral("CardNNo")).isEmpty())
            refuseCardPost(QStringLiteral("卡内码不能为空！"));
        if (card.text(QStringLiteral("CardTypeNo")).isEmpty())
            refuseCardPost(QStringLiteral("卡类型不能为空！"));
        refuseTakenNumbers(card);
        checkAndStorePassword(card);
        m_newCard = false;
    };
    if (marksTypeInUse) {
        cards.afterPost = [this](DataSet &card) {
            markInUse(m_db, QStringLiteral("ICCardType"), QStringLiteral("FTypeNo"),
                      card.text(QStringLiteral("CardTypeNo")));
        };
    }
}

// A card is found by its number or its inner code, so neither may be another card's number or
// inner code. The store refuses such a save too; this says so in words.
void MemberCardRules::refuseTakenNumbers(const DataSet &card)
{
    if (numbersTaken(m_db, card.text(QStringLiteral("CardNo")), card.text(QStringLiteral("CardNNo")),
                     card.value(QStringLiteral("id"))))
        refuseCardPost(NumberTakenMessage);
}

// The number and the inner code are each looked for in both columns. So a number "1001" counts as
// taken when another card's CardNNo is "1001".
bool MemberCardRules::numbersTaken(QSqlDatabase db, const QString &number, const QString &innerCode, const QVariant &cardId)
{
    // A null id would make `id <> ?` unknown for every row and nothing would count; -1 is passed
    // instead, so every row is compared.
    return Sql::scalar(db,
                       QStringLiteral("select count(*) from ICCardMsg "
                                      "where (CardNo in (?, ?) or CardNNo in (?, ?)) and id <> ?"),
                       {number, innerCode, number, innerCode, cardId.isNull() ? QVariant(-1) : cardId})
               .toInt()
           > 0;
}

void MemberCardRules::checkAndStorePassword(DataSet &card)
{
    const QString password = card.text(QStringLiteral("dPass"));
    const QString confirmation = card.text(QStringLiteral("qPass"));
    // An empty confirmation means no new password was typed, and the stored one may be kept in two
    // cases.
    if (confirmation.isEmpty()) {
        // A hash made by a post that then failed to write is kept as it is on the next try.
        if (!password.isEmpty() && password == m_lastStored)
            return;
        if (card.state() == DataSet::State::Edit) {
            const QVariant id = card.value(QStringLiteral("id"));
            // dPass unchanged from the stored row means the user left it alone. Hashing it again
            // would hash a hash.
            if (password == Sql::scalar(m_db, QStringLiteral("select dPass from ICCardMsg where id=?"), {id}).toString())
                return;
        }
    }
    if (password != confirmation)
        refuseCardPost(QStringLiteral("操作密码和确认密码不一致！"));
    // Kept before the write so that a retry of a failed post sees its own hash at the check above.
    m_lastStored = CardPassword::storedForm(password);
    card.setValue(QStringLiteral("dPass"), m_lastStored);
    card.setValue(QStringLiteral("qPass"), QString());
}
