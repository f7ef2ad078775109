/*
 * Checks two things. First, how CreditLines::scan splits an about text into the credit shown on
 * the main screen and the one shown in the login window. Second, how TFM_Data::LoadStartupInfo
 * reads the single product row on each database engine of INSTANTIATE_DB_TEST_SUITE. It fills the
 * session's opened-accounts flag, period, name and version, and returns the about text, credit
 * lines and caption. Each fixture test changes that row in place before calling LoadStartupInfo,
 * so the seeded row from BaseSeeds is the starting point.
 */
#include "backoffice/core/CreditLines.h"
#include "backoffice/core/TFM_Data.h"

#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/text/StringCipher.h"
#include "db/BaseSeeds.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(CreditLines, MainScreenAndLoginLines)
{
    struct Case
    {
        QString about;
        QString mainScreen;
        QString login;
    };
    // The main-screen line joins the kept lines with no separator, and the login line is the
    // developer line alone. In the first case the untagged first line "产品" is dropped, and the
    // remaining four lines are joined into one string.
    const Case cases[] = {
        {"产品\n程序开发：甲\n网址：w\n电子邮箱：e\n联系电话：t", "程序开发：甲网址：w电子邮箱：e联系电话：t",
         "程序开发：甲"},
        // Both service lines: the provider replaces the developer's contacts.
        {"程序开发：甲\r\n联系电话：t\r\n服务商：乙\r\n服务电话：s", "程序开发：甲服务商：乙服务电话：s", "程序开发：甲"},
        // One service line alone is not enough.
        {"程序开发：甲\n服务商：乙\n网址：w", "程序开发：甲网址：w", "程序开发：甲"},
        // A later line of a kind replaces an earlier one.
        {"程序开发：甲\n程序开发：丙\n网址：w1\n网址：w2", "程序开发：丙网址：w2", "程序开发：丙"},
        // The first keyword of the list decides a line's kind.
        {"服务商联系电话：t\n服务电话：s", "服务商联系电话：t", ""},
        {"", "", ""},
    };
    // The about text is streamed with each failure, so a failing case can be told apart from the
    // others in the output.
    for (const Case &c : cases) {
        const CreditLines lines = CreditLines::scan(c.about);
        EXPECT_EQ(lines.mainScreen(), c.mainScreen) << c.about.toStdString();
        EXPECT_EQ(lines.loginWindow(), c.login) << c.about.toStdString();
    }
}

// SetUp returns before making TFM_Data when the engine is skipped, so tests only run with a live
// TFM_Data bound to db() and session.
class StartupInfoTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // The operator name is set before TFM_Data is built, and SeededProductRow expects it back
        // inside the caption.
        session.CurOperName = "管理员";
        data = std::make_unique<TFM_Data>(db(), session);
    }
    void TearDown() override
    {
        data.reset(); // holds the connection the fixture removes
        DbTest::TearDown();
    }

    Session session;
    std::unique_ptr<TFM_Data> data;
};

TEST_P(StartupInfoTest, SeededProductRow)
{
    // Setting isKaiZhang to 1 is what makes LoadStartupInfo report the accounts as opened.
    Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
    const StartupInfo info = data->LoadStartupInfo();
    // The expected period comes from the server clock through SqlDates::period, matching how
    // LoadStartupInfo derives CurQiJian.
    const QString period = SqlDates::period(serverNow(db()).date());
    EXPECT_TRUE(session.AccountsOpened);
    EXPECT_EQ(session.CurQiJian, period);
    EXPECT_EQ(session.SoftName, BaseSeeds::ProductTitle);
    EXPECT_EQ(session.SoftVersion, "K4720");
    EXPECT_TRUE(info.aboutText.startsWith(BaseSeeds::ProductTitle));
    EXPECT_EQ(info.loginCreditLine, "程序开发：Vantory 开发组");
    EXPECT_EQ(info.mainCreditLine, "程序开发：Vantory 开发组");
    // Caption layout: product name, one space, version, two spaces, then the user and period in
    // brackets.
    EXPECT_EQ(info.caption(session.CurOperName),
              BaseSeeds::ProductTitle + " K4720  【当前用户：管理员】 【当前会计期间：" + period + "】");
}

TEST_P(StartupInfoTest, NoProductRow)
{
    Sql::exec(db(), "delete from CorvaneSoft");
    const StartupInfo info = data->LoadStartupInfo();
    EXPECT_FALSE(session.AccountsOpened);
    EXPECT_EQ(session.CurQiJian, "");
    EXPECT_EQ(session.SoftName, "");
    EXPECT_EQ(info.aboutText, "");
    // The version still appears with the row deleted, so it does not come from that row; the name,
    // user and period parts are empty.
    EXPECT_EQ(info.caption(""), " K4720  【当前用户：】 【当前会计期间：】");
}

TEST_P(StartupInfoTest, EmptyOrUndecipherableTextsGiveEmptyTexts)
{
    // A null string, an empty string and text that is not hex. All three must give empty texts,
    // while the period is still derived.
    const QVariant values[] = {QVariant(QMetaType(QMetaType::QString)), QString(""), QString("zz-not-hex")};
    for (const QVariant &value : values) {
        Sql::exec(db(), "update CorvaneSoft set SoftName=?, SoftMsg=?", {value, value});
        const StartupInfo info = data->LoadStartupInfo();
        EXPECT_EQ(info.softName, "");
        EXPECT_EQ(info.aboutText, "");
        EXPECT_EQ(info.mainCreditLine, "");
        EXPECT_FALSE(info.period.isEmpty());
    }
}

TEST_P(StartupInfoTest, ProductTextsUseTheGivenKey)
{
    // The name is enciphered with a key other than the default, and setCipherKey must precede
    // LoadStartupInfo for it to be read back.
    Sql::exec(db(), "update CorvaneSoft set SoftName=?", {text::EncryptStr("店名", "other-key")});
    data->setCipherKey("other-key");
    EXPECT_EQ(data->LoadStartupInfo().softName, "店名");
}

INSTANTIATE_DB_TEST_SUITE(StartupInfoTest);

} // namespace
