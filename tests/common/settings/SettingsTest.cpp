/*
 * Exercises Settings against each database the suite is instantiated for, together with System.ini
 * in the program folder. A save writes DataDictionary rows named '系统设置' and updates them in place,
 * and a load reads them back onto definitions and combo indexes. The workstation number comes from
 * the ini, and its warehouse and the list combos come from PosMsg and ClientMsg. The ini's
 * workstation is written only after the rows commit, so a failed save leaves rows and file as they
 * were.
 */
#include "common/settings/Settings.h"

#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class SettingsTest : public DbTest
{
protected:
    // Each call reads the file afresh, so a check after a save sees what reached disk rather than
    // what a caller's object holds. The load result is not checked here.
    SystemIni ini() const
    {
        SystemIni file(database().programDir());
        file.load();
        return file;
    }
    void writePosId(const QString &posId) const
    {
        SystemIni file = ini();
        file.setPosId(posId);
        ASSERT_TRUE(file.save());
    }
    void storeRow(const QString &name, const QString &value) const
    {
        Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置',?,?)", {name, value});
    }
    int settingRows() const
    {
        return Sql::scalar(db(), "select count(*) from DataDictionary where 名称='系统设置'").toInt();
    }
    // A missing row comes back as a null variant, which the tests use to tell "no row" from a row
    // holding empty text.
    QVariant stored(const QString &name) const
    {
        return Sql::scalar(db(), "select 值 from DataDictionary where 名称='系统设置' and 编号=?", {name});
    }
    QVariant rowId(const QString &name) const
    {
        // Matching ignores case, so a row stored under another spelling is still found. The ids
        // prove that a second save updates a row instead of replacing it.
        return Sql::scalar(db(), "select id from DataDictionary where 名称='系统设置' and lower(编号)=lower(?)", {name});
    }
    // This does not call loadItemLists, so list combos keep their stored index but have no names
    // to show.
    Settings loaded() const
    {
        Settings settings;
        settings.load(db(), ini());
        return settings;
    }
    // The first save writes one row per edit field, chosen or not, plus one per chosen combo. This
    // count is that baseline.
    static int editCount()
    {
        int edits = 0;
        for (const SettingDefinition &d : SettingDefinitions::backOffice())
            edits += !d.isCombo();
        return edits;
    }
};

TEST_P(SettingsTest, FirstSaveWritesEditsAndChosenCombosAndTheSecondUpdatesInPlace)
{
    // The loaded text is the combo's first item, so the lower-case row is read as CG_FuKuCun.
    storeRow("cg_fukucun", "0"); // written by hand in another case: still this setting's row
    Settings settings = loaded();
    EXPECT_EQ(settings.text("CG_FuKuCun"), "开启");
    settings.setComboIndex("CG_FuKuCun", 1);
    settings.setComboIndex("DZC_XH", 2);
    settings.setText("XS_GongSiName", "东方超市");
    SystemIni file = ini();
    ASSERT_EQ(settings.save(db(), file), Settings::SaveResult::Saved);

    // The two extra rows are the two chosen combos. The count would be one higher if the
    // lower-case row had been left alone and a new row added.
    EXPECT_EQ(settingRows(), editCount() + 2);
    EXPECT_EQ(stored("CG_FuKuCun"), "1");
    EXPECT_EQ(stored("DZC_XH"), "2");
    EXPECT_EQ(stored("XS_GongSiName"), "东方超市");
    // An edit never given text is still written, as empty text, unlike an unchosen combo.
    EXPECT_EQ(stored("BM_SPWS"), "");
    EXPECT_TRUE(stored("CG_WSHPrint").isNull()); // never chosen, never written

    const QVariant fuKuCun = rowId("CG_FuKuCun");
    const QVariant company = rowId("XS_GongSiName");
    settings.setComboIndex("CG_FuKuCun", 0);
    settings.setComboIndex("DZC_XH", -1); // no choice: its row keeps the last saved value
    settings.setText("XS_GongSiName", "西城超市");
    ASSERT_EQ(settings.save(db(), file), Settings::SaveResult::Saved);
    EXPECT_EQ(settingRows(), editCount() + 2);
    EXPECT_EQ(stored("CG_FuKuCun"), "0");
    EXPECT_EQ(stored("DZC_XH"), "2");
    EXPECT_EQ(stored("XS_GongSiName"), "西城超市");
    EXPECT_EQ(rowId("CG_FuKuCun"), fuKuCun);
    EXPECT_EQ(rowId("XS_GongSiName"), company);
}

