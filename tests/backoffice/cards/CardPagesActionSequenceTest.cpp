// Seeded clerk runs on the consumption and count top-up pages (see CardSequenceFixture.h). A long
// run, beyond ctest's time limit of a test:
//   VANTORY_SEQUENCE_STEPS=5000 QT_QPA_PLATFORM=offscreen scripts/with-test-postgres.sh
//       build/bin/card_windows_tests --gtest_filter='*ActionSequence*'

#include "CardSequenceFixture.h"

#include "backoffice/cards/ConsumptionAudit.h"
#include "backoffice/cards/CountTopUpAudit.h"

namespace {

// Number of seeded runs each suite makes, counting up from its base seed.
constexpr int Seeds = 2;
// Steps per seeded run, passed through ActionSequence::steps.
constexpr int StepsPerSeed = 100;

// The cards a clerk enters, the usual ones more often: for a consumption the cards with stored
// value and no counts, for a top-up the count cards; then the others, unknown, disabled or expired.
const QStringList OrdinaryCards = {"8002", "8002", "A2", "2002", "2002", "8002", "1001", "A1", "C1", "8001"};
// Duplicates weight the pick: 8001 and 1001 each fill two of the eight entries.
const QStringList CountCards = {"8001", "8001", "A1", "1001", "1001", "C1", "8002", "2002"};
// Both pages return these as their other cards, including an empty entry.
const QStringList RefusedCards = {"8003", "8004", "9999", ""};

// A number typed: mostly what a clerk types, else anything (see numberLikeText).
QString typedNumber(ActionSequence::Rng &rng, const QString &sensible)
{
    // When sensible is empty the first branch is never taken, so numberLikeText always supplies
    // the text.
    return !sensible.isEmpty() && ActionSequence::chance(rng, 40) ? sensible : numberLikeText(rng);
}

// Actions shared by the consumption and count top-up pages: adding an item and typing into a
// line's cell.
class CardPagesActionSequence : public CardSequenceTest
{
protected:
    using CardSequenceTest::CardSequenceTest;

    void addItemAction(ActionSequence &sequence, const QString &caller)
    {
        // Weight 10; the text it returns describes the step.
        action(sequence, QStringLiteral("添加项目"), 10, [this, caller](Rng &rng) {
            const QString goods = QStringList{"G1", "G2", "G3"}.at(ActionSequence::pick(rng, 3));
            // A count consumption takes its items from the card's balances instead.
            const QString balance = chooseInFinder(rng, [&] { addItem(window(), caller, goods); });
            // The chosen balance names the step when the finder gave one; otherwise the goods code
            // does.
            return balance.isEmpty() ? goods : balance;
        }, {false, derivedAmounts()});
    }
    void typeCellAction(ActionSequence &sequence, const QStringList &columns)
    {
        action(sequence, QStringLiteral("cell"), 14, [this, columns](Rng &rng) {
            // With no lines there is no cell to edit, so the step only records that.
            if (lineCount() == 0)
                return QStringLiteral("(no line)");
            const int row = ActionSequence::pick(rng, lineCount());
            const QString column = columns.at(ActionSequence::pick(rng, int(columns.size())));
            const QString text = typedNumber(rng, plainNumberText(rng, 30));
            // The row is shown one-based, for example "2 数量 '3.5'" for the second line.
            const QString done = QStringLiteral("%1 %2 '%3'").arg(row + 1).arg(column, text);
            // A false result from editCell gets " (closed)" added to the description.
            return editCell(window(), row, column, text) ? done : done + QStringLiteral(" (closed)");
        }, {false, derivedAmounts()});
    }
};

class ConsumptionActionSequence : public CardPagesActionSequence
{
protected:
    // Passes the page title, the page's name and the lines document kind to the shared fixture.
    ConsumptionActionSequence()
        : CardPagesActionSequence(QStringLiteral("'会员卡消费'"), QStringLiteral("A_ICXiaoFei"), CardLinesDocument::Consumption)
    {
    }

    QStringList usualCards() const override { return OrdinaryCards; }
    QStringList otherCards() const override { return RefusedCards; }
    // Used both when this page's document is audited elsewhere and when a sale is made elsewhere.
    PointsSettings points() const { return {QStringLiteral("自动计算"), QString(), QStringLiteral("不取整")}; }

