#include "common/db/DbError.h"
#include "common/db/MasterCodes.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

class MasterCodesTest : public DbTest
{
protected:
    void addClient(const QString &code)
    {
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values(?,'n','n')", {code});
    }
    QString nextClientCode(const QString &digits, const QString &prefix)
    {
        return MasterCodes::next(db(), "ClientMsg", "FNo", digits, prefix);
    }
};

TEST_P(MasterCodesTest, FirstCodeOfEachShape)
{
    struct Case
    {
        const char *digits;
        const char *prefix;
        const char *code;
    };
    const Case cases[] = {
        {"5", "KH", "KH00001"},
        {"", "HS", "HS00001"},
        {"3", "", "001"},
        // A prefix longer than the number part still starts at one.
        {"3", "GOODS", "GOODS001"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextClientCode(c.digits, c.prefix), c.code) << c.prefix;
}

TEST_P(MasterCodesTest, TheNewestRowOfTheRightShapeCountsNotTheHighest)
{
    addClient("SP00007");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP00008");
    addClient("SP00100");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP00101");
    addClient("SP00009");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP00010");
    // Other shapes are not counted: another prefix, another length.
    addClient("XX00500");
    addClient("SP0000999");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP00010");
}

TEST_P(MasterCodesTest, ACodeTypedByHandWithLettersIsPassedOver)
{
    addClient("KH00041");
    addClient("KH0A0B1");
    EXPECT_EQ(nextClientCode("5", "KH"), "KH00042");
}

TEST_P(MasterCodesTest, RulesNameTheSettingsOfEachKindOfRecord)
{
    EXPECT_EQ(MasterCodes::rule(MasterCodes::Records::Goods).prefixSetting, "BM_SPQZ");
    EXPECT_EQ(MasterCodes::rule(MasterCodes::Records::Clients).fixedPrefix, "KH");
    EXPECT_EQ(MasterCodes::rule(MasterCodes::Records::Providers).fixedPrefix, "HS");
    EXPECT_EQ(MasterCodes::rule(MasterCodes::Records::Staff).table, "PerMsg");
    const auto staff = MasterCodes::rule(MasterCodes::Records::Staff);
    // The first operator "00" has two digits and so does not count for five-digit staff codes.
    EXPECT_EQ(MasterCodes::next(db(), staff.table, staff.column, "", ""), "00001");
}

TEST_P(MasterCodesTest, BadWidthOrNamesAreRefused)
{
    EXPECT_THROW(nextClientCode("abc", "KH"), DbError);
    EXPECT_THROW(MasterCodes::next(db(), "ClientMsg; drop table Goods", "FNo", "5", "KH"), DbError);
}

INSTANTIATE_DB_TEST_SUITE(MasterCodesTest);
