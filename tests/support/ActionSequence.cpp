/*
 * Runs seeded random sequences of weighted user actions against registered checks, and reports the
 * first broken rule with a replayable seed. Environment variables may override the seeds, the step
 * count and the check interval. run draws each action from the one generator, records what the
 * action says it did, and asks the step checks after every step. The store checks run at an
 * interval fitted to the planned length, and always after the last step. The number text helpers
 * draw from the same generator, so one seed reproduces both the actions and the texts they type.
 */
#include "ActionSequence.h"

#include <QtGlobal>
#include <exception>
#include <gtest/gtest.h>

// The generator is seeded from the same value the report prints. Replaying that seed with the same
// actions, registered in the same order, repeats the run.
ActionSequence::ActionSequence(quint64 seed)
    : m_seed(seed)
    , m_rng(seed)
{
}

QList<quint64> ActionSequence::seeds(quint64 first, int count)
{
    bool ok = false;
    // An unset, empty or non-numeric variable leaves ok false. A valid one replaces the whole list
    // with that single seed.
    const quint64 given = qEnvironmentVariable("VANTORY_SEQUENCE_SEED").toULongLong(&ok);
    if (ok)
        return {given};
    QList<quint64> result;
    for (int i = 0; i < count; ++i)
        result << first + quint64(i);
    return result;
}

int ActionSequence::steps(int fallback)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("VANTORY_SEQUENCE_STEPS", &ok);
    // Zero, a negative number or text that is not a number falls back to `fallback`.
    return ok && given > 0 ? given : fallback;
}

void ActionSequence::addAction(const QString &name, int weight, std::function<QString(Rng &)> act)
{
    m_actions.append({name, weight, std::move(act)});
}

void ActionSequence::addCheck(const QString &name, std::function<QString()> check)
{
    m_checks.append({name, std::move(check)});
}

void ActionSequence::addStepCheck(const QString &name, std::function<QString()> check)
{
    m_stepChecks.append({name, std::move(check)});
}

int ActionSequence::pick(Rng &rng, int count)
{
    // A count of 1 or less returns 0 without drawing, so a choice that has only one option uses no
    // randomness. It also avoids a distribution whose upper bound is below its lower bound.
    // pick(rng, 100) gives 0 to 99.
    return count <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, count - 1)(rng));
}

bool ActionSequence::chance(Rng &rng, int percent)
{
    // percent 60 is true for draws 0 to 59, i.e. 60 of the 100 values; 100 or more is always true,
    // 0 or less never.
    return pick(rng, 100) < percent;
}

const ActionSequence::Action &ActionSequence::chooseAction()
{
    // Weights 3 and 1 give a total of 4; a ticket of 0 to 2 picks the first action and 3 picks the
    // second.
    int total = 0;
    for (const Action &a : m_actions)
        total += a.weight;
    int ticket = pick(m_rng, total);
    for (const Action &a : m_actions) {
        if (ticket < a.weight)
            return a;
        ticket -= a.weight;
    }
    // Reached only when the weights sum to zero or less. The list must hold at least one action,
    // since constLast needs one.
    return m_actions.constLast();
}

int ActionSequence::checkInterval(int count)
{
    bool ok = false;
    const int given = qEnvironmentVariableIntValue("VANTORY_SEQUENCE_CHECK_EVERY", &ok);
    if (ok && given > 0)
        return given;
    // A run of 2000 steps or fewer checks after every step; 5000 steps checks every 2, and 4000
    // steps also every 2, about LongRun checks in all.
    return count <= LongRun ? 1 : count / LongRun;
}

bool ActionSequence::fail(const QString &what)
{
    // m_taken already holds the failing step, so its size is that step's number.
    QString report = QStringLiteral("seed %1, step %2: %3\nsteps:\n").arg(m_seed).arg(m_taken.size()).arg(what);
    // Only the last StepsShown steps are listed, e.g. 350 taken shows steps 51 to 350 after a note
    // about the 50 before them.
    const qsizetype shownFrom = qMax<qsizetype>(0, m_taken.size() - StepsShown);
    if (shownFrom > 0)
        report += QStringLiteral("  (%1 earlier steps not shown)\n").arg(shownFrom);
    for (qsizetype i = shownFrom; i < m_taken.size(); ++i)
        report += QStringLiteral("  %1. %2\n").arg(i + 1).arg(m_taken.at(i));
    // The replay stops at the failing step, because STEPS is the number already taken.
    report += QStringLiteral("replay: VANTORY_SEQUENCE_SEED=%1 VANTORY_SEQUENCE_STEPS=%2").arg(m_seed).arg(m_taken.size());
    ADD_FAILURE() << report.toStdString();
    // Always false, so callers can end a run with `return fail(...)`.
    return false;
}

