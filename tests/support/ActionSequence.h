#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <random>

// Seeded random runs of what a user can do in a window, with the store's invariants checked after
// every step. Money faults hide between actions (a failed audit, a line added after a payment
// split, another workstation auditing meanwhile), so a test of one action at a time misses them.
// A broken invariant fails the test with the seed and the steps taken; to replay one run:
//   VANTORY_SEQUENCE_SEED=<seed> VANTORY_SEQUENCE_STEPS=<steps> ctest -R <test>
class ActionSequence
{
public:
    using Rng = std::mt19937_64;

    explicit ActionSequence(quint64 seed);

    // The seeds a test runs: the one of VANTORY_SEQUENCE_SEED, or `count` seeds from `first` on.
    static QList<quint64> seeds(quint64 first, int count);
    // VANTORY_SEQUENCE_STEPS, or `fallback` steps.
    static int steps(int fallback);

    // One thing a user can do; it does it and says what it did ("type XJ_JE '1,5'").
    void addAction(const QString &name, int weight, std::function<QString(Rng &)> act);
    // A rule of the store; empty when it holds, otherwise what is wrong.
    void addCheck(const QString &name, std::function<QString()> check);
    // A rule cheap enough to ask after every step of any run, however long (what a window shows,
    // what the clerk typed); empty when it holds.
    void addStepCheck(const QString &name, std::function<QString()> check);

    // Up to `count` actions, every check after each (the step checks after each in any case). The first broken rule or escaped exception
    // fails the current test (seed, steps, what broke) and ends the run with false.
    // The store checks read the whole store, so a long run (more than LongRun steps) checks about
    // LongRun times, evenly, and after its last step; VANTORY_SEQUENCE_CHECK_EVERY=<n> sets the
    // interval. A check that fails there names the interval: replaying with the steps it reports and
    // VANTORY_SEQUENCE_CHECK_EVERY=1 finds the very step.
    bool run(int count);
    // For a test that runs its sequence a step or a few at a time (between the openings of a
    // window, say): the steps it will take in all, so that the checks keep the interval of a run
    // of that length and still come after the last step.
    void planSteps(int total);

    quint64 seed() const { return m_seed; }
    Rng &rng() { return m_rng; }
    const QStringList &taken() const { return m_taken; }

    static int pick(Rng &rng, int count);
    static bool chance(Rng &rng, int percent);

private:
    struct Action
    {
        QString name;
        int weight;
        std::function<QString(Rng &)> act;
    };
    struct Check
    {
        QString name;
        std::function<QString()> check;
    };

    static constexpr int LongRun = 2000;
    static constexpr int StepsShown = 300;
    static int checkInterval(int count);
    const Action &chooseAction();
    bool fail(const QString &what);

    quint64 m_seed;
    Rng m_rng;
    QList<Action> m_actions;
    QList<Check> m_checks;
    QList<Check> m_stepChecks;
    QStringList m_taken;
    int m_planned = 0;
};

// What users type into a number box: mostly plain numbers, and also what is no number or out of
// range ("", "-", "1,5", "abc", "NaN", "1e308", full-width digits, ...).
QString numberLikeText(ActionSequence::Rng &rng);
// Only what is no number or out of range, for a test that wants more of it than numberLikeText gives.
QString oddNumberText(ActionSequence::Rng &rng);
// A plain number a clerk would type: a few digits, sometimes decimals.
QString plainNumberText(ActionSequence::Rng &rng, int maxWhole = 100);
