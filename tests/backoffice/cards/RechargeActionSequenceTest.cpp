// Seeded clerk runs on the recharge and points pages (see CardSequenceFixture.h), while a second
// workstation audits, voids, deletes or changes the same document and moves the same cards
// meanwhile; under each recharge rule, money in equals money credited.

#include "CardSequenceFixture.h"

#include "backoffice/cards/RechargeAudit.h"
#include "backoffice/cards/RechargeRules.h"

namespace {

// Each seed's run takes this many steps, passed through ActionSequence::steps in every TEST_P
// below.
constexpr int StepsPerSeed = 100;

// 8001 is listed twice, so any uniform draw over this list picks it twice as often as each other
// entry.
const QStringList Cards = {"8001", "8001", "A1", "8002", "2002", "1001", "C1"};
// Handed to the fixture as otherCards(), apart from the usual ones; the list includes the empty
// number.
const QStringList RefusedCards = {"8003", "8004", "9999", ""};

// Returns the given sensible text in 60 of 100 draws and whatever numberLikeText produces
// otherwise.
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

    // The amount of a new document, mostly.
    QString fillAmount(Rng &rng, const char *box)
    {
        // One time in five the box is left alone and the empty description tells the caller
        // nothing was filled.
        if (!ActionSequence::chance(rng, 80))
            return {};
        const QString text = plainNumberText(rng, 200);
        // The description names the box and text, e.g. FSS_JinE '120'; a refused typeInto also
        // gives the empty string, the same as not typing.
        return typeInto(box, text) ? QStringLiteral("%1 '%2'").arg(QLatin1String(box), text) : QString();
    }

    // Registers a weighted step that types into box and appends " (closed)" when typeInto refuses.
    // changes lists the boxes the step may alter, so typing the received amount also lists the
    // credit box.
    void amountAction(ActionSequence &sequence, const char *box, int weight, const QStringList &changes)
    {
        action(sequence, QString::fromLatin1(box), weight, [this, box](Rng &rng) {
            const QString text = typedNumber(rng, plainNumberText(rng, 200));
            return QStringLiteral("'%1'").arg(text) + (typeInto(box, text) ? QString() : QStringLiteral(" (closed)"));
        }, {false, changes});
    }
};

// The recharge page under one recharge rule, stored as the settings window stores it (by its place
// in 手动录入, 等值储值, 自动计算), with the factor 1.1.
class RechargeActionSequence : public SingleRowActionSequence
{
protected:
    // Defaults to stored place "1", the second of the three rules listed above, and the subclasses
    // below pass "2" and "0". Only the pointer is kept, so rule must outlive the fixture, as a
    // string literal does.
    explicit RechargeActionSequence(const char *rule = "1")
        : SingleRowActionSequence(QStringLiteral("'会员卡储值'"), QStringLiteral("A_ICChuZhi"), CardLinesDocument::Recharge)
        , m_storedRule(rule)
    {
    }

    void seedStore() override
    {
        SingleRowActionSequence::seedStore();
        // Written after the base seeding, so these two settings are in the store before any run
        // reads rule().
        setting("CZ_GuiZe", m_storedRule);
        setting("CZ_GongShi", "1.1");
    }

    RechargeSettings rule() const
    {
        // Built from the stored settings at each call, not from m_storedRule, so every helper and
        // check follows what the store holds now.
        const Settings &s = backOffice->settings();
        return {s.text(QStringLiteral("CZ_GuiZe")), s.text(QStringLiteral("CZ_GongShi"))};
    }
    // The credit the rule gives for an amount received; what the clerk would type by hand otherwise.
    Decimal creditFor(const Decimal &received) const
    {
        const AmountRuleResult r = rechargeCredit(received, rule());
        // A credit set by the rule is rounded to amount places, e.g. factor 1.1 turns 100 into
        // 110.00; when the rule sets nothing, e.g. manual entry, 37 received gives 47.
        return r.outcome == AmountRuleResult::Outcome::Set ? r.value.rounded(Decimal::AmountPlaces) : received + Decimal(10);
    }

    QList<ShownField> shownFields() const override
    {
        // The credit entry's third value follows creditTyped(): true under manual entry or an
        // empty rule. The other entries are fixed at true.
        return {{"FCardNo", "FCardNo", true}, {"FSS_JinE", "FSS_JinE", true}, {"FCZ_JinE", "FCZ_JinE", rule().creditTyped()},
                {"FMemo", "FMemo", true}};
    }

