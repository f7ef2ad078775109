#pragma once

// Seeded runs of a clerk on a card document page of the real card operations window, with the
// store's rules checked after every step, while a second workstation audits, voids, deletes or
// changes the same document and spends the same cards meanwhile.
//
// Besides the store's rules, every step is checked for what the page shows:
// - whom the money belongs to: when the page says "审核成功！", the number, card and member it shows,
//   and its amounts, are what was audited;
// - stepping is a step: after 新 单, 上一张, 下一张 or a document chosen in the finder the page shows
//   the document it arrived at as it is stored (a new one holding nothing), and arriving changed no
//   stored document;
// - nothing typed disappears: what the clerk typed and did not save yet is still shown, or stored,
//   unless the page said something (a refusal, a question).

#include "CardRunFixture.h"
#include "tests/common/posting/MemberCardLookupCases.h"

#include "backoffice/cards/CardAudit.h"
#include "backoffice/cards/CardContext.h"
#include "backoffice/cards/CardDocumentVoid.h"
#include "backoffice/cards/TFM_ICOperFind.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/posting/MemberCardLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSqlRecord>
#include <stdexcept>

class CardSequenceTest : public CardRunTest
{
protected:
    using Rng = ActionSequence::Rng;

    CardSequenceTest(QString right, QString action, CardLinesDocument kind)
        : CardRunTest(std::move(right))
        , m_action(std::move(action))
        , m_kind(kind)
    {
    }

