// Seeded clerk runs on the consumption and count top-up pages (see CardSequenceFixture.h). A long
// run, beyond ctest's time limit of a test:
//   VANTORY_SEQUENCE_STEPS=5000 QT_QPA_PLATFORM=offscreen scripts/with-test-postgres.sh
//       build/bin/card_windows_tests --gtest_filter='*ActionSequence*'

#include "CardSequenceFixture.h"

#include "backoffice/cards/ConsumptionAudit.h"
#include "backoffice/cards/CountTopUpAudit.h"

namespace {

constexpr int Seeds = 2;
constexpr int StepsPerSeed = 100;

// The cards a clerk enters, the usual ones more often: for a consumption the cards with stored
// value and no counts, for a top-up the count cards; then the others, unknown, disabled or expired.
const QStringList OrdinaryCards = {"8002", "8002", "A2", "2002", "2002", "8002", "1001", "A1", "C1", "8001"};
const QStringList CountCards = {"8001", "8001", "A1", "1001", "1001", "C1", "8002", "2002"};
const QStringList RefusedCards = {"8003", "8004", "9999", ""};

// A number typed: mostly what a clerk types, else anything (see numberLikeText).
QString typedNumber(ActionSequence::Rng &rng, const QString &sensible)
{
    return !sensible.isEmpty() && ActionSequence::chance(rng, 40) ? sensible : numberLikeText(rng);
}

class CardPagesActionSequence : public CardSequenceTest
{
protected:
    using CardSequenceTest::CardSequenceTest;


    void addItemAction(ActionSequence &sequence, const QString &caller)
    {
        action(sequence, QStringLiteral("添加项目"), 10, [this, caller](Rng &rng) {
            const QString goods = QStringList{"G1", "G2", "G3"}.at(ActionSequence::pick(rng, 3));
            // A count consumption takes its items from the card's balances instead.
            const QString balance = chooseInFinder(rng, [&] { addItem(window(), caller, goods); });
            return balance.isEmpty() ? goods : balance;
        });
    }
    void typeCellAction(ActionSequence &sequence, const QStringList &columns)
    {
        action(sequence, QStringLiteral("cell"), 14, [this, columns](Rng &rng) {
            if (lineCount() == 0)
                return QStringLiteral("(no line)");
            const int row = ActionSequence::pick(rng, lineCount());
            const QString column = columns.at(ActionSequence::pick(rng, int(columns.size())));
            const QString text = typedNumber(rng, plainNumberText(rng, 30));
            const QString done = QStringLiteral("%1 %2 '%3'").arg(row + 1).arg(column, text);
            return editCell(window(), row, column, text) ? done : done + QStringLiteral(" (closed)");
        });
    }
};

class ConsumptionActionSequence : public CardPagesActionSequence
{
protected:
    ConsumptionActionSequence()
        : CardPagesActionSequence(QStringLiteral("'会员卡消费'"), QStringLiteral("A_ICXiaoFei"), CardLinesDocument::Consumption)
    {
    }

    QStringList usualCards() const override { return OrdinaryCards; }
    QStringList otherCards() const override { return RefusedCards; }
    PointsSettings points() const { return {QStringLiteral("自动计算"), QString(), QStringLiteral("不取整")}; }

    void addPageActions(ActionSequence &sequence) override
    {
        addItemAction(sequence, PickCallers::CardConsumption);
        typeCellAction(sequence, {QStringLiteral("数量"), QStringLiteral("折扣%"), QStringLiteral("单价")});
        action(sequence, QStringLiteral("tender"), 10, [this](Rng &rng) {
            const bool cash = ActionSequence::chance(rng, 50);
            const Decimal toPay = Decimal::parse(control<QLineEdit>("FSS_JinE")->text()).value_or(Decimal());
            const Decimal other = Decimal::parse(control<QLineEdit>(cash ? "FCZ_JE" : "FXJ_JE")->text()).value_or(Decimal());
            const QString text = typedNumber(rng, (toPay - other).toString());
            const char *box = cash ? "FXJ_JE" : "FCZ_JE";
            return QStringLiteral("%1 '%2'").arg(QLatin1String(box), text) + (typeInto(box, text) ? QString() : QStringLiteral(" (closed)"));
        });
        action(sequence, QStringLiteral("优惠金额"), 4, [this](Rng &rng) {
            auto *on = control<QCheckBox>("DiscountCheck");
            if (!on->isChecked())
                on->click();
            const QString text = typedNumber(rng, plainNumberText(rng, 10));
            return QStringLiteral("'%1'").arg(text) + (typeInto("FYH_JinE", text) ? QString() : QStringLiteral(" (closed)"));
        });
        action(sequence, QStringLiteral("消费类型"), 3, [this](Rng &rng) {
            auto *kind = control<QComboBox>("FXF_Type");
            const int index = ActionSequence::pick(rng, kind->count());
            kind->setCurrentIndex(index);
            emit kind->activated(index);
            return kind->itemText(index);
        });
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    // The audit, and on its success the amounts stored are those the page showed.
    QString auditShown()
    {
        const QString number = shownNumber();
        QMap<const char *, QString> shown;
        for (const char *box : {"FSS_JinE", "FXJ_JE", "FCZ_JE", "FJC_JE"}) {
            if (control<QLineEdit>(box)->isVisibleTo(&window()))
                shown.insert(box, asNumber(control<QLineEdit>(box)->text()));
        }
        click("AuditButton");
        if (!prompt.texts().contains(QStringLiteral("审核成功！")))
            return number;
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QString kept = stored(QStringLiteral("ICXiaoFei_M"), it.key(), number);
            if (kept != it.value())
                throw std::runtime_error(QStringLiteral("%1 showed %2 but %3 was audited").arg(QLatin1String(it.key()), it.value(), kept).toStdString());
        }
        return number;
    }