    QList<ShownField> shownFields() const override
    {
        return {{"FCardNo", "FCardNo", true},   {"FMemo", "FMemo", true},    {"FYS_JinE", "FYS_JinE", false},
                {"FSS_JinE", "FSS_JinE", false}, {"FYH_JinE", "FYH_JinE", true}, {"FXJ_JE", "FXJ_JE", true},
                {"FCZ_JE", "FCZ_JE", true},      {"FJC_JE", "FJC_JE", false}};
    }

    void addPageActions(ActionSequence &sequence) override
    {
        addItemAction(sequence, PickCallers::CardConsumption);
        typeCellAction(sequence, {QStringLiteral("数量"), QStringLiteral("折扣%"), QStringLiteral("单价")});
        // Types into one tender box a suggestion that makes the two tenders add up to the amount
        // to pay.
        action(sequence, QStringLiteral("tender"), 10, [this](Rng &rng) {
            const bool cash = ActionSequence::chance(rng, 50);
            // Text that does not parse falls back to Decimal(), as does the other tender below.
            const Decimal toPay = Decimal::parse(control<QLineEdit>("FSS_JinE")->text()).value_or(Decimal());
            const Decimal other = Decimal::parse(control<QLineEdit>(cash ? "FCZ_JE" : "FXJ_JE")->text()).value_or(Decimal());
            // For example, with 30 to pay and 12 in stored value, a cash step suggests 18.
            const QString text = typedNumber(rng, (toPay - other).toString());
            const char *box = cash ? "FXJ_JE" : "FCZ_JE";
            return QStringLiteral("%1 '%2'").arg(QLatin1String(box), text) + (typeInto(box, text) ? QString() : QStringLiteral(" (closed)"));
        }, {false, {QStringLiteral("FXJ_JE"), QStringLiteral("FCZ_JE")}});
        action(sequence, QStringLiteral("优惠金额"), 4, [this](Rng &rng) {
            auto *on = control<QCheckBox>("DiscountCheck");
            // The box is ticked only when it is not already ticked, then FYH_JinE is typed into.
            if (!on->isChecked())
                on->click();
            const QString text = typedNumber(rng, plainNumberText(rng, 10));
            return QStringLiteral("'%1'").arg(text) + (typeInto("FYH_JinE", text) ? QString() : QStringLiteral(" (closed)"));
        }, {false, derivedAmounts() << QStringLiteral("FYH_JinE")});
        action(sequence, QStringLiteral("消费类型"), 3, [this](Rng &rng) {
            auto *kind = control<QComboBox>("FXF_Type");
            // Picks any item of the combo, including the current one.
            const int index = ActionSequence::pick(rng, kind->count());
            kind->setCurrentIndex(index);
            // setCurrentIndex does not emit activated, so the signal a clerk's choice would send
            // is emitted by hand.
            emit kind->activated(index);
            return kind->itemText(index);
        }, {false, derivedAmounts()});
        // The audit step's own text becomes its description.
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    // Another workstation moves money between the tenders, or gives the document another card.
    QString changeElsewhere(Rng &rng, const QString &number) override
    {
        const Decimal cash = Decimal::fromVariant(Sql::scalar(db(), "select FXJ_JE from ICXiaoFei_M where DH=?", {number}));
        const Decimal storedValue = Decimal::fromVariant(Sql::scalar(db(), "select FCZ_JE from ICXiaoFei_M where DH=?", {number}));
        // Half the time, or when neither tender holds at least 1, the base class makes the change
        // instead.
        if (ActionSequence::chance(rng, 50) || (cash < Decimal(1) && storedValue < Decimal(1)))
            return CardPagesActionSequence::changeElsewhere(rng, number);
        // The move keeps the sum of the tenders: with cash 0.5 and stored value 3, moved is -1 and
        // they become 1.5 and 2.
        const Decimal moved = cash >= Decimal(1) ? Decimal(1) : Decimal(-1);
        changeStored(number, {{QStringLiteral("FXJ_JE"), (cash - moved).toString()},
                              {QStringLiteral("FCZ_JE"), (storedValue + moved).toString()}});
        // The text keeps the sign, so a move the other way reads "moved -1".
        return QStringLiteral("moved %1 from cash to stored value").arg(moved.toString());
    }

    // Audits on the other workstation's connection with the same points settings.
    void auditElsewhere(const QString &number) override { auditConsumption(m_other, otherContext(), number, points()); }

    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("XF");
        // One amount fills the amount due, the amount paid and the stored-value tender, with no
        // discount or cash.
        const QString amount = plainNumberText(rng, 150);
        Sql::exec(m_other, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                           "values(?,?,?,'普通消费',?,0,?,0,?,0,'李四',0)",
                  {number, today(), card, amount, amount, amount});
        Sql::exec(m_other, "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values(?,'G1',?,100,?,1,?,10)",
                  {number, amount, amount, amount});
        // The audit comes last, after the header and detail rows exist.
        auditConsumption(m_other, otherContext(), number, points());
    }
};

class CountTopUpActionSequence : public CardPagesActionSequence
{
protected:
    CountTopUpActionSequence()
        : CardPagesActionSequence(QStringLiteral("'会员卡充次'"), QStringLiteral("A_ICJiCi"), CardLinesDocument::CountTopUp)
    {
    }

