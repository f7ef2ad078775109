// Seeded runs of a clerk's queries, edits, saves and payments in the payment window, the store's
// rules checked after every step: a receipt's payment changes only while the list shows it, and
// no amount ever changes.

#include "SFKuanFixture.h"
#include "tests/support/ActionSequence.h"

#include <QHash>
#include <QSet>

namespace {

using Rng = ActionSequence::Rng;

class SFKuanActionSequenceTest : public SFKuanTest
{
protected:
    struct Stored
    {
        QString payment;
        QString amount;
    };
    QHash<QString, Stored> stored() const
    {
        QHash<QString, Stored> rows;
        QSqlQuery q = Sql::exec(db(), "select DH, FKFangShi, FKDate, FJE from CG_GoDepot_M");
        while (q.next()) {
            const std::optional<Decimal> amount = Decimal::parse(q.value(3).toString());
            rows.insert(q.value(0).toString(), {q.value(1).toString() + "|" + SqlDates::dateText(SqlDates::toDate(q.value(2))),
                                                amount ? amount->toString() : q.value(3).toString()});
        }
        return rows;
    }

    void addActions(ActionSequence &s, TFM_SFKuan *&window)
    {
        const QStringList statuses{"--全部--", "未付款", "已付款"};
        const QStringList providers{"--全部--", "太古饮料", "O'Brien 50%", "太古%"};
        s.addAction("query", 4, [&window, statuses, providers](Rng &rng) {
            Query q;
            q.status = statuses[ActionSequence::pick(rng, 3)];
            q.provider = providers[ActionSequence::pick(rng, 4)];
            q.byPaymentDate = ActionSequence::chance(rng, 20);
            if (ActionSequence::chance(rng, 30))
                q.to = QDate(2010, 8, 3);
            if (ActionSequence::chance(rng, 10))
                q.from = QDate(2010, 7, 1);
            runQuery(*window, q);
            return QStringLiteral("query %1 %2 %3").arg(q.status, q.provider, q.byPaymentDate ? "付款日期" : "单据日期");
        });
        s.addAction("edit", 5, [&window](Rng &rng) {
            QStringList rows = listed(*window);
            if (rows.isEmpty())
                return QStringLiteral("edit: nothing listed");
            const QString number = rows[ActionSequence::pick(rng, int(rows.size()))];
            const bool status = ActionSequence::chance(rng, 60);
            const QStringList values = status ? QStringList{"已付款", "未付款", "乱写"}
                                              : QStringList{"2010-08-09", "", "2010-02-30", "2010/8/7"};
            const QString value = values[ActionSequence::pick(rng, int(values.size()))];
            edit(*window, number, status ? "付款方式" : "付款日期", value);
            return QStringLiteral("edit %1 %2 '%3'").arg(number, status ? "付款方式" : "付款日期", value);
        });
        s.addAction("move", 3, [&window](Rng &rng) {
            DataSet &list = *window->ADO_SFKuan();
            if (list.isOpen() && list.rowCount() > 0)
                list.setCurrentRow(ActionSequence::pick(rng, list.rowCount()));
            return QStringLiteral("move");
        });
        s.addAction("save", 2, [&window](Rng &) {
            click(*window, "SaveButton");
            return QStringLiteral("保存付款");
        });
        s.addAction("pay all", 1, [&window, this](Rng &rng) {
            prompt.answers = {ActionSequence::chance(rng, 70)};
            click(*window, "PayAllButton");
            return QStringLiteral("全部付款");
        });
    }

    // What the list showed before and after each step: the receipts whose payment may change.
    QSet<QString> m_shown;
};

TEST_P(SFKuanActionSequenceTest, PaymentsChangeOnlyOnListedReceiptsAndAmountsNever)
{
    const int steps = ActionSequence::steps(60);
    for (const quint64 seed : ActionSequence::seeds(5103, 3)) {
        Sql::exec(db(), "update CG_GoDepot_M set FKFangShi='未付款', FKDate=null where DH in ('CG1','CG6')");
        const QHash<QString, Stored> before = stored();
        m_shown.clear();
        TFM_SFKuan *window = nullptr;
        ActionSequence sequence(seed);
        addActions(sequence, window);
        sequence.addCheck("listed", [&] {
            for (const QString &number : listed(*window))
                m_shown.insert(number);
            const QHash<QString, Stored> now = stored();
            for (auto it = before.begin(); it != before.end(); ++it) {
                const Stored &was = it.value();
                const Stored &is = now.value(it.key());
                if (is.amount != was.amount)
                    return QStringLiteral("the amount of %1 changed").arg(it.key());
                if (is.payment != was.payment && !m_shown.contains(it.key()))
                    return QStringLiteral("%1 changed without being listed").arg(it.key());
            }
            for (const auto &m : prompt.messages)
                if (m.insideTransaction)
                    return QStringLiteral("said inside a transaction: ") + m.text;
            return QString();
        });
        bool holds = true;
        ASSERT_TRUE(openWindow([&](TFM_SFKuan &opened) {
            window = &opened;
            runQuery(opened, {});
            for (const QString &number : listed(opened))
                m_shown.insert(number);
            holds = sequence.run(steps);
        }));
        if (!holds)
            return;
    }
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(SFKuanActionSequenceTest);