void ActionSequence::planSteps(int total)
{
    m_planned = total;
}

namespace {

// How many results the running test has recorded so far; a fatal one after `from` happened since.
int resultsSoFar()
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    return test ? test->result()->total_part_count() : 0;
}

bool fatalSince(int from)
{
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return false;
    const testing::TestResult *result = test->result();
    for (int i = from; i < result->total_part_count(); ++i) {
        if (result->GetTestPartResult(i).fatally_failed())
            return true;
    }
    return false;
}

} // namespace

bool ActionSequence::run(int count)
{
    // After planSteps, the interval comes from the whole planned length. Runs of a few steps at a
    // time then check at the same points one long run would.
    const int every = checkInterval(m_planned > 0 ? m_planned : count);
    // The step at which store checks are forced: the planned total, or the end of this call when
    // no total is planned.
    const qsizetype last = m_planned > 0 ? qsizetype(m_planned) : m_taken.size() + count;
    for (int step = 0; step < count; ++step) {
        const Action &action = chooseAction();
        // Only what fails in this step is this step's: an earlier seed of the same test may have
        // failed fatally already.
        const int resultsBefore = resultsSoFar();
        try {
            m_taken << action.act(m_rng);
        } catch (const std::exception &e) {
            // The action gave no description, so its registered name stands in the list of steps.
            m_taken << action.name;
            return fail(QStringLiteral("the action threw: ") + QString::fromUtf8(e.what()));
        } catch (...) {
            m_taken << action.name;
            return fail(QStringLiteral("the action threw"));
        }
        // A fatal assertion only returns from the action's function; it is found in the results
        // recorded since this step began.
        if (fatalSince(resultsBefore))
            return fail(QStringLiteral("a fatal failure inside the action"));
        for (const Check &c : m_stepChecks) {
            if (const QString broken = c.check(); !broken.isEmpty())
                return fail(c.name + QStringLiteral(": ") + broken);
        }
        // With every 2 and last 5000, the store checks run after steps 2, 4, …, 5000. Once the
        // steps taken reach last, they run after each step.
        if (m_taken.size() % every != 0 && m_taken.size() < last)
            continue;
        for (const Check &c : m_checks) {
            const QString broken = c.check();
            if (broken.isEmpty())
                continue;
            // The interval is named because the rule may have broken at any step since the
            // previous check.
            const QString since = every > 1 ? QStringLiteral(" (checked every %1 steps)").arg(every) : QString();
            return fail(c.name + since + QStringLiteral(": ") + broken);
        }
    }
    return true;
}

QString plainNumberText(ActionSequence::Rng &rng, int maxWhole)
{
    // Inclusive: maxWhole 100 gives 0 to 100.
    const int whole = ActionSequence::pick(rng, maxWhole + 1);
    // Six times in ten a whole number; otherwise 1 to 4 random decimal digits, which may end in
    // zeros, e.g. "7.30".
    if (ActionSequence::chance(rng, 60))
        return QString::number(whole);
    const int places = 1 + ActionSequence::pick(rng, 4);
    QString decimals;
    for (int i = 0; i < places; ++i)
        decimals += QChar(u'0' + ActionSequence::pick(rng, 10));
    return QString::number(whole) + u'.' + decimals;
}

QString oddNumberText(ActionSequence::Rng &rng)
{
    static const QStringList odd = {
        QString(),           QStringLiteral("-"),    QStringLiteral("1,5"),   QStringLiteral("1,000"),
        QStringLiteral("abc"), QStringLiteral("12元"), QStringLiteral("NaN"),  QStringLiteral("nan"),
        QStringLiteral("inf"), QStringLiteral("1e308"), QStringLiteral("-1e308"), QStringLiteral("１２"),
        QStringLiteral("99999999999999999999"), QStringLiteral("0.123456789"), QStringLiteral(" 7 "),
        QStringLiteral("+5"), QStringLiteral("-0"), QStringLiteral("."), QStringLiteral("1e3"),
    };
    // Each entry is equally likely.
    return odd.at(ActionSequence::pick(rng, int(odd.size())));
}

QString numberLikeText(ActionSequence::Rng &rng)
{
    // 70 % plain (of which 15 % are negated, about 10.5 % of all draws), 30 % odd text.
    if (ActionSequence::chance(rng, 70)) {
        const QString plain = plainNumberText(rng);
        return ActionSequence::chance(rng, 15) ? u'-' + plain : plain;
    }
    return oddNumberText(rng);
}
