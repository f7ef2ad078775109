#include "common/settings/FirstRunSettings.h"

#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/settings/Settings.h"
#include "tests/support/Printers.h"
#include "tests/support/TestDatabase.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The settings whose first value comes from elsewhere: System.ini's workstation number, the
// workstation's warehouse, the company name given to the setup and the walk-in client.
const QStringList FromElsewhere = {"Edit8", "XS_DepotName", "XS_GongSiName", "QT_MRKH"};

TEST(FirstRunSettingsTest, EverySettingOfBothWindowsStartsWithAValueItOffers)
{
    QStringList shown;
    for (const SettingDefinition &d : SettingDefinitions::backOffice() + SettingDefinitions::tillOwn()) {
        if (!FromElsewhere.contains(d.name))
            shown << d.name;
    }
    QStringList valued;
    for (const FirstRunSettings::Value &value : FirstRunSettings::values()) {
        valued << value.name;
        EXPECT_NO_THROW(FirstRunSettings::storedText(value)) << value.name.toStdString();
    }
    EXPECT_EQ(QSet<QString>(valued.begin(), valued.end()), QSet<QString>(shown.begin(), shown.end()));
    EXPECT_EQ(valued.size(), shown.size()) << "each once";
}

class FirstRunStoreTest : public DbTest
{
protected:
    void storeRow(const QString &name, const QString &value) const
    {
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置',?,?)", {name, value});
    }
    QString stored(const QString &name) const
    {
        return Sql::scalar(db(), "select 值 from DataDictionary where 名称='系统设置' and 编号=?", {name}).toString();
    }
    int settingRows() const
    {
        return Sql::scalar(db(), "select count(*) from DataDictionary where 名称='系统设置'").toInt();
    }
    // The settings as a window of the program reads them.
    Settings loaded(const QList<SettingDefinition> &definitions) const
    {
        SystemIni ini(database().programDir());
        EXPECT_TRUE(ini.load());
        Settings settings(definitions);
        settings.loadItemLists(db());
        settings.load(db(), ini);
        return settings;
    }
};

// What a small shop starts with, as both programs read it.
TEST_P(FirstRunStoreTest, ANewStoreGetsEveryRowAndTheWalkInClientAsTheTillsClient)
{
    const FirstRunSettings::Outcome outcome = FirstRunSettings::addMissing(db(), "好又多超市");
    EXPECT_TRUE(outcome.clientMade);
    EXPECT_TRUE(outcome.defaultClientSet);
    EXPECT_TRUE(outcome.defaultClientStored);
    EXPECT_EQ(settingRows(), FirstRunSettings::values().size() + 2);
    EXPECT_EQ(Sql::scalar(db(), "select FName from ClientMsg where dwType='客户'").toString(), "零售客户");

    const Settings backOffice = loaded(SettingDefinitions::backOffice());
    const QList<std::pair<QString, QString>> backOfficeReads = {
        {"CG_HuoKuanQueRen", "不需确认"}, {"SK_XJ", "启用"},       {"SK_YH", "启用"},   {"SK_CZ", "禁用"},
        {"QT_MRKH", "零售客户"},          {"XS_GongSiName", "好又多超市"}, {"BM_SPGZ", "自动编码"}, {"BM_SPWS", "5"},
        {"WS_QianXiangGZ", "不启用"},     {"XS_SaveDaYin", "保存后打印"},   {"ZK_ZKGuZe", "单品折扣优先"},
    };
    for (const auto &[name, text] : backOfficeReads)
        EXPECT_EQ(backOffice.text(name), text) << name.toStdString();

    Settings till(SettingDefinitions::tillOwn() + QList<SettingDefinition>{*SettingDefinitions::find("QT_MRKH")});
    till.loadItemLists(db());
    SystemIni ini(database().programDir());
    till.load(db(), ini);
    EXPECT_EQ(till.text("QT_SKMS"), "普通模式");
    EXPECT_EQ(till.text("Local_CSMS"), "本地模式");
    EXPECT_EQ(till.text("QT_MRKH"), "零售客户");

    const FirstRunSettings::Outcome again = FirstRunSettings::addMissing(db(), "别的名字");
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_FALSE(again.clientMade);
    EXPECT_EQ(stored("XS_GongSiName"), "好又多超市");
}

// An upgraded store keeps every value it has, its default client among them; only the rows it
// lacks are added.
TEST_P(FirstRunStoreTest, AnUpgradedStoreKeepsItsOwnValues)
{
    Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K1', '批发客户', 'PF'), ('K2', '零售客户', 'LS')");
    storeRow("CG_HuoKuanQueRen", "0"); // 需要确认
    storeRow("sk_yh", "1");            // 禁用, under a name of another case
    storeRow("QT_MRKH", "0");          // 批发客户
    storeRow("BM_SPQZ", "SP");

    const FirstRunSettings::Outcome outcome = FirstRunSettings::addMissing(db());
    EXPECT_FALSE(outcome.clientMade);
    EXPECT_FALSE(outcome.defaultClientSet);
    EXPECT_EQ(outcome.added.size(), FirstRunSettings::values().size() - 3 + 1); // and the company name
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from ClientMsg").toInt(), 2);

    const Settings settings = loaded(SettingDefinitions::backOffice());
    EXPECT_EQ(settings.text("CG_HuoKuanQueRen"), "需要确认");
    EXPECT_EQ(settings.text("SK_YH"), "禁用");
    EXPECT_EQ(settings.text("QT_MRKH"), "批发客户");
    EXPECT_EQ(settings.text("BM_SPQZ"), "SP");
    EXPECT_EQ(settings.text("SK_XJ"), "启用"); // added
    EXPECT_EQ(settingRows(), FirstRunSettings::values().size() + 2);
}

// The default client is chosen only where there is a walk-in client to choose; the till then says
// what to set. When the walk-in client was just made, a row from before names nobody and is replaced.
TEST_P(FirstRunStoreTest, TheDefaultClientIsTheWalkInClientWhereThereIsOne)
{
    Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K1', '批发客户', 'PF')");
    const FirstRunSettings::Outcome outcome = FirstRunSettings::addMissing(db());
    EXPECT_FALSE(outcome.defaultClientStored);
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from DataDictionary where 编号='QT_MRKH'").toInt(), 0);

    Sql::exec(db(), "insert into ClientMsg(FNo, FName, JName) values ('K2', '零售客户', 'LS')");
    EXPECT_TRUE(FirstRunSettings::chooseDefaultClient(db(), false));
    EXPECT_EQ(stored("QT_MRKH"), "1");
    Sql::exec(db(), "update DataDictionary set 值='7' where 编号='QT_MRKH'");
    EXPECT_FALSE(FirstRunSettings::chooseDefaultClient(db(), false));
    EXPECT_EQ(stored("QT_MRKH"), "7");
    EXPECT_TRUE(FirstRunSettings::chooseDefaultClient(db(), true));
    EXPECT_EQ(stored("QT_MRKH"), "1");
}

INSTANTIATE_DB_TEST_SUITE(FirstRunStoreTest);

} // namespace
