// Seeded runs of a clerk in the card editor, opened from the card list on one card after another,
// while a second workstation changes the same cards, recharges them and uses them at the till.
// Besides the store's rules, after every step: when the editor says "保存成功！" every field it shows
// is what was stored; what it saves never writes over a change made meanwhile (balances move only
// with their movements); a card in use keeps its numbers, so every movement, document and till
// bill still names a card; and what was typed and not saved is still shown, or stored, unless the
// editor said something.

#include "CardRunFixture.h"

#include "backoffice/cards/RechargeAudit.h"
#include "backoffice/cards/TFM_ICAdd.h"
#include "backoffice/cards/TFM_ICFind.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"

#include <QComboBox>
#include <QSqlRecord>
#include <QTabWidget>
#include <stdexcept>

namespace {

// Base step count for each seed. It goes through ActionSequence::steps in the test body before
// being used.
constexpr int StepsPerSeed = 150;

// The editor's text boxes the clerk types into, and the other boxes that show the card.
const QStringList TypedFields = {"HY_Name", "HY_Tel", "HY_Address", "FMemo", "CardNo", "CardNNo"};
// Balances are not typed by the clerk, so they are checked only when the editor says it saved,
// never in the kept-typing check.
const QStringList ShownNumbers = {"CZ_JinE", "JF_FenShu"};

class CardEditorActionSequence : public CardRunTest
{
protected:
    using Rng = ActionSequence::Rng;

    CardEditorActionSequence()
        : CardRunTest(QStringLiteral("'会员卡资料','会员卡类型','会员卡储值'"))
    {
    }

    // Besides the walk's cards 8001 and 8002: 8003 and 8004 of the same type, all with stored
    // value on.
    void seedStore() override
    {
        CardWalkTest::seedStore();
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat) "
                        "values('8003','A3','VIP','钱七','启用'),('8004','A4','VIP','孙八','启用')");
        // The update has no where clause, so the walk's own cards also get stored value and points
        // turned on.
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用'");
    }

    void runSeeds(quint64 firstSeed, int seeds, int steps)
    {
        // Each seed gets a fresh sequence with the same actions and checks. Once run returns
        // false, the remaining seeds are not run.
        for (quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            ActionSequence sequence(seed);
            addActions(sequence);
            addStoreChecks(sequence);
            sequence.addCheck(QStringLiteral("cards named"), [this] { return unnamedCards(); });
            if (!run(sequence, steps))
                return;
        }
    }