    // Count cards, with 8001 and 1001 weighted double.
    QStringList usualCards() const override { return CountCards; }
    QStringList otherCards() const override { return RefusedCards; }

    QList<ShownField> shownFields() const override
    {
        return {{"FCardNo", "FCardNo", true}, {"FYXQ", "FYXQ", true}, {"FMemo", "FMemo", true},
                {"FYS_JinE", "FYS_JinE", false}, {"FSS_JinE", "FSS_JinE", true}};
    }

    void addPageActions(ActionSequence &sequence) override
    {
        addItemAction(sequence, PickCallers::CountCardTopUp);
        typeCellAction(sequence, {QStringLiteral("数量"), QStringLiteral("单价")});
        // The suggestion copies the amount due, so received equals due.
        action(sequence, QStringLiteral("实收金额"), 10, [this](Rng &rng) {
            const QString text = typedNumber(rng, control<QLineEdit>("FYS_JinE")->text());
            return QStringLiteral("'%1'").arg(text) + (typeInto("FSS_JinE", text) ? QString() : QStringLiteral(" (closed)"));
        }, {false, {QStringLiteral("FSS_JinE")}});
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    // Another workstation takes other money for the top-up, or gives it another card.
    QString changeElsewhere(Rng &rng, const QString &number) override
    {
        if (ActionSequence::chance(rng, 50))
            return CardPagesActionSequence::changeElsewhere(rng, number);
        // Reads the stored amount received and adds 5, for example 30 becomes 35.
        const Decimal received = Decimal::fromVariant(Sql::scalar(db(), "select FSS_JinE from ICJiCi_M where DH=?", {number})) + Decimal(5);
        changeStored(number, {{QStringLiteral("FSS_JinE"), received.toString()}});
        return QStringLiteral("received %1").arg(received.toString());
    }

    void auditElsewhere(const QString &number) override
    {
        // Due and received come from the stored row, so the audit uses the values saved by this
        // page.
        const QString due = stored(QStringLiteral("ICJiCi_M"), "FYS_JinE", number);
        const QString received = stored(QStringLiteral("ICJiCi_M"), "FSS_JinE", number);
        auditCountTopUp(m_other, otherContext(), number, due, received);
    }

    // A count consumption of the card's counts of G1.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("XF");
        // pick gives 0 to 2, so 1 to 3 counts at 25 each; 2 counts cost 50.
        const int count = 1 + ActionSequence::pick(rng, 3);
        const QString amount = QString::number(count * 25);
        Sql::exec(m_other, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                           "values(?,?,?,'计次消费',?,0,?,0,0,?,'李四',0)",
                  {number, today(), card, amount, amount, amount});
        Sql::exec(m_other, "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values(?,'G1',25,100,25,?,?,10)",
                  {number, count, amount});
        // A count consumption is audited with empty points settings.
        auditConsumption(m_other, otherContext(), number, {});
    }
};

TEST_P(ConsumptionActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    // Base seed 27000; the top-up suite starts at 27100, so the two suites run different seeds.
    runSeeds(27000, Seeds, ActionSequence::steps(StepsPerSeed));
}

TEST_P(CountTopUpActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27100, Seeds, ActionSequence::steps(StepsPerSeed));
}

} // namespace

// The TEST_P cases run only once their suite is instantiated here.
INSTANTIATE_DB_TEST_SUITE(ConsumptionActionSequence);
INSTANTIATE_DB_TEST_SUITE(CountTopUpActionSequence);
