/*
 * Drives the TFM_SysSet settings window on each database engine. The tests cover: the control
 * layout taken from SettingDefinitions, choices that enable other controls, the scale model's
 * panels, and per-key input filters. They also cover saving with OK (Button1) into Settings,
 * DataDictionary and System.ini, including the hashed chain-server code and its transaction, and
 * discarding with Cancel (Button2). The last test covers the PLU file and receipt-print buttons.
 * The fixture seeds workstations and clients, writes posId 101 to System.ini, loads Settings from
 * both, and then builds and shows the window. RecordingPrompt captures every message the window
 * shows.
 */
#include "backoffice/core/PluDownload.h"
#include "backoffice/core/TFM_SysSet.h"

#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/settings/ChainAccessCode.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

class SysSetTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Names are inserted in descending order, so a combo listing rows by id ("102" first)
        // differs from one sorted by name.
        Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('102','01')");
        Sql::exec(db(), "insert into PosMsg(FName,FDepot) values('101','02')");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('K2','零售客户','x')");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('K1','批发客户','x')");
        // System.ini must hold posId 101 before Settings loads, or Edit8 would not start on "101";
        // ASSERT stops SetUp if the save fails.
        ini = std::make_unique<SystemIni>(database().programDir());
        ini->setPosId("101");
        ASSERT_TRUE(ini->save());
        settings.load(db(), *ini);
        window = std::make_unique<TFM_SysSet>(db(), settings, *ini);
        // The window is shown because later tests check isVisible, which is false for any widget
        // whose window is hidden.
        window->show();
    }
    void TearDown() override
    {
        // The window goes before the base teardown, which closes the database the window was built
        // on.
        window.reset();
        DbTest::TearDown();
    }

    QLineEdit *edit(const char *name) const { return window->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) const { return window->findChild<QComboBox *>(QLatin1String(name)); }
    QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    // Returns the first group box whose title matches exactly, or nullptr; callers dereference the
    // result directly.
    QGroupBox *group(const QString &title) const
    {
        for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
            if (box->title() == title)
                return box;
        }
        return nullptr;
    }
    // Types the characters one key at a time; "\b" is the backspace key.
    static void type(QWidget *control, const QString &keys)
    {
        for (const QChar c : keys) {
            // Letters are sent as their upper-case code, as Qt key codes name them, while the
            // event text keeps the typed character; "\b" becomes Key_Backspace.
            const int key = c == u'\b' ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            // sendEvent delivers synchronously, so each key has passed the control's filters
            // before the next is sent.
            QCoreApplication::sendEvent(control, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(control, &release);
        }
    }

    RecordingPrompt prompt;
    Settings settings;
    std::unique_ptr<SystemIni> ini;
    std::unique_ptr<TFM_SysSet> window;
};

TEST_P(SysSetTest, EverySettingHasItsControlOnItsTabWithItsItems)
{
    QTabWidget *shel = window->findChild<QTabWidget *>("Shel");
    ASSERT_EQ(shel, window->Shel());
    // Seven tabs, each titled in the order of SettingDefinitions::tabs().
    ASSERT_EQ(shel->count(), 7);
    for (int i = 0; i < shel->count(); ++i)
        EXPECT_EQ(shel->tabText(i), SettingDefinitions::tabs()[i]);
    for (const SettingDefinition &d : SettingDefinitions::backOffice()) {
        QWidget *control = window->findChild<QWidget *>(d.name);
        ASSERT_TRUE(control) << d.name.toStdString();
        EXPECT_TRUE(shel->widget(int(SettingDefinitions::tabs().indexOf(d.tab)))->isAncestorOf(control))
            << d.name.toStdString();
        if (d.kind == SettingKind::Combo) {
            auto *box = qobject_cast<QComboBox *>(control);
            ASSERT_TRUE(box) << d.name.toStdString();
            QStringList items;
            for (int i = 0; i < box->count(); ++i)
                items << box->itemText(i);
            EXPECT_EQ(items, d.items) << d.name.toStdString();
        }
        // Only settings of kind Edit are QLineEdits, so a Combo setting never falls back to a
        // plain edit.
        EXPECT_EQ(d.kind == SettingKind::Edit, qobject_cast<QLineEdit *>(control) != nullptr) << d.name.toStdString();
    }
    EXPECT_EQ(combo("Edit8")->itemText(0), "102"); // workstations and clients in the order of their ids
    EXPECT_EQ(combo("Edit8")->currentText(), "101");
    EXPECT_EQ(combo("QT_MRKH")->itemText(0), "零售客户");
    EXPECT_EQ(combo("QT_MRKH")->count(), 2);

    EXPECT_TRUE(group("收款/付款方式")->isHidden());
    EXPECT_TRUE(edit("XS_DepotName")->isHidden());
    // The hidden depot field holds "02", the depot of workstation "101" from the seeded rows.
    EXPECT_EQ(edit("XS_DepotName")->text(), "02");
    auto *book = window->findChild<QStackedWidget *>("Book");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->widget(0)->objectName(), "TM");
    EXPECT_EQ(book->widget(1)->objectName(), "JZ");
    EXPECT_TRUE(book->widget(1)->isAncestorOf(combo("Local_DB_BTL")));
    EXPECT_TRUE(group("称重商品条码规则")->isAncestorOf(edit("WS_TMLen")));
    EXPECT_TRUE(edit("DZC_Path")->isReadOnly());
}