private:
    // The card list, and the editor opened from it on one card after another until the steps are
    // taken.
    bool run(ActionSequence &sequence, int steps)
    {
        // ok and left are shared by reference between the list loop and the editor callback. Only
        // the callback spends steps, so the list loop stops once the editor has used them all.
        bool ok = true;
        int left = steps;
        sequence.planSteps(steps);
        runAction(QStringLiteral("A_ICCardMsg"), [&](QDialog &window) {
            auto &list = static_cast<TFM_ICFind &>(window);
            // The list calls this hook with each editor it opens. Steps run one at a time for as
            // long as the editor stays open, because actions such as close can end it.
            list.runEditor = [&](TFM_ICAdd &editor) {
                m_editor = &editor;
                editor.show();
                while (ok && left > 0 && editor.isVisible()) {
                    ok = sequence.run(1);
                    --left;
                }
                prompt.answers = {false}; // what is left unsaved goes
                // A close action may already have shut the editor, in which case there is nothing
                // more to close.
                if (editor.isVisible())
                    editor.close();
                // Cleared so that an action run while no editor is open reports "(no editor)"
                // instead of touching a closed window.
                m_editor = nullptr;
            };
            while (ok && left > 0) {
                auto *grid = find<QTableView>(window, "DBGridEh2");
                const int rows = grid->model()->rowCount();
                // An empty list always adds. Otherwise ActionSequence::chance with 15 decides
                // between adding and editing a randomly picked row.
                const bool add = rows == 0 || ActionSequence::chance(sequence.rng(), 15);
                if (!add)
                    grid->setCurrentIndex(grid->model()->index(ActionSequence::pick(sequence.rng(), rows), 0));
                find<QPushButton>(window, add ? "AddButton" : "EditButton")->click();
                if (add)
                    newCardNumbers();
            }
        });
        return ok;
    }

    template <typename T>
    T *field(const char *name) const
    {
        // Only the Book's current page is searched, so a control on another tab is not found here.
        auto *book = m_editor->findChild<QTabWidget *>(QStringLiteral("Book"));
        return book->currentWidget()->findChild<T *>(QString::fromLatin1(name));
    }
    QString boxText(const QString &name) const { return field<QLineEdit>(name.toLatin1().constData())->text(); }
    DataSet &rows() const { return *m_editor->dataSet(); }
    // Null when the dataset is closed or has no current row, which storedCard and the elsewhere
    // actions take as "nothing shown".
    QVariant shownId() const
    {
        const DataSet &r = rows();
        return r.isOpen() && r.currentRow() >= 0 ? r.value(QStringLiteral("id")) : QVariant();
    }
    void click(const char *button) const { field<QPushButton>(button)->click(); }
    void typeInto(const QString &name, const QString &text) const
    {
        QLineEdit *edit = field<QLineEdit>(name.toLatin1().constData());
        // A read-only box is left alone, so an action on a locked field does nothing and says
        // nothing.
        if (edit->isReadOnly())
            return;
        // Focus, select all and Delete come before typing, so the editor gets real key events and
        // the old text is replaced.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        typeText(edit, text);
    }
    void choose(const char *name, const QString &item) const
    {
        auto *combo = field<QComboBox>(name);
        const int index = combo->findText(item);
        // A missing item or a disabled combo is skipped. activated is emitted by hand because
        // setCurrentIndex alone does not emit it in Qt, and the editor reacts to it as to a
        // clerk's choice.
        if (index < 0 || !combo->isEnabled())
            return;
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    // A card just added gets numbers and a type, as a clerk fills them in first.
    void newCardNumbers()
    {
        if (!m_editor || !m_editor->isVisible())
            return;
        // The counter gives "9501", "9502" and so on, in a different range from the "96xx" numbers
        // the renumber action types.
        const QString number = QStringLiteral("95%1").arg(++m_added, 2, 10, QLatin1Char('0'));
        typeInto(QStringLiteral("CardNo"), number);
        choose("CardTypeNo", QStringLiteral("贵宾卡"));
    }

    // Reads the stored row by id on the main connection, returning nothing for a null id or a row
    // no longer there.
    std::optional<QSqlRecord> storedCard(const QVariant &id) const
    {
        if (id.isNull())
            return std::nullopt;
        QSqlQuery q = Sql::exec(db(), "select * from ICCardMsg where id=?", {id});
        if (!q.next())
            return std::nullopt;
        return q.record();
    }
    // Both sides blank count as equal. Two numbers are compared as decimals, so "50" shows a
    // stored 50.00. Anything else must match as trimmed text.
    static bool shows(const QString &text, const QVariant &stored)
    {
        const QString kept = DataSet::displayText(stored, DataSet::isNumericType(stored.metaType())).trimmed();
        const std::optional<Decimal> a = Decimal::parse(text.trimmed());
        const std::optional<Decimal> b = Decimal::parse(kept);
        if (text.trimmed().isEmpty() || kept.isEmpty())
            return text.trimmed().isEmpty() && kept.isEmpty();
        return a && b ? *a == *b : text.trimmed() == kept;
    }

    // What was typed into the card being edited and is not stored yet, by field.
    struct Before
    {
        QVariant id;
        QHash<QString, QString> typed;
    };
    // Only an editor in Edit state is captured. Fields the second workstation changed are skipped,
    // since they differ from the store without anything having been typed.
    Before capture() const
    {
        Before before;
        if (!m_editor || !m_editor->isVisible() || rows().state() != DataSet::State::Edit)
            return before;
        before.id = shownId();
        const std::optional<QSqlRecord> row = storedCard(before.id);
        if (!row)
            return before;
        for (const QString &f : TypedFields) {
            if (m_changedElsewhere.value(before.id.toLongLong()).contains(f))
                continue;
            if (!shows(boxText(f), row->value(f)))
                before.typed.insert(f, boxText(f));
        }
        return before;
    }
    // A typed value counts as kept if the same card is still shown with it, or if the store now
    // holds it. The fields the action itself changes are exempt.
    void expectTypedKept(const Before &before, const QStringList &changes, const QString &done) const
    {
        QStringList dropped;
        const bool samePage = m_editor && m_editor->isVisible() && shownId() == before.id;
        const std::optional<QSqlRecord> row = storedCard(before.id);
        for (auto it = before.typed.cbegin(); it != before.typed.cend(); ++it) {
            if (changes.contains(it.key()))
                continue;
            const bool shown = samePage && boxText(it.key()) == it.value();
            if (!shown && !(row && shows(it.value(), row->value(it.key()))))
                dropped << QStringLiteral("%1 '%2'").arg(it.key(), it.value());
        }
        if (!dropped.isEmpty())
            throw std::runtime_error(QStringLiteral("%1: dropped what was typed into card %2 without a word: %3")
                                         .arg(done, before.id.toString(), dropped.join(QStringLiteral(", ")))
                                         .toStdString());
    }

    // An action in the editor: the prompt starts empty; unless something was said, what was typed
    // and not saved is still shown or stored (the action's own fields aside).
    void action(ActionSequence &sequence, const QString &name, int weight, std::function<QString(Rng &)> act,
                const QStringList &changes = {})
    {
        // Messages and answers are cleared first, so an answer set for one action cannot be used
        // by the next. Any message excuses the action from the kept-typing check.
        sequence.addAction(name, weight, [this, name, act = std::move(act), changes](Rng &rng) {
            prompt.messages.clear();
            prompt.answers.clear();
            if (!m_editor || !m_editor->isVisible())
                return name + QStringLiteral(" (no editor)");
            // The editor is made the active window so that focus and key clicks reach its boxes.
            QApplication::setActiveWindow(m_editor);
            const Before before = capture();
            QString done = name + u' ' + act(rng);
            if (!prompt.messages.isEmpty())
                return done + QStringLiteral(" -> ") + prompt.texts().join(u'|');
            expectTypedKept(before, changes, done);
            return done;
        });
    }

    // "保存", and on "保存成功！" every field shown is the stored card's.
    QString save()
    {
        QStringList wrong;
        QVariant savedId;
        // The check runs while the editor is informing, so the fields compared are the ones on
        // screen at the moment it says it saved. Other informs are ignored. A blank CardStat combo
        // is not counted as wrong.
        prompt.onInform = [&](const QString &text) {
            if (text != TFM_ICAdd::Saved)
                return;
            savedId = shownId();
            const std::optional<QSqlRecord> row = storedCard(savedId);
            if (!row) {
                wrong << QStringLiteral("no stored card");
                return;
            }
            for (const QString &f : TypedFields + ShownNumbers) {
                if (!shows(boxText(f), row->value(f)))
                    wrong << QStringLiteral("%1 '%2' (stored '%3')").arg(f, boxText(f), row->value(f).toString());
            }
            if (field<QComboBox>("CardStat")->currentText() != row->value(QStringLiteral("CardStat")).toString()
                && !field<QComboBox>("CardStat")->currentText().isEmpty())
                wrong << QStringLiteral("CardStat '%1' (stored '%2')")
                             .arg(field<QComboBox>("CardStat")->currentText(), row->value(QStringLiteral("CardStat")).toString());
        };
        click("SaveButton");
        // Cleared so that later informs are not checked against this save.
        prompt.onInform = nullptr;
        if (!wrong.isEmpty())
            throw std::runtime_error(
                QStringLiteral("said 保存成功！ for card %1 showing ").arg(savedId.toString()).append(wrong.join(QStringLiteral(", "))).toStdString());
        return savedId.toString();
    }

    void addActions(ActionSequence &sequence)
    {
        // Typing replaces a box's text, so all typed fields are exempt from the check. An empty
        // text is chosen on chance 20, testing a cleared box.
        action(sequence, QStringLiteral("type"), 14, [this](Rng &rng) {
            const QString name = QStringList{"HY_Name", "HY_Tel", "HY_Address", "FMemo"}.at(ActionSequence::pick(rng, 4));
            const QString text = ActionSequence::chance(rng, 20) ? QString() : QStringLiteral("录%1").arg(ActionSequence::pick(rng, 100));
            typeInto(name, text);
            return QStringLiteral("%1 '%2'").arg(name, text);
        }, TypedFields);
        action(sequence, QStringLiteral("renumber"), 3, [this](Rng &rng) {
            const QString name = ActionSequence::chance(rng, 50) ? QStringLiteral("CardNo") : QStringLiteral("CardNNo");
            const QString text = QStringLiteral("96%1").arg(ActionSequence::pick(rng, 100), 2, 10, QLatin1Char('0'));
            typeInto(name, text);
            return QStringLiteral("%1 '%2'").arg(name, text);
        }, TypedFields);
        action(sequence, QStringLiteral("status"), 3, [this](Rng &rng) {
            const QString status = ActionSequence::chance(rng, 50) ? QStringLiteral("启用") : QStringLiteral("禁用");
            choose("CardStat", status);
            return status;
        });
        // Saving exempts nothing: afterwards every value typed before must be stored or still
        // shown.
        action(sequence, QStringLiteral("保存"), 10, [this](Rng &) { return save(); });
        // Moving to another row without a message must leave earlier typing stored, since it can
        // no longer be shown.
        action(sequence, QStringLiteral("step"), 5, [this](Rng &rng) {
            const bool next = ActionSequence::chance(rng, 50);
            click(next ? "NextButton" : "PriorButton");
            return next ? QStringLiteral("下一条") : QStringLiteral("上一条");
        });
        action(sequence, QStringLiteral("取消"), 2, [this](Rng &) {
            click("CancelButton");
            return QString();
        }, TypedFields);
        action(sequence, QStringLiteral("添加"), 2, [this](Rng &) {
            click("AddButton");
            newCardNumbers();
            return QString();
        });
        action(sequence, QStringLiteral("close"), 3, [this](Rng &rng) {
            // The answer to the editor's question on close is chosen on chance 60, so both saving
            // and dropping on close occur.
            prompt.answers = {ActionSequence::chance(rng, 60)};
            m_editor->close();
            return QString();
        });
        // The change goes through the second connection and is recorded, so capture does not take
        // the differing box for the clerk's typing.
        action(sequence, QStringLiteral("elsewhere: change"), 4, [this](Rng &rng) {
            const QVariant id = shownId();
            if (id.isNull())
                return QStringLiteral("(nothing)");
            const QString column = ActionSequence::chance(rng, 50) ? QStringLiteral("HY_Name") : QStringLiteral("HY_Tel");
            const QString value = QStringLiteral("改%1").arg(ActionSequence::pick(rng, 100));
            Sql::exec(m_other, QStringLiteral("update ICCardMsg set %1=? where id=?").arg(column), {value, id});
            m_changedElsewhere[id.toLongLong()].insert(column);
            return QStringLiteral("%1 %2='%3'").arg(id.toString(), column, value);
        });
        action(sequence, QStringLiteral("elsewhere: recharge"), 3, [this](Rng &rng) {
            const QString card = Sql::scalar(db(), "select CardNo from ICCardMsg where id=?", {shownId()}).toString();
            if (card.isEmpty())
                return QStringLiteral("(nothing)");
            const QString number = QStringLiteral("CZ-W2-%1").arg(++m_documents);
            const QString amount = plainNumberText(rng, 100);
            Sql::exec(m_other, "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                               "values('201008',?,?,?,?,?,'后台储值','李四',0)",
                      {number, SqlDates::dateText(QDate::currentDate()), card, amount, amount});
            // The recharge is audited right away, so the card's balance moves only through this
            // movement while the editor may still show the old one.
            auditRecharge(m_other, {QStringLiteral("201008"), QStringLiteral("李四"), QStringLiteral("102")}, number);
            return QStringLiteral("%1 %2").arg(card, amount);
        });
        action(sequence, QStringLiteral("elsewhere: till"), 2, [this](Rng &) {
            const QString card = Sql::scalar(db(), "select CardNo from ICCardMsg where id=?", {shownId()}).toString();
            if (card.isEmpty())
                return QStringLiteral("(nothing)");
            // A bill swiped with the card and not settled yet: it names the card all the same.
            Sql::exec(m_other, "insert into XS_OutDepot_M(DH,FDate,FType,BCID,FCardNo,isFlag) values(?,?,'POS销售','B1',?,0)",
                      {QStringLiteral("P-W2-%1").arg(++m_documents), SqlDates::dateText(QDate::currentDate()), card});
            return card;
        });
    }

    // A card in use keeps its numbers: whatever names a card still finds it.
    QString unnamedCards() const
    {
        QStringList broken;
        // For each table, the distinct non-blank card texts that match neither the CardNo nor the
        // CardNNo of any card.
        const QString unnamed = QStringLiteral("select distinct d.FCardNo from %1 d where coalesce(d.FCardNo,'')<>'' and not exists("
                                               "select 1 from ICCardMsg c where c.CardNo=d.FCardNo or c.CardNNo=d.FCardNo)");
        for (const char *table : {"ICChuZhi", "ICJiFen", "XS_OutDepot_M"}) {
            QSqlQuery q = Sql::exec(db(), unnamed.arg(QLatin1String(table)));
            while (q.next())
                broken << QStringLiteral("%1 names card %2, which no card holds any more").arg(QLatin1String(table), q.value(0).toString());
        }
        return broken.join(u'\n');
    }

    // Set only inside the list's runEditor hook and cleared when that editor closes.
    TFM_ICAdd *m_editor = nullptr;
    int m_added = 0;
    int m_documents = 0;
    QHash<qint64, QSet<QString>> m_changedElsewhere; // fields the second workstation changed, by card
};

TEST_P(CardEditorActionSequence, SeededClerkRunsKeepTheCardsWhole)
{
    // Two seeds starting at 48100.
    runSeeds(48100, 2, ActionSequence::steps(StepsPerSeed));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CardEditorActionSequence);