    QString fillNewDocument(Rng &rng) override
    {
        QString done = fillAmount(rng, "FSS_JinE");
        // The credit is filled only when the received amount was typed and the rule lets the clerk
        // type the credit; the two descriptions are joined by a space.
        if (rule().creditTyped() && !done.isEmpty())
            done += u' ' + fillAmount(rng, "FCZ_JinE");
        return done;
    }

    void addPageActions(ActionSequence &sequence) override
    {
        amountAction(sequence, "FSS_JinE", 10, {QStringLiteral("FSS_JinE"), QStringLiteral("FCZ_JinE")});
        amountAction(sequence, "FCZ_JinE", 4, {QStringLiteral("FCZ_JinE")}); // taken only when the rule lets the clerk type it
        // The step's description is whatever auditShown returns.
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    void addPageChecks(ActionSequence &sequence, StoreInvariants &store) override
    {
        StoreInvariants::CardDocumentRules rules;
        // Under manual entry no credit rule is set, so the check accepts any typed credit.
        // Otherwise it recomputes the credit from the received amount, rounded to amount places,
        // and gives nullopt when the rule sets no value.
        if (!rule().creditTyped()) {
            rules.credit = [this](const std::optional<Decimal> &received) -> std::optional<Decimal> {
                const AmountRuleResult r = rechargeCredit(received, rule());
                if (r.outcome != AmountRuleResult::Outcome::Set)
                    return std::nullopt;
                return r.value.rounded(Decimal::AmountPlaces);
            };
        }
        // store is captured by reference, so it must outlive every run of this check; rules is
        // copied in.
        sequence.addCheck(QStringLiteral("money in equals money credited"),
                          [&store, rules] { return store.cardCreditsFollowTheirRules(rules); });
    }

    // Audits on the other connection with an empty Shown and the rule as stored now.
    void auditElsewhere(const QString &number) override { auditRecharge(m_other, otherContext(), number, {}, rule()); }

    // Another recharge of the card.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("CZ");
        // The dereference requires plainNumberText to give text that Decimal::parse accepts.
        const Decimal received = *Decimal::parse(plainNumberText(rng, 150));
        // Written straight to the table unaudited (isFlag 0), with a credit from creditFor so it
        // agrees with the rule, then audited at once.
        Sql::exec(m_other, "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                           "values('201008',?,?,?,?,?,'后台储值','李四',0)",
                  {number, today(), card, creditFor(received).toString(), received.toString()});
        auditRecharge(m_other, otherContext(), number, {}, rule());
    }

    // Another workstation takes other money for the recharge, or another card.
    QString changeElsewhere(Rng &rng, const QString &number) override
    {
        // Half the time the base class makes its own change. Otherwise received and credit are
        // rewritten together so the stored pair still agrees with the rule.
        if (ActionSequence::chance(rng, 50))
            return SingleRowActionSequence::changeElsewhere(rng, number);
        // Adding 1 raises the drawn amount, e.g. 0 becomes 1.
        const Decimal received = *Decimal::parse(plainNumberText(rng, 1000)) + Decimal(1);
        changeStored(number, {{QStringLiteral("FSS_JinE"), received.toString()},
                              {QStringLiteral("FCZ_JinE"), creditFor(received).toString()}});
        return QStringLiteral("received %1").arg(received.toString());
    }

private:
    // Written once as CZ_GuiZe by seedStore; rule() reads the setting back instead of this field.
    const char *m_storedRule;
};

// Stored place "2", the computed rule, so each credit is received times 1.1.
class ComputedRechargeActionSequence : public RechargeActionSequence
{
protected:
    ComputedRechargeActionSequence()
        : RechargeActionSequence("2")
    {
    }
};

// Stored place "0", manual entry: the credit box is typable and the credit check is left out.
class TypedRechargeActionSequence : public RechargeActionSequence
{
protected:
    TypedRechargeActionSequence()
        : RechargeActionSequence("0")
    {
    }
};

// Points at 0.1 a unit of money, truncated toward zero.
class PointsActionSequence : public SingleRowActionSequence
{
protected:
    PointsActionSequence()
        : SingleRowActionSequence(QStringLiteral("'积分增减单'"), QStringLiteral("A_ICJiFen"), CardLinesDocument::Points)
    {
    }

    void seedStore() override
    {
        // JF_GuiZe is not written here, so rule() gets whatever the seeded store holds for it.
        SingleRowActionSequence::seedStore();
        setting("JF_GongShi", "0.1");
        setting("JF_FangShi", "0"); // 取整
    }