    // Besides the walk's store: goods G2 (80, cost 30) and G3 (no list price); cards 8003
    // (disabled), 8004 (expired) and the crossed pair 1001 / 2002 (inner code 1001); stored value
    // on every enabled card and ten counts of G1 on 8001.
    void seedStore() override
    {
        CardWalkTest::seedStore();
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FJQJ) values"
                        "('G2','按摩','AM','02','次',80,30),('G3','赠品','ZP','02','个',0,2)");
        MemberCardLookupCases::insertAsAnOlderStoreHeldThem(
            db(), QStringLiteral("insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,isJC,YX_Date) values"
                                 "('8003','A3','VIP','钱七','禁用','启用',null),('8004','A4','VIP','孙八','启用','启用','2001-01-31'),"
                                 "('2002','1001','VIP','乙','启用','禁用',null),('1001','C1','VIP','甲','启用','启用',null)"));
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用', CZ_JinE=300");
        Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values('8001','G1',10,25,10,250,100)");
        setting("ZK_ZKGuZe", "2");
        setting("JF_GuiZe", "1");
    }

    // Every seed's run of `steps` actions; the window is opened again after each close.
    void runSeeds(quint64 firstSeed, int seeds, int steps)
    {
        for (quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            ActionSequence sequence(seed);
            addCommonActions(sequence);
            addPageActions(sequence);
            addStoreChecks(sequence);
            addPageChecks(sequence, *m_store);
            if (!run(sequence, steps))
                return;
        }
    }

    // A box of the page showing a column of the document; `typed` when the clerk types it.
    struct ShownField
    {
        const char *box;
        const char *column;
        bool typed;
    };

    // What the page under test adds: actions, checks of its own.
    virtual void addPageActions(ActionSequence &sequence) = 0;
    virtual void addPageChecks(ActionSequence &, StoreInvariants &) {}
    // The boxes that show the document's columns, the card box first.
    virtual QList<ShownField> shownFields() const = 0;
    // The cards the page usually takes, and the others a clerk may type.
    virtual QStringList usualCards() const = 0;
    virtual QStringList otherCards() const = 0;
    // The second workstation audits the document numbered so (said through the prompt).
    virtual void auditElsewhere(const QString &number) = 0;
    // The second workstation spends the card's balance with an audit of its own.
    virtual void spendElsewhere(Rng &rng, const QString &card) = 0;
    // What a clerk types into a new document after its card; says what.
    virtual QString fillNewDocument(Rng &) { return {}; }
    // The second workstation changes the open document numbered so; by default it gives it another
    // card. Returns what it changed.
    virtual QString changeElsewhere(Rng &rng, const QString &number)
    {
        const QStringList cards = usualCards();
        const QString card = memberNumberOf(cards.at(ActionSequence::pick(rng, int(cards.size()))));
        changeStored(number, {{QStringLiteral("FCardNo"), card}});
        return QStringLiteral("FCardNo=") + card;
    }

    // What an action does besides the page's moves: whether it moves to another document (a
    // step: checked where the page shows another document than before, and after every 新 单),
    // and the columns it changes by itself, which the check of typed values leaves to it.
    struct Effect
    {
        bool steps = false;
        QStringList changes;
    };

    // An action: the prompt starts empty, so the action reads only what it made said.
    void action(ActionSequence &sequence, const QString &name, int weight, std::function<QString(Rng &)> act)
    {
        action(sequence, name, weight, std::move(act), Effect{});
    }
    void action(ActionSequence &sequence, const QString &name, int weight, std::function<QString(Rng &)> act, Effect effect)
    {
        sequence.addAction(name, weight, [this, name, act = std::move(act), effect = std::move(effect)](Rng &rng) {
            prompt.messages.clear();
            prompt.answers.clear();
            QApplication::setActiveWindow(m_window);
            const Before before = capture();
            QString done = name + u' ' + act(rng);
            if (!prompt.messages.isEmpty())
                done += QStringLiteral(" -> ") + prompt.texts().join(u'|');
            // The page told the clerk what became of the step: a refusal, a question.
            if (!prompt.messages.isEmpty())
                return done;
            if (effect.steps && (name == QStringLiteral("新单") || shownNumber() != before.number))
                expectArrived(before, done);
            expectTypedKept(before, effect.changes, done);
            return done;
        });
    }

    QDialog &window() const { return *m_window; }
    template <typename T>
    T *control(const char *name) const
    {
        return find<T>(*m_window, QString::fromLatin1(name));
    }
    QString shownNumber() const { return control<QLabel>("DH")->text(); }
    QString shownCard() const { return control<QLineEdit>("FCardNo")->text(); }

    void click(const char *button) const { control<QPushButton>(button)->click(); }

    // Types into a box of the page and presses Enter; false when the box takes no typing now.
    bool typeInto(const char *name, const QString &text) const
    {
        QLineEdit *box = control<QLineEdit>(name);
        if (!box->isEnabled() || box->isReadOnly() || !box->isVisibleTo(m_window))
            return false;
        typeAndEnter(*m_window, QString::fromLatin1(name), text);
        if (box->hasFocus())
            box->clearFocus(); // the clerk moves on
        return true;
    }
    int lineCount() const { return control<QTableView>("DBGridEh1")->model()->rowCount(); }
    // The document's tables; a single-row document has no line table.
    QString headerTable() const
    {
        switch (m_kind) {
        case CardLinesDocument::Consumption:
            return QStringLiteral("ICXiaoFei_M");
        case CardLinesDocument::CountTopUp:
            return QStringLiteral("ICJiCi_M");
        case CardLinesDocument::Recharge:
            return QStringLiteral("ICChuZhi");
        case CardLinesDocument::Points:
            return QStringLiteral("ICJiFen");
        }
        return {};
    }
    QString lineTable() const
    {
        if (m_kind == CardLinesDocument::Consumption)
            return QStringLiteral("ICXiaoFei_D");
        return m_kind == CardLinesDocument::CountTopUp ? QStringLiteral("ICJiCi_D") : QString();
    }

    // An entry of the grid's pop-up menu on the row given.
    void popupOnRow(int row, const QString &entry) const
    {
        auto *grid = control<QTableView>("DBGridEh1");
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&choose, entry] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            choose.stop();
            for (QAction *a : menu->actions()) {
                if (a->text() == entry) {
                    menu->setActiveAction(a);
                    a->trigger();
                }
            }
            menu->close();
        });
        choose.start(1);
        emit grid->customContextMenuRequested(QPoint(2, 2));
        choose.stop();
    }

    // Runs `open`, which may show the card document finder; in it the clerk mostly double-clicks a
    // row (a document, or on the count-balance page a balance), else closes it. Says what was done.
    static QString chooseInFinder(Rng &rng, const std::function<void()> &open)
    {
        QString done;
        const bool choose = ActionSequence::chance(rng, 70);
        const int pick = ActionSequence::pick(rng, 1000);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *finder = qobject_cast<TFM_ICOperFind *>(QApplication::activeModalWidget());
            if (!finder)
                return;
            poll.stop();
            const bool balances = finder->Book()->currentIndex() == int(TFM_ICOperFind::Page::CountBalances);
            QWidget *page = finder->Book()->currentWidget();
            auto *view = page->findChild<QTableView *>(balances ? QStringLiteral("DBGridEh2") : QStringLiteral("DBGridEh1"));
            const int rows = view ? view->model()->rowCount() : 0;
            done = QStringLiteral("(finder, %1 rows)").arg(rows);
            if (choose && rows > 0) {
                const QModelIndex index = view->model()->index(pick % rows, 0);
                done += QStringLiteral(" chose ") + index.data().toString();
                const QPoint at = view->visualRect(index).center();
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
                QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
            }
            if (finder->isVisible())
                finder->reject();
        });
        poll.start(2);
        open();
        poll.stop();
        return done;
    }

    // The store's row of the document shown, as the audit left it.
    QString stored(const QString &table, const char *column, const QString &number) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select %1 from %2 where DH=?")
                                                          .arg(QLatin1String(column), table),
                                                {number}))
            .toString();
    }
    QStringList allFields() const
    {
        QStringList fields;
        for (const ShownField &f : shownFields())
            fields << QString::fromLatin1(f.column);
        return fields;
    }
    // The amounts a line's change works out again: the totals, and a consumption's split.
    static QStringList derivedAmounts()
    {
        return {QStringLiteral("FYS_JinE"), QStringLiteral("FSS_JinE"), QStringLiteral("FXJ_JE"), QStringLiteral("FCZ_JE"),
                QStringLiteral("FJC_JE")};
    }

    // The audit of the document shown. When the page says "审核成功！", the number, card and member
    // it shows and every amount it shows are what was audited.
    QString auditShown()
    {
        struct Said
        {
            QString number, card, member;
            QHash<QString, QString> fields;
        };
        std::optional<Said> said;
        prompt.onInform = [&](const QString &text) {
            if (text != QStringLiteral("审核成功！"))
                return;
            said = Said{shownNumber(), shownCard(), control<QLineEdit>("HY_Name")->text(), {}};
            for (const ShownField &f : shownFields())
                said->fields.insert(QLatin1String(f.column), control<QLineEdit>(f.box)->text());
        };
        click("AuditButton");
        prompt.onInform = nullptr;
        if (!said)
            return shownNumber();
        const std::optional<QSqlRecord> row = storedRow(said->number);
        if (!row || row->value(QStringLiteral("isFlag")).toInt() != 1)
            throw std::runtime_error(QStringLiteral("said 审核成功！ showing %1, which is not audited").arg(said->number).toStdString());
        QStringList wrong;
        if (said->card != row->value(QStringLiteral("FCardNo")).toString().trimmed())
            wrong << QStringLiteral("card %1 (audited %2)").arg(said->card, row->value(QStringLiteral("FCardNo")).toString());
        if (said->member != memberOf(row->value(QStringLiteral("FCardNo")).toString()))
            wrong << QStringLiteral("member %1 (audited %2)").arg(said->member, memberOf(row->value(QStringLiteral("FCardNo")).toString()));
        for (auto it = said->fields.cbegin(); it != said->fields.cend(); ++it) {
            if (!shows(it.value(), row->value(it.key())))
                wrong << QStringLiteral("%1 %2 (audited %3)").arg(it.key(), it.value(), row->value(it.key()).toString());
        }
        if (!wrong.isEmpty())
            throw std::runtime_error(
                QStringLiteral("said 审核成功！ for %1 showing ").arg(said->number).append(wrong.join(QStringLiteral(", "))).toStdString());
        return said->number;
    }

    // The second workstation's change of an open document's columns.
    void changeStored(const QString &number, const QList<std::pair<QString, QVariant>> &values)
    {
        QStringList assignments;
        QVariantList params;
        for (const auto &[column, value] : values) {
            assignments << column + QStringLiteral("=?");
            params << value;
            m_changedElsewhere[number].insert(column.toLower());
        }
        params << number;
        Sql::exec(m_other, QStringLiteral("update %1 set %2 where DH=? and isFlag=0").arg(headerTable(), assignments.join(u',')), params);
    }

    // A number the second workstation makes its own documents with.
    QString nextNumber(const char *prefix) { return QStringLiteral("%1-W2-%2").arg(QLatin1String(prefix)).arg(++m_spent); }

    CardContext otherContext() const { return {QStringLiteral("201008"), QStringLiteral("李四"), QStringLiteral("102")}; }
    QString today() const { return SqlDates::dateText(QDate::currentDate()); }
    // The member number of a card typed by either of its numbers.
    QString memberNumberOf(const QString &typed) const
    {
        return Sql::scalar(db(), "select CardNo from ICCardMsg where id=?", {MemberCardLookup::cardId(db(), typed)}).toString();
    }

    int m_spent = 0; // documents the second workstation made