TEST_P(SysSetTest, ChoicesEnableTheirDependentControls)
{
    struct Case
    {
        const char *combo;
        int index;
        const char *dependent;
        bool enabled;
    };
    // The cases run in order on one window, and index -1 clears the combo's choice.
    const QList<Case> cases = {
        {"CG_FuKuCun", 1, "CG_blKuCun", false}, {"CG_FuKuCun", 0, "CG_blKuCun", true},
        {"CG_FuKuCun", -1, "CG_blKuCun", true}, // empty means 开启
        {"JF_GuiZe", 1, "JF_GongShi", true},    {"JF_GuiZe", 0, "JF_GongShi", false},
        {"JF_GuiZe", 0, "JF_FangShi", false},   {"JF_GuiZe", -1, "JF_FangShi", false},
        {"CZ_GuiZe", 2, "CZ_GongShi", true},    {"CZ_GuiZe", 1, "CZ_GongShi", false},
        {"CZ_GuiZe", -1, "CZ_GongShi", false},
    };
    for (const Case &c : cases) {
        combo(c.combo)->setCurrentIndex(c.index);
        EXPECT_EQ(window->findChild<QWidget *>(c.dependent)->isEnabled(), c.enabled)
            << c.combo << " " << c.index << " " << c.dependent;
    }
}

TEST_P(SysSetTest, ScaleModelShowsItsPanel)
{
    // The scale tab is made current first, because widgets on a hidden page never report isVisible
    // as true.
    window->Shel()->setCurrentIndex(int(SettingDefinitions::tabs().indexOf("电子称")));
    auto *book = window->findChild<QStackedWidget *>("Book");
    QGroupBox *barcodes = group("称重商品条码规则");
    struct Case
    {
        int model;
        bool bookShown;
        int page;
        bool barcodesShown;
    };
    // Index -1 keeps the previous state. After model 3 the page stays 1 with barcodes hidden, and
    // after model 1 the page stays 0 with barcodes shown.
    const QList<Case> cases = {
        {1, true, 0, true}, {0, false, 0, false}, {3, true, 1, false}, {-1, true, 1, false}, // no choice: no change
        {2, true, 1, false}, {1, true, 0, true},  {-1, true, 0, true},
    };
    for (const Case &c : cases) {
        combo("DZC_XH")->setCurrentIndex(c.model);
        EXPECT_EQ(book->isVisible(), c.bookShown) << c.model;
        if (c.bookShown) {
            EXPECT_EQ(book->currentIndex(), c.page) << c.model;
        }
        EXPECT_EQ(barcodes->isVisible(), c.barcodesShown) << c.model;
    }
}

