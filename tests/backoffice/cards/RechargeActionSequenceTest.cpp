// Seeded clerk runs on the recharge and points pages (see CardSequenceFixture.h), while a second
// workstation audits, voids or deletes the same document and moves the same cards meanwhile.

#include <QScopeGuard>
#include "CardSequenceFixture.h"

#include "backoffice/cards/RechargeAudit.h"

namespace {

constexpr int Seeds = 2;
constexpr int StepsPerSeed = 100;

const QStringList Cards = {"8001", "8001", "A1", "8002", "2002", "1001", "C1"};
const QStringList RefusedCards = {"8003", "8004", "9999", ""};

QString typedNumber(ActionSequence::Rng &rng, const QString &sensible)
{
    return ActionSequence::chance(rng, 60) ? sensible : numberLikeText(rng);
}

class SingleRowActionSequence : public CardSequenceTest
{
protected:
    using CardSequenceTest::CardSequenceTest;

    QStringList usualCards() const override { return Cards; }
    QStringList otherCards() const override { return RefusedCards; }

    void amountAction(ActionSequence &sequence, const char *box, int weight)
    {
        action(sequence, QString::fromLatin1(box), weight, [this, box](Rng &rng) {
            const QString text = typedNumber(rng, plainNumberText(rng, 200));
            return QStringLiteral("'%1'").arg(text) + (typeInto(box, text) ? QString() : QStringLiteral(" (closed)"));
        });
    }

    // The audit, and on its success the amounts stored are those the page showed. A new document
    // takes its number as the audit saves it.
    QString auditShown(const QList<const char *> &boxes)
    {
        // The boxes as they stood when the audit said it succeeded.
        QMap<const char *, QString> shown;
        prompt.onInform = [&](const QString &text) {
            if (text != QStringLiteral("审核成功！"))
                return;
            for (const char *box : boxes)
                shown.insert(box, asNumber(control<QLineEdit>(box)->text()));
        };
        const auto forget = qScopeGuard([this] { prompt.onInform = nullptr; });
        click("AuditButton");
        const QString number = shownNumber();
        if (shown.isEmpty())
            return number;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QString kept = stored(headerTable(), it.key(), number);
            if (kept != it.value())
                throw std::runtime_error(
                    QStringLiteral("%1 showed %2 but %3 was audited").arg(QLatin1String(it.key()), it.value(), kept).toStdString());
        }
        return number;
    }
};

class RechargeActionSequence : public SingleRowActionSequence
{
protected:
    RechargeActionSequence()
        : SingleRowActionSequence(QStringLiteral("'会员卡储值'"), QStringLiteral("A_ICChuZhi"), CardLinesDocument::Recharge)
    {
    }

    void addPageActions(ActionSequence &sequence) override
    {
        amountAction(sequence, "FSS_JinE", 10);
        amountAction(sequence, "FCZ_JinE", 4); // taken only when the rule lets the clerk type it
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown({"FSS_JinE", "FCZ_JinE"}); });
    }

    void auditElsewhere(const QString &number) override { auditRecharge(m_other, otherContext(), number); }

    // Another recharge of the card.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("CZ");
        const QString amount = plainNumberText(rng, 150);
        Sql::exec(m_other, "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                           "values('201008',?,?,?,?,?,'后台储值','李四',0)",
                  {number, today(), card, amount, amount});
        auditRecharge(m_other, otherContext(), number);
    }
};

class PointsActionSequence : public SingleRowActionSequence
{
protected:
    PointsActionSequence()
        : SingleRowActionSequence(QStringLiteral("'积分增减单'"), QStringLiteral("A_ICJiFen"), CardLinesDocument::Points)
    {
    }

    void addPageActions(ActionSequence &sequence) override
    {
        amountAction(sequence, "FXF_JinE", 10);
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown({"FXF_JinE", "FJiFen"}); });
    }

    void auditElsewhere(const QString &number) override { auditPoints(m_other, otherContext(), number); }

    // Points taken off the card, more than it holds now and then: never below zero.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("JF");
        const QString points = QStringLiteral("-") + plainNumberText(rng, 20);
        Sql::exec(m_other, "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                           "values('201008',?,?,?,1,?,'消费积分','李四',0)",
                  {number, today(), card, points});
        auditPoints(m_other, otherContext(), number);
    }
};

TEST_P(RechargeActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27200, Seeds, ActionSequence::steps(StepsPerSeed));
}

TEST_P(PointsActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27300, Seeds, ActionSequence::steps(StepsPerSeed));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(RechargeActionSequence);
INSTANTIATE_DB_TEST_SUITE(PointsActionSequence);
