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

// The newest code need not be the highest: a code already held is stepped over, never handed out.
TEST_P(MasterCodesTest, ACodeAlreadyHeldIsSteppedOver)
{
    for (const char *code : {"SP00003", "SP00004", "SP00006", "SP00002"})
        addClient(code);
    EXPECT_EQ(nextClientCode("5", "SP"), "SP00005");

    // Past the width the code is longer, so the newest of the width is still the one before it.
    addClient("SP99999");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP100000");
    addClient("SP100000");
    EXPECT_EQ(nextClientCode("5", "SP"), "SP100001");
}

TEST_P(MasterCodesTest, TheNewestCodeOfTheShapeIsFoundBehindManyOthers)
{
    addClient("HS00041");
    for (int i = 1; i <= 300; ++i)
        addClient(QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0')));
    EXPECT_EQ(nextClientCode("5", "HS"), "HS00042");
    EXPECT_EQ(nextClientCode("5", "XX"), "XX00001");
}

TEST_P(MasterCodesTest, PrefixesMatchWithoutRegardToLetterCase)
{
    addClient("kh00041");
    EXPECT_EQ(nextClientCode("5", "KH"), "KH00042");
    addClient("KH00043");
    addClient("Kh00042");
    EXPECT_EQ(nextClientCode("5", "kh"), "kh00044") << "kh00043 is KH00043";
}

// Characters beyond the Basic Multilingual Plane are one character each, as SQL counts them.
TEST_P(MasterCodesTest, CharactersBeyondTheBasicPlaneCountOnce)
{
    addClient(QStringLiteral("𠀀K00007"));
    addClient(QStringLiteral("𠀀K0008")); // another width
    EXPECT_EQ(nextClientCode("5", QStringLiteral("𠀀K")), QStringLiteral("𠀀K00008"));
    EXPECT_EQ(nextClientCode("4", QStringLiteral("𠀀K")), QStringLiteral("𠀀K0009"));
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
