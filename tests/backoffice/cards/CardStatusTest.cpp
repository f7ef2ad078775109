/*
 * Checks CardStatus's rules and its database-changing change() against the fixture card. The
 * fixture's change helper passes the database, the card id and a log writer. setStatus, status and
 * logLines read and write the card row and the log table directly, so each case can start from a
 * chosen status. Every action is tried from every status, followed by wrong passwords, an empty
 * stored password, missing cards and the editor's in-use rule.
 */
#include "tests/backoffice/cards/CardWithPasswordFixture.h"

#include "backoffice/cards/CardStatus.h"

namespace {

using CardStatus::Action;
using CardStatus::Outcome;

class CardStatusTest : public CardWithPasswordTest
{
protected:
    // Every call uses the fixture's current cardId, so assigning cardId changes which card later
    // calls touch.
    Outcome change(Action action, const QString &typed)
    {
        return CardStatus::change(db(), cardId, action, typed, [this](const QString &line) { writeLog(line); });
    }

    void setStatus(const QString &status) { Sql::exec(db(), "update ICCardMsg set CardStat=? where id=?", {status, cardId}); }
    QString status() const { return text("select CardStat from ICCardMsg where id=?", {cardId}); }
    // Joins every FMemo in id order with '|'. With no rows the result is an empty string, so
    // comparing against "" checks that no line was written.
    QString logLines() const
    {
        QStringList lines;
        QSqlQuery q = Sql::exec(db(), "select FMemo from logmsg order by id");
        while (q.next())
            lines << q.value(0).toString();
        return lines.join(QLatin1Char('|'));
    }
};

struct StatusCase
{
    Action action;
    const char *from;
    const char *after;   // the status afterwards
    const char *message; // what the clerk is told
    const char *log;     // the log line; empty when none is written
};

// Every action from every status: only its one status allows it.
TEST_P(CardStatusTest, EachActionIsTakenOnlyFromItsStatus)
{
    // There are twelve cases, four actions from three statuses each. ReportLost is allowed only
    // from 启用, Found from 挂失, Disable from 启用 and Enable from 禁用. Each refusal quotes the current
    // status and names the refused action.
    const StatusCase cases[] = {
        {Action::ReportLost, "启用", "挂失", "挂失成功！", "会员卡挂失，卡号为:8001"},
        {Action::ReportLost, "禁用", "禁用", "会员卡当前状态为:\"禁用\",不能挂失！", ""},
        {Action::ReportLost, "挂失", "挂失", "会员卡当前状态为:\"挂失\",不能挂失！", ""},
        {Action::Found, "挂失", "启用", "解挂成功！", "会员卡解挂，卡号为:8001"},
        {Action::Found, "启用", "启用", "会员卡当前状态为:\"启用\",不能解挂！", ""},
        {Action::Found, "禁用", "禁用", "会员卡当前状态为:\"禁用\",不能解挂！", ""},
        {Action::Disable, "启用", "禁用", "禁用成功！", "会员卡禁用，卡号为:8001"},
        {Action::Disable, "禁用", "禁用", "会员卡当前状态为:\"禁用\",不能禁用！", ""},
        {Action::Disable, "挂失", "挂失", "会员卡当前状态为:\"挂失\",不能禁用！", ""},
        {Action::Enable, "禁用", "启用", "启用成功！", "会员卡启用，卡号为:8001"},
        {Action::Enable, "启用", "启用", "会员卡当前状态为:\"启用\",不能启用！", ""},
        {Action::Enable, "挂失", "挂失", "会员卡当前状态为:\"挂失\",不能启用！", ""},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.message);
        setStatus(QString::fromUtf8(c.from));
        // The log and the prompts are emptied for every case, so each case's checks see only what
        // its own change() produced.
        Sql::exec(db(), "delete from logmsg");
        prompt.messages.clear();
        // A case counts as allowed exactly when it expects a log line. The first case expects one
        // and so Changed; the second expects "" and so Refused.
        const bool allowed = QString::fromUtf8(c.log) != QString();
        EXPECT_EQ(change(c.action, Password), allowed ? Outcome::Changed : Outcome::Refused);
        EXPECT_EQ(status(), QString::fromUtf8(c.after));
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(logLines(), QString::fromUtf8(c.log));
        // refusal() gives an empty string for an allowed pair, and otherwise the same text that
        // change() showed the clerk.
        EXPECT_EQ(CardStatus::refusal(c.action, QString::fromUtf8(c.from)), allowed ? QString() : QString::fromUtf8(c.message));
    }
    expectNothingSaidInsideTransaction();
}

