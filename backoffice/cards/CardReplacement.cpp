#include "CardReplacement.h"

#include "CardStatus.h"
#include "MemberCardRules.h"

#include "common/db/ConflictRetry.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/text/CardPassword.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <optional>

namespace CardReplacement {

namespace {

// The tables whose rows name a card in FCardNo, by its number or by its inner code as typed.
const char *const CardTables[] = {"ICChuZhi", "ICJiFen", "ICJiCi_N", "ICJiCi_M", "ICXiaoFei_M", "XS_OutDepot_M"};

// One rename of card values, old to new; the values of one batch change in one statement.
struct Rename
{
    QString from, to;
};
using Batch = QList<Rename>;

// The renames of the card's number and (when it is a value of its own) its inner code, in an
// order in which no row is renamed twice and no count balance meets another under the same value:
// when the new number is the old inner code, the inner code's rows move first; when the new inner
// code is the old number, the number's rows do. Values that trade places change in one statement.
QList<Batch> batchesOf(const Rename &number, const std::optional<Rename> &innerCode)
{
    const auto changes = [](const Rename &r) { return r.from != r.to; };
    if (!innerCode || !changes(*innerCode))
        return changes(number) ? QList<Batch>{{number}} : QList<Batch>{};
    if (!changes(number))
        return {{*innerCode}};
    const bool numberTakesInner = number.to == innerCode->from;
    const bool innerTakesNumber = innerCode->to == number.from;
    if (numberTakesInner && innerTakesNumber)
        return {{number, *innerCode}};
    if (numberTakesInner)
        return {{*innerCode}, {number}};
    return {{number}, {*innerCode}};
}

// A batch as SQL on one column: "<column>=case <column> when ? then ? ... end" and "<column> in (?, ...)",
// each with its values.
struct RenameSql
{
    QString set;
    QVariantList setParams;
    QString where;
    QVariantList whereParams;
};

RenameSql renameOf(const QString &column, const Batch &batch)
{
    RenameSql sql;
    QString cases;
    QStringList marks;
    for (const Rename &r : batch) {
        cases += QStringLiteral(" when ? then ?");
        sql.setParams << r.from << r.to;
        marks << QStringLiteral("?");
        sql.whereParams << r.from;
    }
    sql.set = QStringLiteral("%1=case %1%2 end").arg(column, cases);
    sql.where = QStringLiteral("%1 in (%2)").arg(column, marks.join(QLatin1Char(',')));
    return sql;
}

void moveHistory(QSqlDatabase db, const QList<Batch> &batches)
{
    for (const Batch &batch : batches) {
        // The ledger rows of the card's documents, found by the documents' numbers while these
        // still name the old values.
        const RenameSql ledger = renameOf(QStringLiteral("FClientNO"), batch);
        const RenameSql card = renameOf(QStringLiteral("FCardNo"), batch);
        QStringList documents;
        QVariantList params = ledger.setParams + ledger.whereParams;
        for (const char *table : {"ICChuZhi", "ICJiCi_M", "ICXiaoFei_M"}) {
            documents << QStringLiteral("select DH from %1 where %2").arg(QLatin1String(table), card.where);
            params += card.whereParams;
        }
        Sql::exec(db,
                  QStringLiteral("update ShouKuan set %1 where %2 and FDH in (%3)")
                      .arg(ledger.set, ledger.where, documents.join(QStringLiteral(" union "))),
                  params);
        for (const char *table : CardTables)
            Sql::exec(db, QStringLiteral("update %1 set %2 where %3").arg(QLatin1String(table), card.set, card.where),
                      card.setParams + card.whereParams);
    }
}

} // namespace

QString memoFor(const QString &oldNumber)
{
    return QStringLiteral("已换卡，原卡号为：") + oldNumber;
}

Outcome replace(QSqlDatabase db, const QVariant &cardId, const QString &typedPassword, const QString &newNumber,
                const QString &newInnerCode)
{
    Prompt &prompt = Prompt::instance();
    const std::optional<CardStatus::MemberCard> card = CardStatus::readCard(db, cardId);
    if (!card)
        return Outcome::NoCard;
    if (!CardPassword::matches(card->password, typedPassword)) {
        prompt.inform(CardStatus::WrongPassword);
        return Outcome::WrongPassword;
    }
    const QString number = newNumber.trimmed();
    const QString innerCode = newInnerCode.trimmed();
    if (number.isEmpty()) {
        prompt.inform(NumberEmpty);
        return Outcome::NumberEmpty;
    }
    if (innerCode.isEmpty()) {
        prompt.inform(InnerCodeEmpty);
        return Outcome::InnerCodeEmpty;
    }
    const QString refused = CardStatus::refusal(CardStatus::Action::Replace, card->status);
    if (!refused.isEmpty()) {
        prompt.inform(refused);
        return Outcome::Refused;
    }
    // The store refuses a value that would find two cards; this says so in words first.
    if (MemberCardRules::numbersTaken(db, number, innerCode, cardId)) {
        prompt.inform(MemberCardRules::NumberTakenMessage);
        return Outcome::NumberTaken;
    }
    // An inner code equal to the number is one value, kept under the number.
    const bool ownInnerCode = !card->innerCode.isEmpty() && card->innerCode != card->number;
    const QList<Batch> batches = batchesOf({card->number, number},
                                           ownInnerCode ? std::optional<Rename>(Rename{card->innerCode, innerCode})
                                                        : std::nullopt);
    bool replaced = false;
    try {
        ConflictRetry::run(db, [&] {
            replaced = false;
            TransactionGuard tx(db);
            moveHistory(db, batches);
            // Only the card the member was asked about: another workstation may have changed it.
            if (Sql::execAffected(db,
                                  QStringLiteral("update ICCardMsg set CardNo=?, CardNNo=?, FMemo=? "
                                                 "where id=? and CardNo=? and CardStat=?"),
                                  {number, innerCode, memoFor(card->number), cardId, card->number, card->status})
                != 1)
                return;
            tx.commit();
            replaced = true;
        });
    } catch (...) {
        ErrorGuard::reportCurrentExceptionAs(ConflictRetry::handlingConflict() ? ErrorGuard::BusyMessage : Failed);
        return Outcome::Failed;
    }
    if (!replaced) {
        prompt.inform(Failed);
        return Outcome::Failed;
    }
    prompt.inform(Succeeded);
    return Outcome::Replaced;
}

} // namespace CardReplacement