    PointsDocumentSettings rule() const
    {
        const Settings &s = backOffice->settings();
        return {s.text(QStringLiteral("JF_GuiZe")), s.text(QStringLiteral("JF_GongShi")), s.text(QStringLiteral("JF_FangShi"))};
    }
    // Gives nullopt when documentPoints sets no value. Under a computing rule with factor 0.1 and
    // truncation, 99.90 yields 9.
    std::optional<Decimal> pointsFor(const std::optional<Decimal> &consumption) const
    {
        const AmountRuleResult r = documentPoints(consumption, rule());
        if (r.outcome != AmountRuleResult::Outcome::Set)
            return std::nullopt;
        return r.value;
    }

    QList<ShownField> shownFields() const override
    {
        // FJiFen gets false, as the recharge credit entry does when the rule computes the credit.
        return {{"FCardNo", "FCardNo", true}, {"FXF_JinE", "FXF_JinE", true}, {"FJiFen", "FJiFen", false}, {"FMemo", "FMemo", true}};
    }

    QString fillNewDocument(Rng &rng) override { return fillAmount(rng, "FXF_JinE"); }

    void addPageActions(ActionSequence &sequence) override
    {
        // Typing the consumption lists the points box among the changes, since points follow from
        // it.
        amountAction(sequence, "FXF_JinE", 10, {QStringLiteral("FXF_JinE"), QStringLiteral("FJiFen")});
        // Points taken off: a negative consumption.
        action(sequence, QStringLiteral("FXF_JinE lowered"), 3, [this](Rng &rng) {
            const QString text = QStringLiteral("-") + plainNumberText(rng, 100);
            return QStringLiteral("'%1'").arg(text) + (typeInto("FXF_JinE", text) ? QString() : QStringLiteral(" (closed)"));
        }, {false, {QStringLiteral("FXF_JinE"), QStringLiteral("FJiFen")}});
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    void addPageChecks(ActionSequence &sequence, StoreInvariants &store) override
    {
        StoreInvariants::CardDocumentRules rules;
        // Unlike the recharge page, the points rule is always checked; pointsFor reads the rule at
        // each call.
        rules.points = [this](const std::optional<Decimal> &consumption) { return pointsFor(consumption); };
        sequence.addCheck(QStringLiteral("points follow their rule"),
                          [&store, rules] { return store.cardCreditsFollowTheirRules(rules); });
    }

    void auditElsewhere(const QString &number) override { auditPoints(m_other, otherContext(), number); }

    // Points taken off the card, more than it holds now and then: never below zero.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("JF");
        // The drawn amount is negated, e.g. 85 becomes -85, which at 0.1 truncated gives -8
        // points; when pointsFor gives nothing, FJiFen is written as NULL.
        const Decimal consumption = -*Decimal::parse(plainNumberText(rng, 200));
        const std::optional<Decimal> points = pointsFor(consumption);
        Sql::exec(m_other, "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                           "values('201008',?,?,?,?,?,'消费积分','李四',0)",
                  {number, today(), card, consumption.toString(), points ? QVariant(points->toString()) : QVariant()});
        auditPoints(m_other, otherContext(), number);
    }

    QString changeElsewhere(Rng &rng, const QString &number) override
    {
        if (ActionSequence::chance(rng, 50))
            return SingleRowActionSequence::changeElsewhere(rng, number);
        // Adds 10 to the drawn consumption and stores the rule's points, or 0 when it sets none;
        // e.g. 5 becomes 15 and 1 point.
        const Decimal consumption = *Decimal::parse(plainNumberText(rng, 1000)) + Decimal(10);
        changeStored(number, {{QStringLiteral("FXF_JinE"), consumption.toString()},
                              {QStringLiteral("FJiFen"), pointsFor(consumption).value_or(Decimal()).toString()}});
        return QStringLiteral("consumption %1").arg(consumption.toString());
    }
};

// The default stored place "1" makes every credit in these runs equal the money received.
TEST_P(RechargeActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27200, 2, ActionSequence::steps(StepsPerSeed));
}

TEST_P(ComputedRechargeActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27210, 1, ActionSequence::steps(StepsPerSeed));
}

TEST_P(TypedRechargeActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27220, 1, ActionSequence::steps(StepsPerSeed));
}

TEST_P(PointsActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27300, 2, ActionSequence::steps(StepsPerSeed));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(RechargeActionSequence);
INSTANTIATE_DB_TEST_SUITE(ComputedRechargeActionSequence);
INSTANTIATE_DB_TEST_SUITE(TypedRechargeActionSequence);
INSTANTIATE_DB_TEST_SUITE(PointsActionSequence);