// Replace is not in the table above; only its refusal text and its success message are checked
// here.
TEST_P(CardStatusTest, TheReplacementIsAllowedOnlyFromAnEnabledCard)
{
    EXPECT_EQ(CardStatus::refusal(Action::Replace, QStringLiteral("启用")), QString());
    EXPECT_EQ(CardStatus::refusal(Action::Replace, QStringLiteral("挂失")), QStringLiteral("会员卡当前状态为:\"挂失\",不能换卡！"));
    EXPECT_EQ(CardStatus::refusal(Action::Replace, QStringLiteral("禁用")), QStringLiteral("会员卡当前状态为:\"禁用\",不能换卡！"));
    EXPECT_EQ(CardStatus::transitionOf(Action::Replace).succeeded, QStringLiteral("换卡成功！"));
}

// actionOfTitle maps a panel title back to its action, and the replacement title has no action.
// transitionOf(Found).right holds the title.
TEST_P(CardStatusTest, ThePanelTitleNamesItsAction)
{
    EXPECT_EQ(CardStatus::actionOfTitle(QStringLiteral("会员卡挂失")), Action::ReportLost);
    EXPECT_EQ(CardStatus::actionOfTitle(QStringLiteral("会员卡解挂")), Action::Found);
    EXPECT_EQ(CardStatus::actionOfTitle(QStringLiteral("会员卡禁用")), Action::Disable);
    EXPECT_EQ(CardStatus::actionOfTitle(QStringLiteral("会员卡启用")), Action::Enable);
    EXPECT_EQ(CardStatus::actionOfTitle(QStringLiteral("会员卡换卡")), std::nullopt);
    EXPECT_EQ(CardStatus::transitionOf(Action::Found).right, QStringLiteral("会员卡解挂"));
}

// A wrong password changes nothing and writes no log line; no log line ever holds the password.
TEST_P(CardStatusTest, AWrongPasswordChangesNothingAndNoPasswordIsLogged)
{
    // Three wrong inputs are tried: an empty box, another string, and the right password with a
    // trailing space, which shows the input is not trimmed. Each gives WrongPassword, one prompt,
    // an unchanged status and no log line.
    for (const QString &typed : {QString(), QStringLiteral("k7#pW"), Password + QLatin1Char(' ')}) {
        prompt.messages.clear();
        EXPECT_EQ(change(Action::ReportLost, typed), Outcome::WrongPassword);
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("会员密码错误！")});
        EXPECT_EQ(status(), QStringLiteral("启用"));
        EXPECT_EQ(logLines(), QString());
    }
    EXPECT_EQ(change(Action::ReportLost, Password), Outcome::Changed);
    EXPECT_EQ(logLines(), QStringLiteral("会员卡挂失，卡号为:8001"));
    // The like pattern confirms that the wrong text typed earlier appears in no log line.
    EXPECT_EQ(text("select count(*) from logmsg where FMemo like ?", {QStringLiteral("%k7#%")}), "0");
    // The stored password is its hash, untouched by the change.
    EXPECT_TRUE(CardPassword::matches(text("select dPass from ICCardMsg where id=?", {cardId}), Password));
}

TEST_P(CardStatusTest, ACardWithoutPasswordTakesOnlyAnEmptyBox)
{
    // With an empty stored password, only an empty box matches: "x" is refused and the empty
    // string changes the card.
    Sql::exec(db(), "update ICCardMsg set dPass='' where id=?", {cardId});
    EXPECT_EQ(change(Action::Disable, QStringLiteral("x")), Outcome::WrongPassword);
    EXPECT_EQ(status(), QStringLiteral("启用"));
    EXPECT_EQ(change(Action::Disable, QString()), Outcome::Changed);
    EXPECT_EQ(status(), QStringLiteral("禁用"));
}

TEST_P(CardStatusTest, WithoutACardNothingHappens)
{
    // A working change on the fixture card first shows that the NoCard results below come from the
    // id alone.
    EXPECT_EQ(change(Action::ReportLost, Password), Outcome::Changed); // the fixture's card, to compare
    prompt.messages.clear();
    // Both a null id and an id with no row give NoCard, and neither shows any prompt.
    cardId = QVariant();
    EXPECT_EQ(change(Action::Found, Password), Outcome::NoCard);
    cardId = 987654;
    EXPECT_EQ(change(Action::Found, Password), Outcome::NoCard);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// The card editor changes the status of a card only until an audited document used it.
TEST_P(CardStatusTest, TheEditorChangesTheStatusOnlyOfACardNotInUse)
{
    // A null id, meaning a card not saved yet, may always change status. Setting isFlag on the
    // card takes that away.
    EXPECT_TRUE(CardStatus::editorMayChangeStatus(db(), QVariant()));
    EXPECT_TRUE(CardStatus::editorMayChangeStatus(db(), cardId));
    Sql::exec(db(), "update ICCardMsg set isFlag=1 where id=?", {cardId});
    EXPECT_FALSE(CardStatus::editorMayChangeStatus(db(), cardId));
}

INSTANTIATE_DB_TEST_SUITE(CardStatusTest);

} // namespace
