// A clerk looks members up and changes their passwords through the real card operations window.

#include "CardWalkFixture.h"

#include "backoffice/cards/MemberLookupPage.h"
#include "common/text/CardPassword.h"
#include "common/ui/CardSwipeFilter.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace {

const QString Password = QStringLiteral("k7#pw");
const QString NewPassword = QStringLiteral("n3w!pw");

// Card 8001 (inner code A1, counts on) has a member password, 8002 (A2, counts off) none.
class MemberLookupWalkTest : public CardWalkTest
{
protected:
    explicit MemberLookupWalkTest(const char *swipeRule = "0")
        : CardWalkTest(QStringLiteral("'会员信息查询','会员密码修改'"))
        , m_swipeRule(swipeRule)
    {
    }

    void seedStore() override
    {
        CardWalkTest::seedStore();
        Sql::exec(db(), "update ICCardMsg set dPass=?, HY_Sex='男', CZ_JinE=50, JF_FenShu=7 where CardNo='8001'",
                  {CardPassword::storedForm(Password)});
        setting("HYK_SRGZ", m_swipeRule);
    }

    // The card typed, the password typed, and "查  询".
    static void lookUp(QDialog &window, const QString &card, const QString &password)
    {
        QApplication::setActiveWindow(&window);
        for (const auto &[box, text] : {std::pair{"Edit1", card}, std::pair{"PassEdit", password}}) {
            QLineEdit *edit = find<QLineEdit>(window, box);
            edit->setFocus();
            edit->clear();
            typeText(edit, text);
        }
        find<QPushButton>(window, "FindButton")->click();
    }
    // The action with the walk inside, started from a posted event rather than from a timer as
    // runAction starts it: timers do not tick inside a timer's own handler, and the walk waits for
    // the window's swipe filter.
    bool runActionWithTimers(const QString &action, std::function<void(QDialog &)> inside)
    {
        std::function<void()> step;
        step = [this, &step, inside] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window) {
                QMetaObject::invokeMethod(&backOffice->main(), step, Qt::QueuedConnection);
                return;
            }
            shownTitle = window->windowTitle();
            inside(*window);
            window->reject();
        };
        QMetaObject::invokeMethod(&backOffice->main(), step, Qt::QueuedConnection);
        return backOffice->main().runAction(action);
    }
    // The page's swipe filter on a clock the test moves: the filter looks when the test says, and
    // its timer's own ticks see no time pass in between.
    static CardSwipeFilter &drivenSwipeFilter(MemberLookupPage &page, qint64 &now)
    {
        auto *filter = page.findChild<CardSwipeFilter *>();
        filter->setClock([&now] { return now; });
        return *filter;
    }
    static QString shown(QDialog &window, const char *box) { return find<QLineEdit>(window, box)->text(); }

    QString text(const char *sql) const { return Sql::scalar(db(), QString::fromUtf8(sql)).toString(); }
    QStringList logLines() const
    {
        QSqlQuery q = Sql::exec(db(), "select FMemo from logmsg where FMemo like '会员%' order by id");
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        return lines;
    }
    // No box of the window shows a password in clear, nor a stored hash.
    static void expectNoPasswordShown(QDialog &window, const QStringList &secrets)
    {
        for (QLineEdit *box : window.findChildren<QLineEdit *>()) {
            if (box->echoMode() != QLineEdit::Normal)
                continue;
            for (const QString &secret : secrets)
                if (!secret.isEmpty()) {
                    EXPECT_FALSE(box->text().contains(secret)) << box->objectName().toStdString();
                }
        }
    }

private:
    const char *m_swipeRule;
};

class SwipeOnlyWalkTest : public MemberLookupWalkTest
{
protected:
    SwipeOnlyWalkTest()
        : MemberLookupWalkTest("1") // 只能刷卡
    {
    }
};