TEST_P(SysSetTest, KeyFiltersRefuseWhatTheSettingCannotHold)
{
    struct Case
    {
        const char *control;
        QString keys;
        QString text;
    };
    // Each field is cleared before typing. BM_SPWS accepts backspace while CG_blKuCun ignores it.
    // JF_GongShi keeps only the first decimal point ("1.5.2" gives "1.52"). Read-only DZC_Path
    // keeps nothing.
    const QList<Case> cases = {
        {"CG_blKuCun", "12a", "12"},      {"CG_blKuCun", "12\b", "12"}, // backspace refused as well
        {"CG_blKuCun", "1.5", "15"},      {"BM_SPWS", "12\b3", "13"},
        {"BM_YGWS", "4x.", "4"},          {"HYK_PL", "50\b", "5"},
        {"ZK_ZKL", "8-5", "85"},          {"JF_GongShi", "1.5.2", "1.52"},
        {"CZ_GongShi", "0.1a\b", "0."},   {"WS_TMLen", "12.3", "12.3"},
        {"WS_ShuZiWeiShu", "..8", ".8"},  {"XS_GongSiName", "ab.1", "ab.1"},
        {"DZC_Path", "abc", ""},
    };
    combo("JF_GuiZe")->setCurrentIndex(1); // the formulas are typed only where they apply
    combo("CZ_GuiZe")->setCurrentIndex(2);
    for (const Case &c : cases) {
        QLineEdit *control = edit(c.control);
        control->clear();
        type(control, c.keys);
        EXPECT_EQ(control->text(), c.text) << c.control << " " << c.keys.toStdString();
    }
    // The workstation combo ignores typed keys and keeps its chosen entry.
    type(combo("Edit8"), "9\b");
    EXPECT_EQ(combo("Edit8")->currentText(), "101");
}

TEST_P(SysSetTest, OkSavesTheControlsAndStaysOpen)
{
    combo("CG_FuKuCun")->setCurrentIndex(1);
    combo("Edit8")->setCurrentIndex(0);
    // Index 1 of the client combo is "批发客户". The test expects Settings to return that text, while
    // DataDictionary stores the index "1".
    combo("QT_MRKH")->setCurrentIndex(1);
    edit("XS_GongSiName")->setText("东方超市");
    button("Button1")->click();

    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！"}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(settings.value("CG_FuKuCun"), "禁用");
    EXPECT_EQ(settings.text("XS_GongSiName"), "东方超市");
    EXPECT_EQ(settings.text("QT_MRKH"), "批发客户");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='QT_MRKH'"), "1");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='XS_GongSiName'"), "东方超市");
    SystemIni written(database().programDir());
    written.load();
    // System.ini takes the workstation chosen in Edit8: index 0 is "102".
    EXPECT_EQ(written.posId(), "102");

    // With the table gone the next save cannot write its rows and must report failure instead of
    // success.
    Sql::run(db(), "drop table DataDictionary");
    button("Button1")->click();
    EXPECT_EQ(prompt.texts().last(), "保存失败！");
}

// The chain-server access code is typed once and kept only as its hash; an empty field keeps it.
TEST_P(SysSetTest, TheChainServerAccessCodeIsSavedAsAHashWithTheSettings)
{
    QLineEdit *code = edit("LS_MiMa");
    ASSERT_TRUE(code);
    EXPECT_TRUE(window->Shel()->widget(int(SettingDefinitions::tabs().indexOf("前台")))->isAncestorOf(code));
    EXPECT_EQ(code->echoMode(), QLineEdit::Password);
    // The placeholder is the only sign of whether a code is stored, since the saved value is never
    // shown back.
    EXPECT_EQ(code->placeholderText(), TFM_SysSet::AccessCodeUnsetHint);

    code->setText("2468");
    edit("XS_GongSiName")->setText("东方超市");
    button("Button1")->click();
    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！"}));
    // After a successful save the field is emptied and the placeholder switches to the hint for a
    // stored code.
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(code->placeholderText(), TFM_SysSet::AccessCodeSetHint);
    const QString hash = Sql::scalar(db(), "select 值 from DataDictionary where 编号='LS_MiMa'").toString();
    EXPECT_NE(hash, "2468");
    // The stored value is neither the code nor contains it, yet ChainAccessCode::check still
    // accepts "2468".
    EXPECT_FALSE(hash.contains("2468"));
    EXPECT_EQ(ChainAccessCode::check(db(), "2468"), ChainAccessCode::Check::Right);

    // Saved again with the field left empty: the code stays.
    button("Button1")->click();
    EXPECT_EQ(ChainAccessCode::check(db(), "2468"), ChainAccessCode::Check::Right);
}

