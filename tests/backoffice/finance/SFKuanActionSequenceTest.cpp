// Seeded runs of a clerk's queries, edits, saves and payments in the payment window, while another
// workstation pays receipts and changes their status and date. The store's rules are checked
// after every step: a receipt's payment changes only while the list shows it, and only by what the
// clerk changed of what the list showed, the store still holding that; whenever the list is read
// again it shows, row by row, what is stored; and no amount ever changes.

#include "SFKuanFixture.h"
#include "tests/support/ActionSequence.h"

#include <QHash>
#include <QSet>

namespace {

using Rng = ActionSequence::Rng;

const QStringList MonthReceipts{"CG1", "CG2", "CG3", "CG6"};

class SFKuanActionSequenceTest : public SFKuanTest
{
protected:
    void TearDown() override
    {
        m_second = QSqlDatabase();
        SFKuanTest::TearDown();
    }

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

    // Each listed receipt as its row shows it: "provider|amount|status|date" by number.
    static QHash<QString, QString> shownRows(TFM_SFKuan &window)
    {
        QHash<QString, QString> rows;
        DataSet &list = *window.ADO_SFKuan();
        if (!list.isOpen())
            return rows;
        list.fetchAll();
        const auto column = [&list](const char *field) { return list.fieldIndex(QString::fromUtf8(field)); };
        for (int row = 0; row < list.rowCount(); ++row) {
            const std::optional<Decimal> amount = Decimal::parse(list.text(row, column("金额")));
            rows.insert(list.text(row, column("单号")),
                        QStringList{list.text(row, column("供应商")), amount ? amount->toString() : list.text(row, column("金额")),
                                    list.text(row, column("付款方式")), list.text(row, column("付款日期"))}
                            .join(u'|'));
        }
        return rows;
    }
    static QString paymentPart(const QString &shownRow) { return shownRow.section(u'|', 2); }

    // What a row read again from the store shows.
    QString storedRow(const QString &number) const
    {
        QSqlQuery q = Sql::exec(db(), "select 供应商, 金额, 付款方式, 付款日期 from V_CGGoDepot_M where 单号=?", {number});
        if (!q.next())
            return QStringLiteral("not listed");
        const std::optional<Decimal> amount = Decimal::parse(q.value(1).toString());
        return QStringList{q.value(0).toString(), amount ? amount->toString() : q.value(1).toString(), q.value(2).toString(),
                           SqlDates::dateText(SqlDates::toDate(q.value(3)))}
            .join(u'|');
    }

    // Every row of a list just read shows what is stored, whom it names included, and the footers
    // count and add up those rows.
    QString listShowsTheStore(TFM_SFKuan &window) const
    {
        DataSet &list = *window.ADO_SFKuan();
        if (!list.isOpen())
            return {};
        QStringList broken;
        const QHash<QString, QString> shown = shownRows(window);
        Decimal total;
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            const QString is = storedRow(it.key());
            if (it.value() != is)
                broken << QStringLiteral("%1 shows %2, the store holds %3").arg(it.key(), it.value(), is);
            total += *Decimal::parse(it.value().section(u'|', 1, 1));
        }
        GridModel *model = window.headerGrid()->model();
        const QString count = model->footerText(0, model->columnOf("原始单号"));
        const QString sum = number(model->footerText(0, model->columnOf("金额")));
        if (count != QString::number(shown.size()) || sum != total.toString())
            broken << QStringLiteral("the footers show %1 receipts of %2, the list %3 of %4")
                          .arg(count, sum)
                          .arg(shown.size())
                          .arg(total.toString());
        return broken.join(u'\n');
    }

