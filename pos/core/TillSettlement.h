#pragma once

#include "CheckoutScreen.h"
#include "PaymentAmounts.h"
#include "PaymentTerms.h"
#include "common/pricing/MemberPoints.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The bill to settle as the payment dialog holds it.
struct SettlementRequest
{
    QString number;   // DH of the bill (XS_OutDepot_M)
    bool isReturn = false;
    PaymentAmounts amounts;
    QString memo;     // FMemo
    std::optional<AttachedCard> card;
};

// What the settlement takes from the till at the moment of use.
struct SettlementContext
{
    QString period;       // CurQiJian
    QString operatorName; // CurOperName
    bool refuseNegativeStock = true; // CG_FuKuCun
    PointsSettings points;
    // The stock journal's time; empty: the till's clock when the bill is settled.
    std::optional<QDateTime> journalTime;
    // The discount right and the tenders the operator and the settings allow (PaymentTerms::of);
    // the till gives them. Unset, for a settlement made by code on no operator's behalf, only the
    // rules of the amounts and the bill hold.
    std::optional<PaymentTerms> terms;
};

// Settles a till bill: in one transaction on the store connection it claims the bill, posts the
// stock of its stock lines, takes the count-card lines off the card, writes the bill's amounts and
// card, the stored-value and points movements and the receivable and tender rows. Before that it
// holds the amounts to the bill's rules again, whatever a window let through: tenders and the
// discount of the bill's sign, the discount within the receivable and allowed to the operator,
// only offered tenders, change out of the cash handed over, the count-card amount the sum of the
// count lines, and the card the one the bill names. The member card's
// balances change conditionally: in the same transaction when the member connection reaches the
// store's database, else on the member connection once every store row is written, given back
// should the store's commit fail. Nothing of a refused or failed bill stays.
class TillSettlement
{
public:
    enum class Result {
        Settled,
        TenderShort,      // less tendered than due: nothing changed
        TenderWrong,      // a tender or the amount due against the bill's sign, totals that are not
                          // those of the amounts, a tender not offered, or tenders other than cash
                          // beyond the amount due: nothing changed
        DiscountWrong,    // a discount against the bill's sign, beyond it, or without the right: nothing changed
        StoredValueShort, // the card does not cover the stored-value tender: nothing changed
        Failed,           // rolled back: the bill stays open
    };
    struct Outcome
    {
        Result result = Result::Failed;
        QStringList messages; // what the till says, in order, once the transaction has ended
    };

    static inline const QString SettledMessage = QStringLiteral("收款成功！");
    static inline const QString FailedMessage = QStringLiteral("审核失败！");
    static inline const QString TenderShortMessage = QStringLiteral("收款金额不能小于实收金额！");
    static inline const QString CardShortMessage = QStringLiteral("储值卡余额不足！");
    static inline const QString StoredValueShortMessage = QStringLiteral("储值余额不足！");
    static inline const QString AlreadySettledMessage = QStringLiteral("此单据已经审核！");
    static inline const QString DiscountWrongMessage = QStringLiteral("优惠金额有误！");
    static inline const QString NonCashOverDueMessage = QStringLiteral("现金以外的收款合计不能大于实收金额！");
    static inline const QString TenderNotOfferedMessage = QStringLiteral("此收款方式未启用！");
    static inline const QString CountAmountMessage = QStringLiteral("计次金额与计次品项不符！");
    static inline const QString CardWrongMessage = QStringLiteral("会员卡与单据不符！");
    static inline const QString MovementType = QStringLiteral("POS消费");

    TillSettlement(QSqlDatabase store, QSqlDatabase member, SettlementContext context);

    // Settles and says the outcome through the prompt service.
    Result settle(const SettlementRequest &request);
    // Settles and leaves the outcome's words to the caller.
    Outcome run(const SettlementRequest &request);

    // Whether the member connection reaches the store's own database (the till's local mode).
    static bool sameDatabase(const QSqlDatabase &store, const QSqlDatabase &member);

private:
    QSqlDatabase m_store;
    QSqlDatabase m_member;
    SettlementContext m_context;
};
