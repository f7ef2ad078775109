/*
 * Checks the condition that Birthdays::on builds for a day by putting its SQL after a where on
 * ICCardMsg, binding its values, and comparing the matching card numbers in order. The fixture's
 * seven members cover solar and lunar birthdays, including lunar 12-30 and a solar 29 February. It
 * also has one lost card and one disabled card, which join only when withDisabled is set.
 */
#include "tests/backoffice/cards/CardFixture.h"

#include "backoffice/cards/Birthdays.h"
#include "common/db/SqlDialect.h"

namespace {

// Members with solar and lunar birthdays, one card lost and one disabled.
class BirthdaysTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        const struct
        {
            const char *card, *status, *reckoning;
            QDate birthday;
        } members[] = {
            {"B1", "启用", "阳历生日", {1980, 3, 5}},
            {"B2", "启用", "阳历生日", {1996, 2, 29}},
            {"B3", "启用", "农历生日", {1970, 1, 15}},  // lunar 1-15
            {"B4", "启用", "农历生日", {1990, 12, 30}}, // lunar 12-30
            {"B5", "挂失", "阳历生日", {1985, 3, 5}},
            {"B6", "禁用", "农历生日", {1975, 1, 15}},
            {"B7", "启用", "农历生日", {1988, 3, 5}}, // lunar 3-5, not solar 5 March
        };
        for (const auto &m : members)
            Sql::exec(db(), "insert into ICCardMsg(CardNo,CardTypeNo,CardStat,HY_SRType,HY_ShengRi) values(?,'VIP',?,?,?)",
                      {m.card, m.status, m.reckoning, m.birthday});
    }

    QStringList cardsOn(const QDate &day, bool withDisabled = false)
    {
        // The dialect comes from the test's connection, so the condition's SQL fits whichever
        // database the suite is instantiated on.
        const Birthdays::Condition condition = Birthdays::on(SqlDialect::of(db()), day, withDisabled);
        // Ordering by CardNo gives a stable list to compare.
        QSqlQuery query = Sql::exec(db(), "select CardNo from ICCardMsg where " + condition.sql + " order by CardNo",
                                    condition.values);
        QStringList cards;
        while (query.next())
            cards << query.value(0).toString();
        return cards;
    }
};

// For example, 2014-01-30 is lunar 12-30 and lists B4. 2051-02-11 lies beyond the lunar table, so
// no lunar birthday can match and it lists nothing.
TEST_P(BirthdaysTest, SolarAndLunarBirthdaysFallOnTheirDays)
{
    const struct
    {
        QDate day;
        QStringList cards;
    } cases[] = {
        {{2013, 3, 5}, {"B1"}},
        {{2024, 3, 5}, {"B1"}},
        {{2013, 2, 24}, {"B3"}},        // 正月十五 of 2013
        {{2014, 2, 14}, {"B3"}},        // 正月十五 of 2014
        {{2014, 1, 30}, {"B4"}},        // 腊月三十
        {{2013, 4, 14}, {"B7"}},        // 三月初五 of 2013
        {{2024, 2, 29}, {"B2"}},        // a solar 29 February only in leap years
        {{2023, 2, 28}, {}},
        {{2051, 2, 11}, {}},            // beyond the lunar table: solar birthdays only
        {{2051, 3, 5}, {"B1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cardsOn(c.day), c.cards) << c.day.toString(Qt::ISODate).toStdString();
}

TEST_P(BirthdaysTest, LostAndDisabledCardsShowOnlyWhenAsked)
{
    // Lost B5 shares B1's solar 5 March, and disabled B6 shares B3's lunar 1-15.
    EXPECT_EQ(cardsOn({2013, 3, 5}, true), (QStringList{"B1", "B5"}));
    EXPECT_EQ(cardsOn({2013, 2, 24}, true), (QStringList{"B3", "B6"}));
}

INSTANTIATE_DB_TEST_SUITE(BirthdaysTest);

} // namespace