// Two rows are deleted after the save. Values set in memory before the load survive, because a
// load replaces only settings that have a row. Stored indexes 4 and 5 read back as the fifth and
// sixth items.
TEST_P(SettingsTest, SavedSettingsLoadBackAndSettingsWithoutRowsKeepTheirValues)
{
    Settings saved;
    saved.setText("JF_GongShi", "0.5");
    saved.setText("BM_SPQZ", "SP");
    saved.setComboIndex("ZK_ZKGuZe", 4);
    saved.setComboIndex("WS_BoTeLu", 5);
    SystemIni file = ini();
    ASSERT_EQ(saved.save(db(), file), Settings::SaveResult::Saved);
    Sql::exec(db(), "delete from DataDictionary where 编号 in ('BM_YGQZ','SK_QT')");

    Settings settings;
    settings.setText("BM_YGQZ", "YG");
    settings.setComboIndex("SK_QT", 0);
    settings.load(db(), ini());
    EXPECT_EQ(settings.text("JF_GongShi"), "0.5");
    EXPECT_EQ(settings.text("BM_SPQZ"), "SP");
    EXPECT_EQ(settings.text("ZK_ZKGuZe"), "不折扣");
    EXPECT_EQ(settings.text("WS_BoTeLu"), "300");
    EXPECT_EQ(settings.text("BM_YGQZ"), "YG");
    EXPECT_EQ(settings.text("SK_QT"), "启用");
}

// Rows written by the till (or by hand): a shared combo's index means the same item here, and
// anything that is no index of the combo chooses nothing.
TEST_P(SettingsTest, StoredComboValuesChooseTheSameItemsOrNothing)
{
    // Stored text is trimmed before being read as an index (" 1 " gives 1). Non-numbers, "1.0",
    // negatives, empty text and indexes past the items all give -1 and empty text.
    struct Case
    {
        QString name;
        QString stored;
        int index;
        QString text;
    };
    const QList<Case> cases = {
        {"ZK_ZKGuZe", "2", 2, "折扣低者优先"},
        {"Local_DB_TZW", "1", 1, "1.5"},
        {"WS_TMLX", " 1 ", 1, "店码+商品编码+重量码"},
        {"CG_FuKuCun", "abc", -1, ""},
        {"DZC_XH", "9", -1, ""},
        {"XS_XSMXFS", "", -1, ""},
        {"JF_GuiZe", "1.0", -1, ""},
        {"SK_XJ", "-1", -1, ""},
    };
    for (const Case &c : cases)
        storeRow(c.name, c.stored);
    const Settings settings = loaded();
    for (const Case &c : cases) {
        EXPECT_EQ(settings.comboIndex(c.name), c.index) << c.name.toStdString();
        EXPECT_EQ(settings.text(c.name), c.text) << c.name.toStdString();
    }
    // With no valid choice, value falls back to the meaning of an empty CG_FuKuCun.
    EXPECT_EQ(settings.value("CG_FuKuCun"), "开启");
}

