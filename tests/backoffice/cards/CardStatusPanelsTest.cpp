/*
 * Drives the two card panels the way a clerk would, by typing keys into named boxes and clicking
 * named buttons. Each step is then checked through the prompts shown, the panel's visibility, its
 * signal, the ICCardMsg row and the log table. The status panel first refuses a wrong password and
 * stays open with the card unchanged. With the fixture's password it saves, hides, emits changed
 * once and writes one log line. Reopening either panel must leave its boxes empty.
 */
#include "tests/backoffice/cards/CardWithPasswordFixture.h"

#include "backoffice/cards/CardStatusPanels.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The panels over card 8001, each typed into as a clerk types.
class CardStatusPanelsTest : public CardWithPasswordTest
{
protected:
    // Looks a child up by object name. A missing child records a non-fatal failure that names it,
    // and the null is still returned to the caller.
    template <typename T>
    static T *find(QWidget &panel, const char *name)
    {
        T *child = panel.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Sends each character as its own key click with Key_unknown and the character as text, so the
    // box receives real key events rather than setText. Text already in the box stays, which is
    // why the box is cleared before retyping.
    static void type(QWidget &panel, const char *box, const QString &text)
    {
        auto *edit = find<QLineEdit>(panel, box);
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
};

TEST_P(CardStatusPanelsTest, TheStatusPanelChangesTheCardWithTheMembersPassword)
{
    // The panel is given the database and a writer that hands each log line to the fixture's
    // writeLog.
    CardStatusPanel panel(db(), [this](const QString &line) { writeLog(line); });
    QSignalSpy changed(&panel, &CardStatusPanel::changed);
    panel.open(cardId, QStringLiteral("8001"), QStringLiteral("王五"), CardStatus::Action::ReportLost);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(find<QLabel>(panel, "TitleLabel")->text(), QStringLiteral("会员卡挂失"));
    EXPECT_EQ(find<QLabel>(panel, "CardNoLabel")->text(), QStringLiteral("8001"));
    EXPECT_EQ(find<QLineEdit>(panel, "PassEdit")->echoMode(), QLineEdit::Password);

    // A wrong password brings exactly one prompt, keeps the panel open and leaves CardStat at its
    // starting value.
    type(panel, "PassEdit", QStringLiteral("wrong"));
    find<QPushButton>(panel, "SaveButton")->click();
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("会员密码错误！")});
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(text("select CardStat from ICCardMsg where id=?", {cardId}), QStringLiteral("启用"));

    // Without this clear, the password would be appended after the wrong text.
    find<QLineEdit>(panel, "PassEdit")->clear();
    type(panel, "PassEdit", Password);
    find<QPushButton>(panel, "SaveButton")->click();
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("挂失成功！"));
    EXPECT_FALSE(panel.isVisible());
    // Only the successful save emits changed; the refused attempt before it emitted nothing.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(text("select CardStat from ICCardMsg where id=?", {cardId}), QStringLiteral("挂失"));
    EXPECT_EQ(text("select FMemo from logmsg"), QStringLiteral("会员卡挂失，卡号为:8001"));

    // Opened again, its box is empty; 取  消 hides it.
    panel.open(cardId, QStringLiteral("8001"), QStringLiteral("王五"), CardStatus::Action::Found);
    // Reopening with another action clears the password box and sets the title that belongs to the
    // new action.
    EXPECT_EQ(find<QLineEdit>(panel, "PassEdit")->text(), QString());
    EXPECT_EQ(find<QLabel>(panel, "TitleLabel")->text(), QStringLiteral("会员卡解挂"));
    find<QPushButton>(panel, "CancelButton")->click();
    EXPECT_FALSE(panel.isVisible());
    expectNothingSaidInsideTransaction();
}

// Unlike the status panel, the replacement panel takes no log writer.
TEST_P(CardStatusPanelsTest, TheReplacementPanelGivesTheCardItsNewNumber)
{
    CardReplacementPanel panel(db());
    QSignalSpy replaced(&panel, &CardReplacementPanel::replaced);
    panel.open(cardId, QStringLiteral("8001"), QStringLiteral("王五"));
    EXPECT_EQ(find<QLineEdit>(panel, "PassEdit")->echoMode(), QLineEdit::Password);
    // The box for the new inner number is masked like the password box.
    EXPECT_EQ(find<QLineEdit>(panel, "NewCardNNoEdit")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(find<QLabel>(panel, "OldCardNoLabel")->text(), QStringLiteral("8001"));

    type(panel, "PassEdit", Password);
    find<QPushButton>(panel, "SaveButton")->click();
    // The password alone is not enough: an empty new card number is refused with one prompt.
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("新卡卡号不能为空！")});

    // The password typed before is still in its box, so only the two new numbers are added.
    type(panel, "NewCardNoEdit", QStringLiteral("8101"));
    type(panel, "NewCardNNoEdit", QStringLiteral("C1"));
    find<QPushButton>(panel, "SaveButton")->click();
    EXPECT_EQ(prompt.texts().last(), QStringLiteral("换卡成功！"));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(replaced.count(), 1);
    // SQL's || joins the two stored numbers, so 8101 and C1 read back as "8101/C1".
    EXPECT_EQ(text("select CardNo || '/' || CardNNo from ICCardMsg where id=?", {cardId}), "8101/C1");

    // Opened again, its three boxes are empty.
    panel.open(cardId, QStringLiteral("8101"), QStringLiteral("王五"));
    for (const char *box : {"PassEdit", "NewCardNoEdit", "NewCardNNoEdit"})
        EXPECT_EQ(find<QLineEdit>(panel, box)->text(), QString()) << box;
    expectNothingSaidInsideTransaction();
}

INSTANTIATE_DB_TEST_SUITE(CardStatusPanelsTest);

} // namespace
