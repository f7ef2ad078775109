#pragma once

// Seeded runs of a clerk on a card document page of the real card operations window, with the
// store's rules checked after every step, while a second workstation audits, voids or deletes the
// same document and spends the same cards meanwhile.

#include "CardWalkFixture.h"
#include "tests/common/posting/MemberCardLookupCases.h"

#include "backoffice/cards/CardContext.h"
#include "backoffice/cards/CardDocumentVoid.h"
#include "backoffice/cards/TFM_ICOperFind.h"
#include "common/db/SqlDates.h"
#include "tests/support/ActionSequence.h"
#include "tests/support/StoreInvariants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <stdexcept>

class CardSequenceTest : public CardWalkTest
{
protected:
    using Rng = ActionSequence::Rng;

    CardSequenceTest(QString right, QString action, CardLinesDocument kind)
        : CardWalkTest(std::move(right))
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

    void SetUp() override
    {
        CardWalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_other = database().openAnother(QStringLiteral("second-workstation"));
        m_store = std::make_unique<StoreInvariants>(db());
    }
    void TearDown() override
    {
        m_store.reset();
        m_other = QSqlDatabase();
        CardWalkTest::TearDown();
    }

    // Every seed's run of `steps` actions; the window is opened again after each close.
    void runSeeds(quint64 firstSeed, int seeds, int steps)
    {
        for (quint64 seed : ActionSequence::seeds(firstSeed, seeds)) {
            ActionSequence sequence(seed);
            addCommonActions(sequence);
            addPageActions(sequence);
            sequence.addCheck(QStringLiteral("store"), [this] { return m_store->check(); });
            sequence.addCheck(QStringLiteral("prompt"), [this] { return saidInsideTransaction(); });
            if (!run(sequence, steps))
                return;
        }
    }

    virtual void addPageActions(ActionSequence &sequence) = 0;
    // The cards the page usually takes, and the others a clerk may type.
    virtual QStringList usualCards() const = 0;
    virtual QStringList otherCards() const = 0;
    // The second workstation audits the document numbered so (said through the prompt).
    virtual void auditElsewhere(const QString &number) = 0;
    // The second workstation spends the card's balance with an audit of its own.
    virtual void spendElsewhere(Rng &rng, const QString &card) = 0;

    // An action: the prompt starts empty, so the action reads only what it made said.
    void action(ActionSequence &sequence, const QString &name, int weight, std::function<QString(Rng &)> act)
    {
        sequence.addAction(name, weight, [this, name, act = std::move(act)](Rng &rng) {
            prompt.messages.clear();
            prompt.answers.clear();
            QApplication::setActiveWindow(m_window);
            QString done = name + u' ' + act(rng);
            if (!prompt.messages.isEmpty())
                done += QStringLiteral(" -> ") + prompt.texts().join(u'|');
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
    // What a money box showed, as a number ("" is nothing).
    static QString asNumber(const QString &text)
    {
        return text.trimmed().isEmpty() ? QStringLiteral("0") : Decimal::parse(text.trimmed()).value_or(Decimal(-1)).toString();
    }

    // A number the second workstation makes its own documents with.
    QString nextNumber(const char *prefix) { return QStringLiteral("%1-W2-%2").arg(QLatin1String(prefix)).arg(++m_spent); }

    CardContext otherContext() const { return {QStringLiteral("201008"), QStringLiteral("李四"), QStringLiteral("102")}; }
    QString today() const { return SqlDates::dateText(QDate::currentDate()); }

    QSqlDatabase m_other;
    int m_spent = 0; // documents the second workstation made

private:
    bool run(ActionSequence &sequence, int steps)
    {
        bool ok = true;
        int left = steps;
        sequence.planSteps(steps);
        while (ok && left > 0) {
            const bool opened = runAction(m_action, [&](QDialog &w) {
                m_window = &w;
                m_closed = false;
                while (ok && left > 0 && !m_closed) {
                    ok = sequence.run(1);
                    --left;
                }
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
        // A new document mostly goes on with its card.
        action(sequence, QStringLiteral("新单"), 10, [this](Rng &rng) {
            click("NewButton");
            if (!ActionSequence::chance(rng, 70))
                return QString();
            const QString card = usualCards().at(ActionSequence::pick(rng, int(usualCards().size())));
            enterCard(*m_window, card);
            return QStringLiteral("card ") + card;
        });
        action(sequence, QStringLiteral("card"), 8, [this](Rng &rng) {
            const QStringList cards = usualCards() + otherCards();
            const QString card = cards.at(ActionSequence::pick(rng, int(cards.size())));
            enterCard(*m_window, card);
            return card;
        });
        action(sequence, QStringLiteral("delete line"), lineTable.isEmpty() ? 0 : 4, [this](Rng &rng) {
            if (lineCount() == 0)
                return QStringLiteral("(no line)");
            const int row = ActionSequence::pick(rng, lineCount());
            popupOnRow(row, QStringLiteral("删  除"));
            return QString::number(row + 1);
        });
        action(sequence, QStringLiteral("memo"), 2, [this](Rng &rng) {
            const QString memo = ActionSequence::chance(rng, 50) ? QStringLiteral("备注") : QString();
            return typeInto("FMemo", memo) ? memo : QStringLiteral("(closed)");
        });
        action(sequence, QStringLiteral("step"), 5, [this](Rng &rng) {
            const bool next = ActionSequence::chance(rng, 50);
            click(next ? "NextButton" : "PriorButton");
            return next ? QStringLiteral("下一张") : QStringLiteral("上一张");
        });
        action(sequence, QStringLiteral("查询"), 3, [this](Rng &rng) {
            return chooseInFinder(rng, [this] { click("FindButton"); });
        });
        action(sequence, QStringLiteral("作废"), 3, [this](Rng &rng) {
            const bool yes = ActionSequence::chance(rng, 70);
            prompt.answers = {yes};
            click("VoidButton");
            return yes ? QStringLiteral("OK") : QStringLiteral("Cancel");
        });
        action(sequence, QStringLiteral("close"), 2, [this](Rng &) {
            click("CloseButton");
            m_closed = true;
            return QString();
        });
        action(sequence, QStringLiteral("elsewhere: audit"), 3, [this](Rng &) {
            const QString number = shownNumber();
            if (!number.isEmpty())
                auditElsewhere(number);
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: void"), 2, [this](Rng &) {
            const QString number = shownNumber();
            if (!number.isEmpty())
                voidCardDocument(m_other, m_kind, number);
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: delete"), 1, [this, headerTable, lineTable](Rng &) {
            const QString number = shownNumber();
            if (!number.isEmpty()
                && Sql::execAffected(m_other, QStringLiteral("delete from %1 where DH=? and isFlag=0").arg(headerTable), {number}) == 1
                && !lineTable.isEmpty())
                Sql::exec(m_other, QStringLiteral("delete from %1 where DH=?").arg(lineTable), {number});
            return number;
        });
        action(sequence, QStringLiteral("elsewhere: spend"), 3, [this](Rng &rng) {
            const QString card = shownCard().isEmpty() ? QStringLiteral("8001") : shownCard();
            spendElsewhere(rng, card);
            return card;
        });
    }

    QString saidInsideTransaction() const
    {
        for (const RecordingPrompt::Message &m : prompt.messages) {
            if (m.insideTransaction)
                return QStringLiteral("said inside a transaction: ") + m.text;
        }
        return {};
    }

    QString m_action;
    CardLinesDocument m_kind;
    QDialog *m_window = nullptr;
    bool m_closed = false;
    std::unique_ptr<StoreInvariants> m_store;
};