// Edit8 is read from System.ini, not from its row. XS_DepotName is the FDepot of the PosMsg row
// whose FName is that workstation. The stored warehouse is used only when no such row exists.
TEST_P(SettingsTest, WorkstationComesFromSystemIniAndItsWarehouseFromPosMsg)
{
    Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('101','01')");
    Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('102','02')");
    storeRow("Edit8", "0");                // would be 101 against the list
    storeRow("XS_DepotName", "09");
    writePosId("102");
    Settings settings = loaded();
    EXPECT_EQ(settings.text("Edit8"), "102");
    EXPECT_EQ(settings.text("XS_DepotName"), "02");

    writePosId("999"); // no such workstation: the stored warehouse stays
    settings = loaded();
    EXPECT_EQ(settings.text("Edit8"), "999");
    EXPECT_EQ(settings.text("XS_DepotName"), "09");
}

// PosMsg gets 102 before 101, so id order and name order differ. The lists must follow the ids.
TEST_P(SettingsTest, ItemListsFollowIdOrderAndKeepTheStoredChoice)
{
    Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('102','01')");
    Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('101','01')");
    for (const char *name : {"张三", "李四", "王五"})
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values(?,?,'x')",
                  {QString::fromUtf8(name), QString::fromUtf8(name)});
    storeRow("QT_MRKH", "1");
    writePosId("101");
    Settings settings = loaded();
    EXPECT_EQ(settings.comboIndex("QT_MRKH"), 1); // kept until the names arrive
    EXPECT_EQ(settings.text("QT_MRKH"), "");

    settings.loadItemLists(db());
    EXPECT_EQ(settings.items("Edit8"), QStringList({"102", "101"}));
    EXPECT_EQ(settings.items("QT_MRKH"), QStringList({"张三", "李四", "王五"}));
    // Once the names arrive, the stored index 1 names the second client in id order.
    EXPECT_EQ(settings.text("QT_MRKH"), "李四");
    // Edit8's index is found from the ini's workstation "101", the second row by id.
    EXPECT_EQ(settings.comboIndex("Edit8"), 1);
    EXPECT_EQ(settings.text("Edit8"), "101");

    Sql::exec(db(), "delete from ClientMsg where FName=?", {QStringLiteral("李四")});
    settings.loadItemLists(db());
    // After the deletion, index 1 would fall on "王五", yet the expectation is -1. The choice
    // follows the chosen client itself, not its position in the list.
    EXPECT_EQ(settings.comboIndex("QT_MRKH"), -1); // the chosen client is gone
}

// The ini's workstation is written only after all rows are committed, both to disk and to the
// SystemIni object passed in.
TEST_P(SettingsTest, SaveWritesPosIdOnlyWhenTheRowsAreCommitted)
{
    writePosId("101");
    Settings settings = loaded();
    settings.setText("Edit8", "102");
    settings.setText("XS_GongSiName", "A");
    settings.setText("SK_XJXS", "B");
    SystemIni file = ini();
    ASSERT_EQ(settings.save(db(), file), Settings::SaveResult::Saved);
    EXPECT_EQ(ini().posId(), "102");
    EXPECT_EQ(file.posId(), "102");

    // Two settings that may not share a value make the second write fail halfway.
    Sql::run(db(), "create unique index test_one_text on DataDictionary(值) where 编号 in ('XS_GongSiName','SK_XJXS')");
    settings.setComboIndex("CG_FuKuCun", 1);
    settings.setText("Edit8", "103");
    settings.setText("XS_GongSiName", "C");
    settings.setText("SK_XJXS", "C");
    // XS_GongSiName and SK_XJXS both get "C", so the unique index rejects the second of them.
    EXPECT_EQ(settings.save(db(), file), Settings::SaveResult::Failed);
    EXPECT_EQ(ini().posId(), "102");
    EXPECT_EQ(file.posId(), "102");
    // No CG_FuKuCun row and the old company text mean the whole save was undone, not just the
    // failing row. Both copies of the ini still hold "102".
    EXPECT_TRUE(stored("CG_FuKuCun").isNull());
    EXPECT_EQ(stored("XS_GongSiName"), "A");
}

INSTANTIATE_DB_TEST_SUITE(SettingsTest);

} // namespace