private:
    // What the page showed before an action, and the store then.
    struct Before
    {
        bool open = false;
        QString number;
        QHash<QString, QString> rows; // each stored document, by number
        qint64 lastId = 0;
        QHash<QString, QString> typed; // typed values not stored yet, by column
    };

    std::optional<QSqlRecord> storedRow(const QString &number) const
    {
        if (number.isEmpty())
            return std::nullopt;
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select * from %1 where DH=?").arg(headerTable()), {number});
        if (!q.next())
            return std::nullopt;
        return q.record();
    }
    QString memberOf(const QString &card) const
    {
        return card.trimmed().isEmpty() ? QString()
                                         : Sql::scalar(db(), "select HY_Name from ICCardMsg where id=?",
                                                       {MemberCardLookup::cardId(db(), card.trimmed())})
                                               .toString();
    }
    // Whether a box's text shows a stored value: numbers as numbers, an empty box nothing.
    static bool shows(const QString &text, const QVariant &stored)
    {
        const QString kept = DataSet::displayText(stored, DataSet::isNumericType(stored.metaType())).trimmed();
        const QString shown = text.trimmed();
        if (shown.isEmpty() || kept.isEmpty())
            return shown.isEmpty() && kept.isEmpty();
        const std::optional<Decimal> a = Decimal::parse(shown);
        const std::optional<Decimal> b = Decimal::parse(kept);
        return a && b ? *a == *b : shown == kept;
    }
    // A new document shows nothing the clerk typed: an empty box, or 0 in an amount box.
    static bool blank(const QString &text) { return text.trimmed().isEmpty() || Decimal::parse(text.trimmed()) == Decimal(); }

    Before capture() const
    {
        Before before;
        before.open = m_window && m_window->isVisible();
        if (!before.open)
            return before;
        before.number = shownNumber();
        QSqlQuery rows = Sql::exec(db(), QStringLiteral("select * from %1").arg(headerTable()));
        while (rows.next()) {
            const QSqlRecord r = rows.record();
            QStringList values;
            for (int i = 0; i < r.count(); ++i)
                values << r.fieldName(i).toLower() + u'=' + rows.value(i).toString();
            before.rows.insert(rows.value(QStringLiteral("DH")).toString(), values.join(u'|'));
            before.lastId = std::max(before.lastId, rows.value(QStringLiteral("id")).toLongLong());
        }
        const std::optional<QSqlRecord> row = storedRow(before.number);
        if ((!before.number.isEmpty() && !row) || m_goneElsewhere.contains(before.number))
            return before; // gone elsewhere: nothing of it can be kept
        const QSet<QString> stale = m_changedElsewhere.value(before.number);
        for (const ShownField &f : shownFields()) {
            const QString text = control<QLineEdit>(f.box)->text();
            const QString column = QString::fromLatin1(f.column).toLower();
            if (!f.typed || stale.contains(column))
                continue;
            if (row ? !shows(text, row->value(column)) : !blank(text))
                before.typed.insert(column, text);
        }
        return before;
    }

    // After a step: the page shows the document it arrived at as stored, or a new one holding
    // nothing; the document arrived at is stored as it was before.
    void expectArrived(const Before &before, const QString &done) const
    {
        if (!m_window->isVisible())
            return;
        const QString number = shownNumber();
        // A document voided or deleted elsewhere may still show as this page read it (whatever
        // the page writes to it is refused), also when its number was given again since.
        if (m_goneElsewhere.contains(number))
            return;
        QStringList wrong;
        const std::optional<QSqlRecord> row = storedRow(number);
        if (number.isEmpty() || !row) {
            for (const ShownField &f : shownFields()) {
                if (!blank(control<QLineEdit>(f.box)->text()))
                    wrong << QStringLiteral("%1 '%2'").arg(QLatin1String(f.column), control<QLineEdit>(f.box)->text());
            }
            if (!control<QLineEdit>("HY_Name")->text().isEmpty())
                wrong << QStringLiteral("member '%1'").arg(control<QLineEdit>("HY_Name")->text());
        } else {
            // What the second workstation changed meanwhile may still show as this page read it.
            const QSet<QString> stale = m_changedElsewhere.value(number);
            for (const ShownField &f : shownFields()) {
                const QString text = control<QLineEdit>(f.box)->text();
                if (stale.contains(QString::fromLatin1(f.column).toLower()))
                    continue;
                if (!shows(text, row->value(QLatin1String(f.column))))
                    wrong << QStringLiteral("%1 '%2' (stored '%3')").arg(QLatin1String(f.column), text, row->value(QLatin1String(f.column)).toString());
            }
            const QString member = memberOf(row->value(QStringLiteral("FCardNo")).toString());
            if (!stale.contains(QStringLiteral("fcardno")) && control<QLineEdit>("HY_Name")->text() != member)
                wrong << QStringLiteral("member '%1' (of the stored card '%2')").arg(control<QLineEdit>("HY_Name")->text(), member);
            if (number != before.number && before.rows.contains(number)) {
                QSqlQuery now = Sql::exec(db(), QStringLiteral("select * from %1 where DH=?").arg(headerTable()), {number});
                now.next();
                const QSqlRecord r = now.record();
                QStringList values;
                for (int i = 0; i < r.count(); ++i)
                    values << r.fieldName(i).toLower() + u'=' + now.value(i).toString();
                if (values.join(u'|') != before.rows.value(number))
                    wrong << QStringLiteral("arriving changed it from\n%1\nto\n%2").arg(before.rows.value(number), values.join(u'|'));
            }
        }
        if (!wrong.isEmpty())
            throw std::runtime_error(QStringLiteral("%1: arrived at %2 showing %3")
                                         .arg(done, number.isEmpty() ? QStringLiteral("a new document") : number,
                                              wrong.join(QStringLiteral(", ")))
                                         .toStdString());
    }

    // What was typed and not stored before a step that said nothing is still shown, or stored.
    void expectTypedKept(const Before &before, const QStringList &changes, const QString &done) const
    {
        if (!before.open || before.typed.isEmpty())
            return;
        const bool open = m_window->isVisible();
        // The document the typing went to: its number, or the new document it was stored as.
        QString number = before.number;
        if (number.isEmpty()) {
            const QVariant saved = Sql::scalar(db(), QStringLiteral("select DH from %1 where id=(select max(id) from %1 where id>?)")
                                                         .arg(headerTable()),
                                               {before.lastId});
            number = saved.toString();
        }
        const bool samePage = open && shownNumber() == before.number;
        const std::optional<QSqlRecord> row = storedRow(number);
        const QList<ShownField> fields = shownFields();
        QStringList dropped;
        for (auto it = before.typed.cbegin(); it != before.typed.cend(); ++it) {
            if (std::any_of(changes.cbegin(), changes.cend(), [&](const QString &c) { return c.toLower() == it.key(); }))
                continue;
            const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                            [&](const ShownField &f) { return QString::fromLatin1(f.column).toLower() == it.key(); });
            const bool stillShown = samePage && control<QLineEdit>(field->box)->text() == it.value();
            const bool kept = row && shows(it.value(), row->value(it.key()));
            if (!stillShown && !kept)
                dropped << QStringLiteral("%1 '%2'").arg(it.key(), it.value());
        }
        if (!dropped.isEmpty())
            throw std::runtime_error(QStringLiteral("%1: dropped what was typed into %2 without a word: %3")
                                         .arg(done, before.number.isEmpty() ? QStringLiteral("a new document") : before.number,
                                              dropped.join(QStringLiteral(", ")))
                                         .toStdString());
    }

    bool run(ActionSequence &sequence, int steps)
    {
        bool ok = true;
        int left = steps;
        sequence.planSteps(steps);
        while (ok && left > 0) {
            const bool opened = runAction(m_action, [&](QDialog &w) {
                m_window = &w;
                while (ok && left > 0 && w.isVisible()) {
                    ok = sequence.run(1);
                    --left;
                }
                // The walk closes the window afterwards: what is left unsaved goes.
                prompt.answers = {false};
            });
            if (!opened) {
                ADD_FAILURE() << "the card window did not open";
                return false;
            }
        }
        return ok;
    }

    void addCommonActions(ActionSequence &sequence)
    {
        const QString headerTable = this->headerTable();
        const QString lineTable = this->lineTable();
        action(sequence, QStringLiteral("新单"), 5, [this](Rng &) {
            click("NewButton");
            return QString();
        }, {true, {}});
        // Mostly a new document goes on with its card and its amount, the new document checked
        // first as 新 单 leaves it.
        action(sequence, QStringLiteral("新单, card"), 8, [this](Rng &rng) {
            const Before before = capture();
            click("NewButton");
            if (!prompt.messages.isEmpty())
                return QStringLiteral("-> ") + prompt.texts().join(u'|');
            expectArrived(before, QStringLiteral("新单"));
            const QString card = usualCards().at(ActionSequence::pick(rng, int(usualCards().size())));
            enterCard(*m_window, card);
            return card + u' ' + fillNewDocument(rng);
        }, {false, allFields()});
        // A card typed or swiped, before and after every step: the card's expiry comes with it on a
        // top-up.
        action(sequence, QStringLiteral("card"), 12, [this](Rng &rng) {
            const QStringList cards = usualCards() + otherCards();
            const QString card = cards.at(ActionSequence::pick(rng, int(cards.size())));
            enterCard(*m_window, card);
            return card;
        }, {false, {QStringLiteral("FCardNo"), QStringLiteral("FYXQ")}});
        action(sequence, QStringLiteral("delete line"), lineTable.isEmpty() ? 0 : 4, [this](Rng &rng) {
            if (lineCount() == 0)
                return QStringLiteral("(no line)");
            const int row = ActionSequence::pick(rng, lineCount());
            popupOnRow(row, QStringLiteral("删  除"));
            return QString::number(row + 1);
        }, {false, derivedAmounts()});
        action(sequence, QStringLiteral("memo"), 2, [this](Rng &rng) {
            const QString memo = ActionSequence::chance(rng, 50) ? QStringLiteral("备注") : QString();
            return typeInto("FMemo", memo) ? memo : QStringLiteral("(closed)");
        }, {false, {QStringLiteral("FMemo")}});
        // Mostly back to a document saved before.
        action(sequence, QStringLiteral("step"), 8, [this](Rng &rng) {
            const bool next = ActionSequence::chance(rng, 35);
            click(next ? "NextButton" : "PriorButton");
            return next ? QStringLiteral("下一张") : QStringLiteral("上一张");
        }, {true, {}});
        action(sequence, QStringLiteral("查询"), 3, [this](Rng &rng) {
            return chooseInFinder(rng, [this] { click("FindButton"); });
        }, {true, {}});
        action(sequence, QStringLiteral("作废"), 3, [this](Rng &rng) {
            const bool yes = ActionSequence::chance(rng, 70);
            prompt.answers = {yes};
            click("VoidButton");
            return yes ? QStringLiteral("OK") : QStringLiteral("Cancel");
        });
        // A new document holding nothing but its card (and what came with the card) goes with the
        // window; anything else unsaved is asked about.
        action(sequence, QStringLiteral("close"), 2, [this](Rng &rng) {
            const bool keep = ActionSequence::chance(rng, 60);
            prompt.answers = {keep};
            click("CloseButton");
            return keep ? QStringLiteral("(keeps)") : QStringLiteral("(drops)");
        }, {false, {QStringLiteral("FCardNo"), QStringLiteral("FYXQ")}});
        action(sequence, QStringLiteral("elsewhere: audit"), 3, [this](Rng &) {
            const QString number = shownNumber();
            if (!number.isEmpty())
                auditElsewhere(number);
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: void"), 2, [this](Rng &) {
            const QString number = shownNumber();
            if (!number.isEmpty() && voidCardDocument(m_other, m_kind, number))
                m_goneElsewhere.insert(number);
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: delete"), 1, [this, headerTable, lineTable](Rng &) {
            const QString number = shownNumber();
            if (number.isEmpty()
                || Sql::execAffected(m_other, QStringLiteral("delete from %1 where DH=? and isFlag=0").arg(headerTable), {number}) != 1)
                return number;
            m_goneElsewhere.insert(number);
            if (!lineTable.isEmpty())
                Sql::exec(m_other, QStringLiteral("delete from %1 where DH=?").arg(lineTable), {number});
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: change"), 3, [this](Rng &rng) {
            const QString number = shownNumber();
            if (number.isEmpty() || CardAudit::isAudited(db(), this->headerTable(), number))
                return number + QStringLiteral(" (nothing)");
            return number + u' ' + changeElsewhere(rng, number);
        });
        // The clerk goes back to a document saved before; another workstation changes it just
        // before the clerk audits it.
        action(sequence, QStringLiteral("上一张, elsewhere: change, 审核"), 4, [this](Rng &rng) {
            const Before before = capture();
            click("PriorButton");
            if (!prompt.messages.isEmpty())
                return QStringLiteral("-> ") + prompt.texts().join(u'|');
            if (shownNumber() != before.number)
                expectArrived(before, QStringLiteral("上一张"));
            const QString number = shownNumber();
            QString done = number;
            if (!number.isEmpty() && !CardAudit::isAudited(db(), this->headerTable(), number))
                done += u' ' + changeElsewhere(rng, number);
            return done + QStringLiteral(", 审核 ") + auditShown();
        });
        action(sequence, QStringLiteral("elsewhere: spend"), 3, [this](Rng &rng) {
            const QString card = shownCard().isEmpty() ? QStringLiteral("8001") : shownCard();
            spendElsewhere(rng, card);
            return card;
        });
    }

    QString m_action;
    CardLinesDocument m_kind;
    QDialog *m_window = nullptr;
    QHash<QString, QSet<QString>> m_changedElsewhere; // columns the second workstation changed, by document
    QSet<QString> m_goneElsewhere;                    // documents the second workstation voided or deleted
};