    // A clerk's step, and what it did to the store: a receipt's payment may change only as a
    // payment of all (an unpaid one paid today), or as the post of the clerk's edit: from what the
    // list showed when the edit began, which the store must still hold, to what the clerk typed.
    QString clerk(const QString &step, const std::function<void()> &work)
    {
        const QHash<QString, Stored> before = stored();
        const QHash<QString, QString> listedBefore = shownRows(*m_window);
        const std::optional<Edit> editBefore = m_edit;
        prompt.messages.clear();
        work();
        QCoreApplication::processEvents(); // the list read again after a stale row
        const QStringList said = prompt.texts();
        for (const auto &m : std::as_const(prompt.messages))
            if (m.insideTransaction)
                m_broken << QStringLiteral("said inside a transaction: ") + m.text;
        const QHash<QString, Stored> after = stored();
        for (auto it = after.begin(); it != after.end(); ++it) {
            const QString was = before.value(it.key()).payment;
            const QString is = it.value().payment;
            if (is == was)
                continue;
            // The edit posted, from what the list showed; then perhaps paid with all the others.
            const bool edited = editBefore && editBefore->number == it.key() && was == editBefore->shown;
            if (edited && is == editBefore->typed)
                continue;
            const QString paying = edited ? editBefore->typed : was;
            if (step == QStringLiteral("全部付款") && listedBefore.contains(it.key()) && !paying.startsWith(PaymentList::Paid)
                && is == PaymentList::Paid + "|" + today())
                continue;
            m_broken << QStringLiteral("%1 went from %2 to %3 (the edit: %4)")
                            .arg(it.key(), was, is,
                                 editBefore ? QStringLiteral("%1 shown %2, typed %3").arg(editBefore->number, editBefore->shown, editBefore->typed)
                                            : QStringLiteral("none"));
        }
        // The row being edited now: the edit goes on, or begins from what the list showed.
        DataSet &list = *m_window->ADO_SFKuan();
        m_edit.reset();
        if (list.isEditing()) {
            const QString number = list.text("单号");
            const QString typed = paymentPart(shownRows(*m_window).value(number));
            const QString shown = editBefore && editBefore->number == number ? editBefore->shown
                                                                              : paymentPart(listedBefore.value(number));
            m_edit = Edit{number, shown, typed};
        }
        // A payment of all that was not cancelled reads the list again, as a query and the save of
        // an edit do.
        const bool reread = said.contains(PaymentList::PaidMessage) || said.contains(PaymentList::FailedMessage)
            || (step == QStringLiteral("保存付款") && editBefore) || step.startsWith(u'查')
            || said.contains(PaymentList::ChangedElsewhereMessage);
        if (reread && !list.isEditing()) {
            const QString broken = listShowsTheStore(*m_window);
            if (!broken.isEmpty())
                m_broken << QStringLiteral("after ") + step + QStringLiteral(": ") + broken;
        }
        return said.isEmpty() ? step : step + QStringLiteral(" → ") + said.join(u' ');
    }

    void addActions(ActionSequence &s)
    {
        const QStringList statuses{"--全部--", "未付款", "已付款"};
        const QStringList providers{"--全部--", "太古饮料", "O'Brien 50%", "太古%"};
        s.addAction("query", 4, [this, statuses, providers](Rng &rng) {
            Query q;
            q.status = statuses[ActionSequence::pick(rng, 3)];
            q.provider = providers[ActionSequence::pick(rng, 4)];
            q.byPaymentDate = ActionSequence::chance(rng, 20);
            if (ActionSequence::chance(rng, 30))
                q.to = QDate(2010, 8, 3);
            if (ActionSequence::chance(rng, 10))
                q.from = QDate(2010, 7, 1);
            return clerk(QStringLiteral("查询 %1 %2 %3").arg(q.status, q.provider, q.byPaymentDate ? "付款日期" : "单据日期"),
                         [&] { runQuery(*m_window, q); });
        });
        s.addAction("edit", 6, [this](Rng &rng) {
            QStringList rows = listed(*m_window);
            if (rows.isEmpty())
                return QStringLiteral("edit: nothing listed");
            const QString number = rows[ActionSequence::pick(rng, int(rows.size()))];
            const bool status = ActionSequence::chance(rng, 60);
            const QStringList values = status ? QStringList{"已付款", "未付款", "乱写"}
                                              : QStringList{"2010-08-09", "", "2010-02-30", "2010/8/7"};
            const QString value = values[ActionSequence::pick(rng, int(values.size()))];
            return clerk(QStringLiteral("edit %1 %2 '%3'").arg(number, status ? "付款方式" : "付款日期", value),
                         [&] { edit(*m_window, number, status ? "付款方式" : "付款日期", value); });
        });
        s.addAction("move", 3, [this](Rng &rng) {
            DataSet &list = *m_window->ADO_SFKuan();
            if (!list.isOpen() || list.rowCount() == 0)
                return QStringLiteral("move: nothing listed");
            const int row = ActionSequence::pick(rng, list.rowCount());
            return clerk(QStringLiteral("move to %1").arg(list.text(row, list.fieldIndex("单号"))),
                         [&] { m_window->headerGrid()->view()->setCurrentIndex(m_window->headerGrid()->model()->index(row, 0)); });
        });
        s.addAction("save", 3, [this](Rng &) { return clerk(QStringLiteral("保存付款"), [this] { click(*m_window, "SaveButton"); }); });
        s.addAction("pay all", 1, [this](Rng &rng) {
            prompt.answers = {ActionSequence::chance(rng, 70)};
            return clerk(QStringLiteral("全部付款"), [this] { click(*m_window, "PayAllButton"); });
        });
        s.addAction("pay elsewhere", 2, [this](Rng &rng) {
            return elsewhere(rng, PaymentList::Paid, QDate(2010, 8, 10 + ActionSequence::pick(rng, 10)));
        });
        s.addAction("date elsewhere", 2, [this](Rng &rng) {
            return elsewhere(rng, {}, ActionSequence::chance(rng, 25) ? QDate() : QDate(2010, 8, 20 + ActionSequence::pick(rng, 5)));
        });
        s.addAction("status elsewhere", 1, [this](Rng &rng) {
            return elsewhere(rng, ActionSequence::chance(rng, 50) ? PaymentList::Unpaid : QStringLiteral("-"), {});
        });
    }

