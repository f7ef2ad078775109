/*
 * Tests the rules of the card type and member card data sets as the card pages post them. Covered
 * are the defaults a new row gets, the order of the required-field checks, refusal of a number or
 * inner code already held in either column by another card, password hashing, and which data set
 * marks a card type as in use. Each test edits a DataSet, calls post, and then checks the prompt
 * texts and the stored rows.
 */
#include "CardFixture.h"

#include "common/text/CardPassword.h"

#include <QDate>

namespace {

// Empty subclass that gives the type tests their own suite name and instantiation.
class CardTypes : public CardTest
{
};

TEST_P(CardTypes, ANewTypeHasPointsOnAndEverythingElseOff)
{
    DataSet &types = data->ICType();
    openEmpty(types, "ICCardType");
    types.append();
    EXPECT_EQ(types.text("isCZ"), QStringLiteral("禁用"));
    EXPECT_EQ(types.text("isJF"), QStringLiteral("启用"));
    EXPECT_EQ(types.text("isZK"), QStringLiteral("禁用"));
    EXPECT_EQ(types.text("isJC"), QStringLiteral("禁用"));
    EXPECT_EQ(types.text("isAutoSJ"), QStringLiteral("禁用"));
}

TEST_P(CardTypes, ATypeNeedsItsNumberThenItsName)
{
    DataSet &types = data->ICType();
    openEmpty(types, "ICCardType");
    types.append();
    // The first post is refused for the empty number and the second for the empty name; the row
    // stays in Insert, so the third post completes the same new row.
    EXPECT_FALSE(post(types));
    types.setValue("FTypeNo", "T1");
    EXPECT_FALSE(post(types));
    EXPECT_EQ(types.state(), DataSet::State::Insert);
    types.setValue("FTypeName", QStringLiteral("普通卡"));
    EXPECT_TRUE(post(types));
    EXPECT_EQ(prompt.texts(), QStringList({QStringLiteral("“类型编号”不能为空！"), QStringLiteral("“类型名称”不能为空！")}));
    // The isJF default set on append reaches the stored row.
    EXPECT_EQ(text("select isJF from ICCardType where FTypeNo='T1'"), QStringLiteral("启用"));
    expectNothingSaidInsideTransaction();
}

INSTANTIATE_DB_TEST_SUITE(CardTypes);

class MemberCards : public CardTest
{
protected:
    // The inner code is the number with an N in front, for example 9001 gives N9001, so it never
    // collides with another card's number.
    void fill(DataSet &cards, const QString &number)
    {
        cards.setValue("CardNo", number);
        cards.setValue("CardNNo", "N" + number);
        cards.setValue("CardTypeNo", "VIP");
    }
};

TEST_P(MemberCards, ANewCardIsOnAndIssuedTodayUntilItsFirstPost)
{
    DataSet &cards = data->ICCardMsg();
    openEmpty(cards, "ICCardMsg");
    cards.append();
    EXPECT_EQ(cards.text("CardStat"), QStringLiteral("启用"));
    EXPECT_EQ(cards.text("KS_Date"), QDate::currentDate().toString("yyyy-MM-dd"));
    EXPECT_TRUE(data->cardRules().isNewCard());
    // An empty card is refused, yet the new-card flag holds until a post succeeds.
    EXPECT_FALSE(post(cards));
    EXPECT_TRUE(data->cardRules().isNewCard()) << "a refused post keeps the flag";
    fill(cards, "9001");
    ASSERT_TRUE(post(cards));
    EXPECT_FALSE(data->cardRules().isNewCard());
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='9001'"), "0");
}

TEST_P(MemberCards, ChecksComeInOrderAndLeaveTheCardBeingEdited)
{
    const QList<std::pair<QString, QString>> steps = {
        {"CardNo", QStringLiteral("会员编号不能为空！")},
        {"CardNNo", QStringLiteral("卡内码不能为空！")},
        {"CardTypeNo", QStringLiteral("卡类型不能为空！")},
    };
    DataSet &cards = data->ICCardMsg();
    openEmpty(cards, "ICCardMsg");
    cards.append();
    // The two passwords differ, so after the three required fields are filled the fourth post
    // still fails, on the password check.
    cards.setValue("dPass", "one");
    cards.setValue("qPass", "two");
    for (const auto &[field, message] : steps) {
        EXPECT_FALSE(post(cards));
        EXPECT_EQ(prompt.texts().constLast(), message);
        // 9002 goes into both the number and the inner code, which is allowed, as the duplicate
        // test shows.
        cards.setValue(field, field == QLatin1String("CardTypeNo") ? "VIP" : "9002");
    }
    EXPECT_FALSE(post(cards));
    EXPECT_EQ(prompt.texts().constLast(), QStringLiteral("操作密码和确认密码不一致！"));
    EXPECT_EQ(cards.state(), DataSet::State::Insert);
    // No refused post wrote the card.
    EXPECT_EQ(text("select count(*) from ICCardMsg where CardNo='9002'"), "0");
    expectNothingSaidInsideTransaction();
}

// Card 8001 has the inner code A1: a value may find one card only, whichever column holds it.
TEST_P(MemberCards, AnotherCardsNumberOrInnerCodeIsRefusedEitherWay)
{
    const struct
    {
        const char *number, *innerCode;
        bool refused;
    } cases[] = {
        {"8001", "B9", true}, {"A1", "B9", true}, {"9101", "8001", true}, {"9102", "A1", true},
        {"9103", "9103", false}, // a card's own number may be its inner code
        {"9104", "B4", false},
    };
    DataSet &cards = data->ICCardMsg();
    for (const auto &c : cases) {
        // Each case starts from a fresh empty row, so a refused insert does not carry over into
        // the next case.
        openEmpty(cards, "ICCardMsg");
        cards.append();
        fill(cards, c.number);
        cards.setValue("CardNNo", c.innerCode);
        prompt.messages.clear();
        EXPECT_EQ(post(cards), !c.refused) << c.number << "/" << c.innerCode;
        EXPECT_EQ(prompt.texts(), c.refused ? QStringList{MemberCardRules::NumberTakenMessage} : QStringList())
            << c.number << "/" << c.innerCode;
    }
    // The two accepted cases plus the card already in the table.
    EXPECT_EQ(text("select count(*) from ICCardMsg"), "3");
    expectNothingSaidInsideTransaction();

    // Saving a card again with its own values passes.
    cards.close();
    // Editing 8001 itself: its own number and inner code must not count as taken.
    cards.setSql("select * from ICCardMsg where CardNo='8001'");
    cards.open();
    cards.edit();
    cards.setValue("HY_Name", "王五五");
    EXPECT_TRUE(post(cards));
}

TEST_P(MemberCards, PasswordsAreStoredOnlyAsHashesAndKeptAcrossOtherChanges)
{
    DataSet &cards = data->ICCardMsg();
    openEmpty(cards, "ICCardMsg");
    cards.append();
    fill(cards, "9003");
    cards.setValue("dPass", "s3cret");
    cards.setValue("qPass", "s3cret");
    ASSERT_TRUE(post(cards));

    const QString stored = text("select dPass from ICCardMsg where CardNo='9003'");
    EXPECT_NE(stored, "s3cret");
    EXPECT_FALSE(stored.contains("s3cret"));
    // The confirmation is not kept at all; only dPass holds a stored form.
    EXPECT_TRUE(text("select qPass from ICCardMsg where CardNo='9003'").isEmpty());
    EXPECT_TRUE(CardPassword::matches(stored, "s3cret"));
    EXPECT_FALSE(CardPassword::matches(stored, "other"));

    cards.setValue("HY_Name", QStringLiteral("赵六"));
    ASSERT_TRUE(post(cards)) << prompt.texts().join('|').toStdString();
    // A post that leaves the passwords untouched keeps the same stored text, so the hash is not
    // applied again to an already stored value.
    EXPECT_EQ(text("select dPass from ICCardMsg where CardNo='9003'"), stored);

    cards.setValue("dPass", "new");
    cards.setValue("qPass", "new");
    ASSERT_TRUE(post(cards));
    EXPECT_TRUE(CardPassword::matches(text("select dPass from ICCardMsg where CardNo='9003'"), "new"));
}

TEST_P(MemberCards, ACardWithoutPasswordTakesOnlyAnEmptyOne)
{
    // An empty stored form accepts only an empty typed password.
    EXPECT_TRUE(CardPassword::matches(QString(), QString()));
    EXPECT_FALSE(CardPassword::matches(QString(), "x"));
    EXPECT_TRUE(CardPassword::storedForm(QString()).isEmpty());
}

TEST_P(MemberCards, TheTableMarksTheTypeInUseAndTheViewWritesTheCardByKey)
{
    Sql::exec(db(), "insert into ICCardType(FTypeNo,FTypeName) values('T2','次卡')");
    DataSet &view = data->ICCardMsg_V();
    view.close();
    view.setSql("select * from ICCardMsg_V where CardNo='8001'");
    view.open();
    view.setValue("CZ_JinE", "75.5");
    // T2 is inserted with its default isFlag and is assigned here through the view.
    view.setValue("CardTypeNo", "T2");
    ASSERT_TRUE(post(view));
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "75.5");
    EXPECT_EQ(number("select isFlag from ICCardType where FTypeNo='T2'"), "0") << "only the table marks the type";
    EXPECT_EQ(view.text("FTypeName"), QStringLiteral("次卡")) << "the view is read again";

    DataSet &cards = data->ICCardMsg();
    cards.close();
    cards.setSql("select * from ICCardMsg where CardNo='8001'");
    cards.open();
    cards.setValue("HY_Tel", "123");
    ASSERT_TRUE(post(cards));
    // Posting the table with CardTypeNo still T2 is enough to mark the type, even though only the
    // phone changed.
    EXPECT_EQ(number("select isFlag from ICCardType where FTypeNo='T2'"), "1");
}

// Runs the MemberCards cases once per instantiated database.
INSTANTIATE_DB_TEST_SUITE(MemberCards);

} // namespace