TEST_P(MemberLookupWalkTest, AMemberIsShownOnlyWithThePasswordTheCardAsks)
{
    const struct
    {
        const char *card, *password;
        QString said;    // the message, if any
        QString name;    // the member shown afterwards
        bool countButton;
    } steps[] = {
        {"8002", "anything", {}, "赵六", false},             // no password: shown whatever was typed
        {"8001", "", {}, "赵六", false},                     // the password is asked for in silence
        {"8001", "wrong", "密码有误！", "赵六", false},        // the card shown before stays
        {"A1", "k7#pw", {}, "王五", true},                   // the inner code, the right password
        {"9999", "", "没有此卡片信息！", "王五", true},
        {"", "", {}, "王五", true},                          // an empty card box does nothing
    };
    const bool ran = runAction("A_ICFind", [&](QDialog &window) {
        EXPECT_EQ(find<QLabel>(window, "Label22")->text(), "会员信息查询");
        for (const auto &step : steps) {
            prompt.messages.clear();
            lookUp(window, QString::fromUtf8(step.card), QString::fromUtf8(step.password));
            const QString card = QString::fromUtf8(step.card);
            EXPECT_EQ(prompt.texts(), step.said.isEmpty() ? QStringList() : QStringList{step.said}) << step.card;
            EXPECT_EQ(shown(window, "HY_Name"), step.name) << step.card;
            EXPECT_EQ(find<QPushButton>(window, "CountBalanceButton")->isVisibleTo(&window), step.countButton) << step.card;
            if (card == "8001" && QString::fromUtf8(step.password).isEmpty()) {
                EXPECT_TRUE(find<QLineEdit>(window, "PassEdit")->hasFocus());
            }
            if (!step.said.isEmpty()) {
                EXPECT_TRUE(shown(window, step.said == "密码有误！" ? "PassEdit" : "Edit1").isEmpty()) << step.card;
            }
        }
        EXPECT_EQ(shown(window, "CardNo"), "8001");
        EXPECT_EQ(shown(window, "HY_Sex"), "男");
        EXPECT_EQ(Decimal::parse(shown(window, "CZ_JinE")), Decimal::parse(u"50"));
        EXPECT_EQ(Decimal::parse(shown(window, "JF_FenShu")), Decimal::parse(u"7"));
        EXPECT_EQ(find<QComboBox>(window, "CardTypeNo")->currentText(), "贵宾卡");
        EXPECT_TRUE(shown(window, "Edit1").isEmpty());
        EXPECT_TRUE(shown(window, "PassEdit").isEmpty());
        expectNoPasswordShown(window, {Password, text("select dPass from ICCardMsg where CardNo='8001'")});
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员信息查询】");
    // The text as typed or swiped, of the look-ups that showed a card.
    EXPECT_EQ(logLines(), (QStringList{"会员信息查询，卡号为:8002", "会员信息查询，卡号为:A1"}));
}

// The count balances open through their action, so its right is tested (this clerk lacks it),
// and for the card shown, found by its inner code.
TEST_P(MemberLookupWalkTest, CountBalancesOpenForTheShownCardThroughTheirRight)
{
    QStringList opened;
    const bool ran = runAction("A_ICFind", [&](QDialog &window) {
        lookUp(window, "A1", Password);
        find<QPushButton>(window, "CountBalanceButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
        auto *page = window.findChild<MemberLookupPage *>();
        page->openCountBalances = [&opened](const QString &card) { opened << card; };
        find<QPushButton>(window, "CountBalanceButton")->click();
        page->openCountBalances = nullptr;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(opened, QStringList{"8001"});
}

TEST_P(MemberLookupWalkTest, AMemberChangesThePasswordAndOnlyTheNewOneOpensTheCardAfterwards)
{
    const bool ran = runAction("A_ICEditPass", [&](QDialog &window) {
        EXPECT_EQ(find<QLabel>(window, "Label22")->text(), "会员密码修改");
        auto *group = find<QGroupBox>(window, "PassGroup");
        EXPECT_FALSE(group->isEnabled());
        // A wrong password opens nothing to change.
        lookUp(window, "8001", "wrong");
        EXPECT_EQ(prompt.texts(), QStringList{"密码有误！"});
        EXPECT_FALSE(group->isEnabled());

        prompt.messages.clear();
        lookUp(window, "8001", Password);
        EXPECT_TRUE(group->isEnabled());
        EXPECT_TRUE(find<QLineEdit>(window, "NewPassEdit")->hasFocus());
        EXPECT_EQ(shown(window, "PassHY_Name"), "王五");
        EXPECT_FALSE(find<QPushButton>(window, "CountBalanceButton")->isVisibleTo(&window)); // a look-up page only

        typeAndEnter(window, "NewPassEdit", NewPassword);
        EXPECT_TRUE(find<QLineEdit>(window, "ConfirmPassEdit")->hasFocus());
        typeAndEnter(window, "ConfirmPassEdit", "other");
        EXPECT_EQ(prompt.texts(), QStringList{"新密码和确认密码不一致！"});
        EXPECT_TRUE(CardPassword::matches(text("select dPass from ICCardMsg where CardNo='8001'"), Password));

        prompt.messages.clear();
        typeAndEnter(window, "NewPassEdit", NewPassword);
        typeAndEnter(window, "ConfirmPassEdit", NewPassword);
        EXPECT_EQ(prompt.texts(), QStringList{"密码修改成功！"});
        EXPECT_FALSE(group->isEnabled());
        EXPECT_TRUE(shown(window, "NewPassEdit").isEmpty());
        EXPECT_TRUE(shown(window, "ConfirmPassEdit").isEmpty());
        expectNoPasswordShown(window, {Password, NewPassword, text("select dPass from ICCardMsg where CardNo='8001'")});

        prompt.messages.clear();
        lookUp(window, "8001", Password);
        EXPECT_EQ(prompt.texts(), QStringList{"密码有误！"});
        EXPECT_FALSE(group->isEnabled());
        lookUp(window, "8001", NewPassword);
        EXPECT_TRUE(group->isEnabled());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员密码修改】");
    const QString stored = text("select dPass from ICCardMsg where CardNo='8001'");
    EXPECT_NE(stored, NewPassword);
    EXPECT_TRUE(CardPassword::matches(stored, NewPassword));
    EXPECT_TRUE(text("select qPass from ICCardMsg where CardNo='8001'").isEmpty());
    EXPECT_EQ(logLines(), (QStringList{"会员信息查询，卡号为:8001", "会员密码修改，卡号为:8001", "会员信息查询，卡号为:8001"}));
    // No log line holds a password or its hash.
    QSqlQuery q = Sql::exec(db(), "select FMemo from logmsg");
    while (q.next()) {
        for (const QString &secret : {Password, NewPassword, stored}) {
            EXPECT_FALSE(q.value(0).toString().contains(secret)) << q.value(0).toString().toStdString();
        }
    }
    for (const RecordingPrompt::Message &m : prompt.messages) {
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
    }
}

TEST_P(MemberLookupWalkTest, AnEmptyNewPasswordTakesThePasswordOff)
{
    const bool ran = runAction("A_ICEditPass", [&](QDialog &window) {
        lookUp(window, "8001", Password);
        find<QPushButton>(window, "ChangePassButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"密码修改成功！"});
        prompt.messages.clear();
        lookUp(window, "8001", "");
        EXPECT_EQ(prompt.texts(), QStringList());
        EXPECT_TRUE(find<QGroupBox>(window, "PassGroup")->isEnabled()); // shown without a password
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(text("select dPass from ICCardMsg where CardNo='8001'").isEmpty());
}

TEST_P(MemberLookupWalkTest, TypingIsAllowedUnlessOnlySwipesAre)
{
    const bool ran = runActionWithTimers("A_ICFind", [&](QDialog &window) {
        QApplication::setActiveWindow(&window);
        auto *page = window.findChild<MemberLookupPage *>();
        QLineEdit *card = find<QLineEdit>(window, "Edit1");
        card->setFocus();
        EXPECT_FALSE(page->swipeFilterActive());
        qint64 now = 0;
        drivenSwipeFilter(*page, now);
        typeText(card, "8");
        now += 1000;
        QTest::qWait(50); // ticks would erase it now, were the filter running
        EXPECT_EQ(card->text(), "8");
    });
    EXPECT_TRUE(ran);
}

TEST_P(SwipeOnlyWalkTest, ASingleTypedCharacterIsErasedWhileASwipedNumberStays)
{
    MemberLookupPage *page = nullptr;
    const bool ran = runActionWithTimers("A_ICFind", [&](QDialog &window) {
        QApplication::setActiveWindow(&window);
        page = window.findChild<MemberLookupPage *>();
        QLineEdit *card = find<QLineEdit>(window, "Edit1");
        find<QLineEdit>(window, "PassEdit")->setFocus();
        EXPECT_FALSE(page->swipeFilterActive()); // only while the card box has the focus
        card->setFocus();
        EXPECT_TRUE(page->swipeFilterActive());
        qint64 now = 0;
        CardSwipeFilter &filter = drivenSwipeFilter(*page, now);
        typeText(card, "8");
        now += filter.interval() - 1;
        filter.look();
        EXPECT_EQ(card->text(), "8"); // not yet a whole interval alone
        now += 1;
        filter.look();
        EXPECT_EQ(card->text(), ""); // a hand's single character is lost
        typeText(card, "8002"); // a reader delivers the number at once
        now += 5 * filter.interval();
        filter.look();
        EXPECT_EQ(card->text(), "8002");
        QTest::keyClick(card, Qt::Key_Return);
        EXPECT_EQ(shown(window, "HY_Name"), "赵六");
        find<QLineEdit>(window, "PassEdit")->setFocus();
        EXPECT_FALSE(page->swipeFilterActive());
        card->setFocus();
        EXPECT_TRUE(page->swipeFilterActive());
    });
    EXPECT_TRUE(ran);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->swipeFilterActive()); // closing the window stops it
}

TEST_P(MemberLookupWalkTest, AClerkWithoutTheRightIsRefused)
{
    addOperator({"06", "收银员乙", "KJ", "clerk", "'会员信息查询'", "'01'"});
    restart("06", "clerk");
    EXPECT_FALSE(backOffice->main().runAction("A_ICEditPass"));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(MemberLookupWalkTest);
INSTANTIATE_DB_TEST_SUITE(SwipeOnlyWalkTest);