    // Another workstation gives a receipt of the month a status ("-": none; empty: the status
    // stays) or a payment date (invalid: none; with a status "" means: the date stays).
    QString elsewhere(Rng &rng, const QString &status, const QDate &date)
    {
        const QString number = MonthReceipts[ActionSequence::pick(rng, int(MonthReceipts.size()))];
        if (status.isEmpty()) {
            Sql::exec(m_second, "update CG_GoDepot_M set FKDate=? where DH=?", {date.isValid() ? QVariant(date) : QVariant(), number});
            return QStringLiteral("elsewhere: %1 date %2").arg(number, date.toString(Qt::ISODate));
        }
        const QVariant value = status == QStringLiteral("-") ? QVariant() : QVariant(status);
        if (date.isValid())
            Sql::exec(m_second, "update CG_GoDepot_M set FKFangShi=?, FKDate=? where DH=?", {value, date, number});
        else
            Sql::exec(m_second, "update CG_GoDepot_M set FKFangShi=? where DH=?", {value, number});
        return QStringLiteral("elsewhere: %1 %2 %3").arg(number, status, date.toString(Qt::ISODate));
    }

    // The clerk's edit under way: the receipt, its payment as the list showed it when the edit
    // began, and as typed ("status|date").
    struct Edit
    {
        QString number, shown, typed;
    };
    std::optional<Edit> m_edit;
    TFM_SFKuan *m_window = nullptr;
    QSqlDatabase m_second;
    QStringList m_broken;
    // What the list showed before and after each step: the receipts whose payment may change.
    QSet<QString> m_shown;
};

TEST_P(SFKuanActionSequenceTest, PaymentsChangeOnlyOnListedReceiptsAndAmountsNever)
{
    const int steps = ActionSequence::steps(60);
    m_second = database().openAnother(QStringLiteral("second-workstation"));
    for (const quint64 seed : ActionSequence::seeds(5103, 3)) {
        Sql::exec(db(), "update CG_GoDepot_M set FKFangShi='未付款', FKDate=null where DH in ('CG1','CG6')");
        Sql::exec(db(), "update CG_GoDepot_M set FKFangShi=null, FKDate=null where DH='CG3'");
        Sql::exec(db(), "update CG_GoDepot_M set FKFangShi='已付款', FKDate='2010-08-06' where DH='CG2'");
        const QHash<QString, Stored> before = stored();
        m_shown.clear();
        m_edit.reset();
        m_broken.clear();
        ActionSequence sequence(seed);
        addActions(sequence);
        sequence.addCheck("listed", [&] {
            for (const QString &number : listed(*m_window))
                m_shown.insert(number);
            const QHash<QString, Stored> now = stored();
            for (auto it = before.begin(); it != before.end(); ++it) {
                const Stored &was = it.value();
                const Stored &is = now.value(it.key());
                if (is.amount != was.amount)
                    return QStringLiteral("the amount of %1 changed").arg(it.key());
                if (is.payment != was.payment && !m_shown.contains(it.key()) && !MonthReceipts.contains(it.key()))
                    return QStringLiteral("%1 changed without being listed").arg(it.key());
            }
            return QString();
        });
        sequence.addCheck("payments", [this] {
            const QString broken = m_broken.join(u'\n');
            m_broken.clear();
            return broken;
        });
        bool holds = true;
        ASSERT_TRUE(openWindow([&](TFM_SFKuan &opened) {
            m_window = &opened;
            runQuery(opened, {});
            for (const QString &number : listed(opened))
                m_shown.insert(number);
            holds = sequence.run(steps);
            m_window = nullptr;
        }));
        if (!holds)
            return;
    }
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(SFKuanActionSequenceTest);