    void auditElsewhere(const QString &number) override { auditConsumption(m_other, otherContext(), number, points()); }

    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("XF");
        const QString amount = plainNumberText(rng, 150);
        Sql::exec(m_other, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                           "values(?,?,?,'普通消费',?,0,?,0,?,0,'李四',0)",
                  {number, today(), card, amount, amount, amount});
        Sql::exec(m_other, "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values(?,'G1',?,100,?,1,?,10)",
                  {number, amount, amount, amount});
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

    QStringList usualCards() const override { return CountCards; }
    QStringList otherCards() const override { return RefusedCards; }

    void addPageActions(ActionSequence &sequence) override
    {
        addItemAction(sequence, PickCallers::CountCardTopUp);
        typeCellAction(sequence, {QStringLiteral("数量"), QStringLiteral("单价")});
        action(sequence, QStringLiteral("实收金额"), 10, [this](Rng &rng) {
            const QString text = typedNumber(rng, control<QLineEdit>("FYS_JinE")->text());
            return QStringLiteral("'%1'").arg(text) + (typeInto("FSS_JinE", text) ? QString() : QStringLiteral(" (closed)"));
        });
        action(sequence, QStringLiteral("审核"), 8, [this](Rng &) { return auditShown(); });
    }

    QString auditShown()
    {
        const QString number = shownNumber();
        const QString due = asNumber(control<QLineEdit>("FYS_JinE")->text());
        const QString received = asNumber(control<QLineEdit>("FSS_JinE")->text());
        click("AuditButton");
        if (!prompt.texts().contains(QStringLiteral("审核成功！")))
            return number;
        if (stored(QStringLiteral("ICJiCi_M"), "FYS_JinE", number) != due
            || stored(QStringLiteral("ICJiCi_M"), "FSS_JinE", number) != received)
            throw std::runtime_error(QStringLiteral("%1 showed %2 due and %3 received, other than audited").arg(number, due, received).toStdString());
        return number;
    }

    void auditElsewhere(const QString &number) override
    {
        const QString due = stored(QStringLiteral("ICJiCi_M"), "FYS_JinE", number);
        const QString received = stored(QStringLiteral("ICJiCi_M"), "FSS_JinE", number);
        auditCountTopUp(m_other, otherContext(), number, due, received);
    }

    // A count consumption of the card's counts of G1.
    void spendElsewhere(Rng &rng, const QString &card) override
    {
        const QString number = nextNumber("XF");
        const int count = 1 + ActionSequence::pick(rng, 3);
        const QString amount = QString::number(count * 25);
        Sql::exec(m_other, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                           "values(?,?,?,'计次消费',?,0,?,0,0,?,'李四',0)",
                  {number, today(), card, amount, amount, amount});
        Sql::exec(m_other, "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values(?,'G1',25,100,25,?,?,10)",
                  {number, count, amount});
        auditConsumption(m_other, otherContext(), number, {});
    }
};

TEST_P(ConsumptionActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27000, Seeds, ActionSequence::steps(StepsPerSeed));
}

TEST_P(CountTopUpActionSequence, SeededClerkRunsKeepTheStoreWhole)
{
    runSeeds(27100, Seeds, ActionSequence::steps(StepsPerSeed));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(ConsumptionActionSequence);
INSTANTIATE_DB_TEST_SUITE(CountTopUpActionSequence);
