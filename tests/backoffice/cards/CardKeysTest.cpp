#include "tests/backoffice/cards/CardFixture.h"

#include "common/db/DbError.h"
#include "common/db/SqlDialect.h"
#include "db/StoreSchema.h"

namespace {

// The store itself keeps a value to one card, whatever program writes the card.
class CardKeysTest : public CardTest
{
protected:
    void insertCard(const char *number, const char *innerCode)
    {
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat) values(?,?,'VIP','启用')",
                  {number, innerCode});
    }
};

TEST_P(CardKeysTest, TheStoreRefusesAValueThatWouldFindTwoCards)
{
    EXPECT_THROW(insertCard("A1", "B1"), DbError);   // a number that is card 8001's inner code
    EXPECT_THROW(insertCard("9001", "8001"), DbError); // an inner code that is card 8001's number
    EXPECT_THROW(insertCard("8001", "B2"), DbError);
    EXPECT_NO_THROW(insertCard("9002", "9002"));
    EXPECT_NO_THROW(insertCard("9003", ""));
    EXPECT_NO_THROW(insertCard("9004", ""));
    EXPECT_THROW(Sql::exec(db(), "update ICCardMsg set CardNNo='8001' where CardNo='9003'"), DbError);
    EXPECT_EQ(text("select count(*) from ICCardMsg"), "4");
}

// A replaced or deleted card gives its values free; a balance change keeps them.
TEST_P(CardKeysTest, ValuesFollowTheCardsChanges)
{
    Sql::exec(db(), "update ICCardMsg set CZ_JinE=60 where CardNo='8001'");
    EXPECT_THROW(insertCard("A1", "B1"), DbError);
    Sql::exec(db(), "update ICCardMsg set CardNo='8101', CardNNo='A9' where CardNo='8001'");
    EXPECT_NO_THROW(insertCard("A1", "8001"));
    EXPECT_THROW(insertCard("A9", "B3"), DbError);
    Sql::exec(db(), "delete from ICCardMsg where CardNo='8101'");
    EXPECT_NO_THROW(insertCard("8101", "A9"));
}

// A store that holds an ambiguous value from before still upgrades; the card whose number it is keeps the value.
TEST_P(CardKeysTest, AStoreWithAnAmbiguousValueStillUpgrades)
{
    const QString on = SqlDialect::of(db()).isPostgres() ? QStringLiteral(" on ICCardMsg") : QString();
    for (const char *trigger : {"ICCardMsg_Keys_Insert", "ICCardMsg_Keys_Update", "ICCardMsg_Keys_Delete"})
        Sql::run(db(), QStringLiteral("drop trigger %1").arg(QLatin1String(trigger)) + on);
    Sql::run(db(), "drop table ICCardKeys");
    insertCard("A1", "Z1");
    Sql::exec(db(), "update SchemaVersion set Version=13");

    EXPECT_EQ(StoreSchema::upgrade(db(), {}), StoreSchema::CurrentVersion);
    EXPECT_EQ(text("select c.CardNo from ICCardKeys k join ICCardMsg c on c.id=k.CardId where k.CardKey='A1'"), "A1");
    EXPECT_THROW(insertCard("Z1", "B1"), DbError);
}

INSTANTIATE_DB_TEST_SUITE(CardKeysTest);

} // namespace