// The code is written in the settings' transaction: when it cannot be written, nothing is saved.
TEST_P(SysSetTest, ACodeThatCannotBeWrittenSavesNoSettings)
{
    // Each engine gets its own insert trigger that aborts only for the LS_MiMa row. SQLite uses
    // raise(abort); PostgreSQL needs a plpgsql function for the trigger to call.
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        Sql::run(db(), "create trigger refuse_code before insert on DataDictionary when new.编号='LS_MiMa' "
                       "begin select raise(abort, 'refused'); end");
    } else {
        Sql::run(db(), "create function refuse_code() returns trigger language plpgsql as "
                       "$$ begin raise exception 'refused'; end $$");
        Sql::run(db(), "create trigger refuse_code before insert on DataDictionary for each row "
                       "when (new.编号='LS_MiMa') execute function refuse_code()");
    }
    edit("LS_MiMa")->setText("1357");
    edit("XS_GongSiName")->setText("东方超市");
    button("Button1")->click();
    EXPECT_EQ(prompt.texts(), QStringList({"保存失败！"}));
    // No row holds the company name after the refused insert, so the settings written earlier in
    // the same save were rolled back.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from DataDictionary where 值='东方超市'").toInt(), 0);
    EXPECT_EQ(ChainAccessCode::check(db(), "1357"), ChainAccessCode::Check::NotSet);
    // The typed code stays in the field after a failed save, unlike after a successful one.
    EXPECT_EQ(edit("LS_MiMa")->text(), "1357");
}

// The rows are committed before System.ini is written; a System.ini that cannot be written
// then does not turn the committed save into a reported failure.
TEST_P(SysSetTest, SavedRowsAreReportedSavedWhenSystemIniCannotBeWritten)
{
    const QString path = QDir(database().programDir()).filePath("System.ini");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkdir(path)); // a folder in its place refuses every write, also root's
    edit("XS_GongSiName")->setText("东方超市");
    combo("Edit8")->setCurrentIndex(0);
    button("Button1")->click();

    // Success is reported first, followed by a separate message that System.ini was not written.
    EXPECT_EQ(prompt.texts(), QStringList({"保存成功！", TFM_SysSet::IniNotWrittenMessage}));
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='XS_GongSiName'"), "东方超市");
}

TEST_P(SysSetTest, CancelDiscardsChangesReloadsAndCloses)
{
    // This row bypasses the window, so only a reload from the database can bring "6" into Settings
    // and the edit.
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','BM_SPWS','6')"); // saved elsewhere
    edit("BM_SPWS")->setText("8");
    combo("CG_FuKuCun")->setCurrentIndex(1);
    button("Button2")->click();

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(settings.text("BM_SPWS"), "6");
    // With no stored value, Cancel brings the combo back to no choice (-1) rather than keeping
    // index 1.
    EXPECT_EQ(settings.comboIndex("CG_FuKuCun"), -1);
    EXPECT_EQ(edit("BM_SPWS")->text(), "6");
    EXPECT_EQ(combo("CG_FuKuCun")->currentIndex(), -1);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(SysSetTest, ButtonsForThePluFileAndTheReceiptPrintSettings)
{
    QString filter;
    QTemporaryDir scale;
    const QString chosen = scale.filePath("plu.mdb");
    QString answer = chosen;
    // The injected chooser records the filter it is given and returns whatever answer holds at the
    // moment of each click.
    window->setFileChooser([&](QWidget *, const QString &f) {
        filter = f;
        return answer;
    });
    button("Button4")->click();
    EXPECT_EQ(filter, "数据库文件 (*.mdb *.db)");
    EXPECT_EQ(edit("DZC_Path")->text(), chosen);
    EXPECT_TRUE(QFileInfo::exists(chosen)); // named new: made as the scale's database
    answer.clear(); // cancelled: the path stays
    button("Button4")->click();
    EXPECT_EQ(edit("DZC_Path")->text(), chosen);
    answer = "/no/such/folder/plu.mdb"; // cannot be made: told, and the path stays
    prompt.messages.clear();
    button("Button4")->click();
    EXPECT_EQ(edit("DZC_Path")->text(), chosen);
    EXPECT_EQ(prompt.texts(), QStringList{PluDownload::NewFileFailedMessage});

    button("Button5")->click(); // no handler yet: nothing happens
    int opened = 0;
    // The handler is looked up at click time, so setting it after construction takes effect on the
    // next click.
    window->setReceiptPrintSettings([&] { ++opened; });
    button("Button5")->click();
    EXPECT_EQ(opened, 1);
}

INSTANTIATE_DB_TEST_SUITE(SysSetTest);

} // namespace
