/*
 * Tests the till's settings window against the test database: its layout, saving and reloading, a
 * failed save, agreement with the back office's store, the scale page, the print-settings button,
 * cancelling, and the right that gates opening it. The fixture adds two client rows, then builds
 * the window over a Settings store through open(), which replaces any earlier window. Helpers find
 * controls by object name. They read the 系统设置 rows of DataDictionary and the workstation number in
 * System.ini, so each test can compare what the window shows with what it wrote.
 */
#include "TillFixture.h"
#include "TillLogin.h"

#include "pos/core/TFM_Data.h"
#include "pos/ui/SettingsAction.h"
#include "pos/ui/TFM_Login.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TFM_SysSet.h"
#include "tests/support/RecordingPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The till's settings window on the test database, over the store the other till windows read.
class TillSettingsWindowTest : public TillTest
{
protected:
    // Two clients are added on top of the fixture's data because QT_MRKH lists client names, and
    // the table test expects 零售客户 (K2, inserted first) before 批发客户 (K1).
    void SetUp() override
    {
        TillTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('K2','零售客户','x')");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName) values('K1','批发客户','x')");
    }
    void TearDown() override
    {
        // The window is built on db(), so it is destroyed before the fixture tears that database
        // down.
        window.reset();
        TillTest::TearDown();
    }

    // Each call makes a fresh window and drops the one window held, so the helpers below always
    // act on the latest. A second open over another Settings shows what that store and the rows
    // hold at that moment.
    TFM_SysSet &open(Settings &store)
    {
        window = std::make_unique<TFM_SysSet>(db(), store, database().programDir());
        window->CallSysSet();
        window->show();
        return *window;
    }
    QLineEdit *edit(const char *name) const { return window->findChild<QLineEdit *>(QLatin1String(name)); }
    QComboBox *combo(const char *name) const { return window->findChild<QComboBox *>(QLatin1String(name)); }
    // The named button must exist: the result of findChild is used without a check.
    void click(const char *name) const { window->findChild<QPushButton *>(QLatin1String(name))->click(); }

    // Every 系统设置 row as 编号=值, ordered by 编号, so two snapshots compare whole, values included.
    QStringList settingRows()
    {
        QStringList rows;
        QSqlQuery query = Sql::exec(db(), "select 编号, 值 from DataDictionary where 名称='系统设置' order by 编号");
        while (query.next())
            rows << query.value(0).toString() + "=" + query.value(1).toString();
        return rows;
    }
    // Read from System.ini on disk each time, not from the window or the store, so it shows what a
    // save actually wrote.
    QString iniPosId() const
    {
        SystemIni ini(database().programDir());
        ini.load();
        return ini.posId();
    }

    RecordingPrompt prompt;
    std::unique_ptr<TFM_SysSet> window;
};

// The label beside a control (or beside the row that holds it with its button).
QString labelOf(QWidget *control)
{
    // Tries the control itself, then its parent, for a control that shares a form row with a
    // button. The label is looked up in the QFormLayout of the widget one level up; when neither
    // level has one, the result is empty.
    for (QWidget *field : {control, control->parentWidget()}) {
        auto *form = qobject_cast<QFormLayout *>(field->parentWidget()->layout());
        auto *label = form ? qobject_cast<QLabel *>(form->labelForField(field)) : nullptr;
        if (label)
            return label->text();
    }
    return {};
}

// ports(3) gives COM1, COM2, COM3; a count of 0 gives an empty list.
QStringList ports(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names << QStringLiteral("COM%1").arg(i);
    return names;
}

TEST_P(TillSettingsWindowTest, SixTabsHoldTheirControlsInTabOrderWithTheirItems)
{
    const QStringList entry = {"允许为空", "必须输入"};
    const QStringList onOff = {"启用", "禁用"};
    const QStringList notOnOn = {"不启用", "启用"};
    const QStringList colours = {"黑色", "红色", "蓝色", "绿色", "紫色"};
    const QStringList edit = {"<edit>"};
    // One row per control: its tab's title, its object name, and its items in order, or the edit
    // marker when it is a line edit.
    struct Control
    {
        const char *tab;
        const char *name;
        QStringList items;
    };
    const QList<Control> table = {
        {"常规", "Edit8", edit},
        {"常规", "CG_SRKeHuGuZe", entry},
        {"常规", "CG_SRGongYingShangGZ", entry},
        {"常规", "CG_SRBuMenGZ", entry},
        {"常规", "CG_SRFuZeRenGZ", entry},
        {"常规", "CG_HuoKuanQueRen", {"需要确认", "不需确认"}},
        {"常规", "CG_KuCunTiXing", {"开启", "禁用"}},
        {"常规", "CG_FuKuCun", {"开启", "禁用"}},
        {"常规", "CG_blKuCun", edit},
        {"常规", "CG_KuCunXianShi", {"显示为0库存", "不显示为0库存"}},
        {"常规", "XS_DChengBen", onOff},
        {"常规", "CG_SPXSJinJia", {"是", "否"}},
        {"销售", "XS_ShouJiaType", {"预设", "最近售价", "客户跟踪"}},
        {"销售", "XS_MRShouKuanFS", {"自动", "现金", "会员卡"}},
        {"销售", "XS_YWYGuZe", {"必须输入", "允许为空"}},
        {"销售", "XS_SaveDaYin", {"保存后打印", "保存后不打印"}},
        {"销售", "XS_GongSiName", edit},
        {"销售", "XS_MoRenDJType", {"零售单", "批发单"}},
        {"销售", "XS_XSMXFS", {"是", "否"}},
        {"会员卡储值/积分/折扣", "HYK_SRGZ", {"允许键盘输入", "只能刷卡"}},
        {"会员卡储值/积分/折扣", "HYK_PL", edit},
        {"会员卡储值/积分/折扣", "ZK_ZKGuZe", {"单品折扣优先", "会员折扣优先", "折扣低者优先", "启用会员价", "不折扣"}},
        {"会员卡储值/积分/折扣", "ZK_ZKL", edit},
        {"会员卡储值/积分/折扣", "CZ_GuiZe", {"手动录入", "等值储值", "自动计算"}},
        {"会员卡储值/积分/折扣", "CZ_GongShi", edit},
        {"会员卡储值/积分/折扣", "JF_GuiZe", {"不积分", "自动计算"}},
        {"会员卡储值/积分/折扣", "JF_GongShi", edit},
        {"会员卡储值/积分/折扣", "JF_FangShi", {"取整", "不取整"}},
        {"电子称", "DZC_XH", {"无", "大华TM-A条码秤", "友声计重秤BS-30KA", "大华TCS-A系列"}},
        {"电子称", "DZC_Path", edit},
        {"电子称", "Local_DB_Com", ports(10)},
        {"电子称", "Local_DB_BTL", {"600", "1200", "2400", "4800", "9600"}},
        {"电子称", "Local_DB_JYW", {"None", "Odd", "Even", "Mark", "Space"}},
        {"电子称", "Local_DB_TZW", {"1", "1.5", "2"}},
        {"电子称", "Local_DB_SJW", {"5", "6", "7", "8"}},
        {"电子称", "WS_TMLX", {"禁用", "店码+商品编码+重量码", "店码+商品编码+重量码+金额码"}},
        {"电子称", "WS_TMWMsg", edit},
        {"电子称", "WS_TMLen", edit},
        {"外设", "WS_QianXiangGZ", notOnOn},
        {"外设", "WS_JieKouType", {"打印机驱动", "钱箱驱动"}},
        {"外设", "WS_QuDong", edit},
        {"外设", "WS_KeXianGZ", notOnOn},
        {"外设", "WS_KeXianDuanKou", ports(8)},
        {"外设", "WS_ShuZiWeiShu", edit},
        {"外设", "WS_BoTeLu", {"9600", "4800", "2400", "1200", "600", "300"}},
        {"外设", "WS_KeXianXH", {"普通八位LED客显", "海信VC110客显"}},
        {"前台", "QT_SKMS", {"普通模式", "触屏模式"}},
        {"前台", "QT_MRKH", {"零售客户", "批发客户"}}, // the client names, read at each load
        {"前台", "QT_SSWR", {"禁用", "四舍五入到元", "四舍五入到角", "四舍五入到分"}},
        {"前台", "SK_YanSe", colours},
        {"前台", "SRK_YanSe", colours},
        {"前台", "SK_XJ", onOff},
        {"前台", "SK_XJXS", edit},
        {"前台", "SK_CZ", onOff},
        {"前台", "SK_CZXS", edit},
        {"前台", "SK_YH", onOff},
        {"前台", "SK_YHXS", edit},
        {"前台", "SK_PJ", onOff},
        {"前台", "SK_PJXS", edit},
        {"前台", "SK_QT", onOff},
        {"前台", "SK_QTXS", edit},
        {"前台", "Local_CSMS", {"本地模式", "实时传输", "定时传输"}},
        {"前台", "Local_CSPL", edit},
    };
    // Both counts are pinned, so a setting added to the definitions without a row here fails at
    // once.
    ASSERT_EQ(table.size(), 63);
    ASSERT_EQ(TillSettings::definitions().size(), 63);
    open(settings);

    QTabWidget *shel = window->Shel();
    QStringList titles;
    for (int i = 0; i < shel->count(); ++i)
        titles << shel->tabText(i);
    EXPECT_EQ(titles, (QStringList{"常规", "销售", "会员卡储值/积分/折扣", "电子称", "外设", "前台"}));
    QStringList expectedOrder;
    for (const Control &c : table) {
        expectedOrder << c.name;
        QWidget *control = window->findChild<QWidget *>(c.name);
        ASSERT_TRUE(control) << c.name;
        // The tab's page is found by title, so a control placed on the wrong page fails even when
        // its items are right.
        EXPECT_TRUE(shel->widget(int(titles.indexOf(c.tab)))->isAncestorOf(control)) << c.name;
        EXPECT_FALSE(labelOf(control).isEmpty()) << c.name;
        if (c.items == edit) {
            EXPECT_TRUE(qobject_cast<QLineEdit *>(control)) << c.name;
            continue;
        }
        auto *box = qobject_cast<QComboBox *>(control);
        ASSERT_TRUE(box) << c.name;
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
    }
    // Tab walks the controls in the table's order.
    QStringList order;
    QWidget *start = window->findChild<QWidget *>("Edit8");
    // Walks the focus chain from Edit8 and keeps only the first visit of each listed name,
    // skipping every other widget. It stops once all are collected or the chain comes back round
    // to Edit8, so a missing control cannot loop forever.
    for (QWidget *w = start; order.size() < expectedOrder.size(); w = w->nextInFocusChain()) {
        if (expectedOrder.contains(w->objectName()) && !order.contains(w->objectName()))
            order << w->objectName();
        if (w->nextInFocusChain() == start)
            break;
    }
    EXPECT_EQ(order, expectedOrder);
}

TEST_P(TillSettingsWindowTest, OkSavesEditsAndChosenCombosAndTheNextLoadShowsThem)
{
    // The lower-case name checks the case-insensitive lookup. Value 1 is the second item, 必须输入,
    // and Local_DB_JYW's 2 is Even.
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','cg_srbumengz','1')");
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','Local_DB_JYW','2')");
    open(settings);
    EXPECT_EQ(combo("CG_SRBuMenGZ")->currentText(), "必须输入"); // found without regard to case
    EXPECT_EQ(edit("Edit8")->text(), PosId);
    EXPECT_EQ(window->Shel()->currentIndex(), 0);

    edit("XS_GongSiName")->setText("东方超市");
    edit("Local_CSPL")->setText("30");
    edit("Edit8")->setText("102");
    combo("QT_SKMS")->setCurrentIndex(1);
    combo("QT_MRKH")->setCurrentIndex(1);
    combo("Local_DB_JYW")->setCurrentIndex(-1); // no selection: its row keeps what it held
    const QString conStr = [&] {
        SystemIni ini(database().programDir());
        ini.load();
        return ini.conStr();
    }();
    // Button1 is the window's save button.
    click("Button1");

    EXPECT_EQ(prompt.texts(), QStringList{"保存成功！"});
    // The message must not appear while a transaction is still open on the database.
    EXPECT_FALSE(prompt.messages.first().insideTransaction);
    EXPECT_EQ(prompt.busyShown, 1);
    EXPECT_EQ(prompt.busyHidden, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(settings.text("QT_SKMS"), "触屏模式"); // what the other windows read from now on
    int edits = 0;
    int chosen = 0;
    // Every edit counts, but a combo counts only when it has a selection. Three combos were
    // chosen, so the rest, Local_DB_JYW among them, stay at -1.
    for (const SettingDefinition &d : TillSettings::definitions())
        (d.isCombo() ? chosen : edits) += !d.isCombo() || settings.comboIndex(d.name) >= 0;
    EXPECT_EQ(chosen, 3); // CG_SRBuMenGZ, QT_SKMS, QT_MRKH
    // One row per edit and per chosen combo, plus one more: the unselected Local_DB_JYW, whose row
    // is still there with 2 (checked next).
    EXPECT_EQ(count("select count(*) from DataDictionary where 名称='系统设置'"), edits + chosen + 1);
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='Local_DB_JYW'"), "2");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='CG_SRBuMenGZ'"), "1");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='QT_MRKH'"), "1");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='Edit8'"), "102");
    EXPECT_EQ(Sql::scalar(db(), "select 值 from DataDictionary where 编号='XS_GongSiName'"), "东方超市");
    EXPECT_EQ(iniPosId(), "102");
    SystemIni written(database().programDir());
    written.load();
    EXPECT_EQ(written.conStr(), conStr); // the rest of System.ini stands

    // The next start: System.ini's workstation number wins over its row.
    writeSystemIni(database().parts().toText(), "103");
    // A fresh store from the definitions alone, so every value below must come back from the rows
    // rather than from memory.
    Settings next(TillSettings::definitions());
    open(next);
    EXPECT_EQ(edit("Edit8")->text(), "103");
    EXPECT_EQ(edit("XS_GongSiName")->text(), "东方超市");
    EXPECT_EQ(edit("Local_CSPL")->text(), "30");
    EXPECT_EQ(combo("QT_SKMS")->currentText(), "触屏模式");
    EXPECT_EQ(combo("QT_MRKH")->currentText(), "批发客户");
    EXPECT_EQ(combo("Local_DB_JYW")->currentText(), "Even");
    EXPECT_EQ(next.text("QT_MRKH"), "批发客户");
}

TEST_P(TillSettingsWindowTest, AFailedSaveLeavesEveryOldRowAndSystemIni)
{
    Sql::exec(db(), "insert into DataDictionary(名称,编号,值) values('系统设置','XS_GongSiName','旧公司')");
    open(settings);
    // The last setting written clashes with the company name written before it.
    Sql::run(db(), "create unique index Test_Clash on DataDictionary(值) "
                   "where 编号='XS_GongSiName' or 编号='Local_CSPL'");
    const QStringList before = settingRows();
    edit("XS_GongSiName")->setText("新公司");
    edit("Local_CSPL")->setText("新公司");
    edit("Edit8")->setText("555");
    combo("CG_SRKeHuGuZe")->setCurrentIndex(1);
    click("Button1");

    EXPECT_EQ(prompt.texts(), QStringList{"保存失败！"});
    EXPECT_FALSE(prompt.messages.first().insideTransaction);
    // The busy indicator is hidden as many times as it is shown, even though the save failed.
    EXPECT_EQ(prompt.busyShown, prompt.busyHidden);
    EXPECT_EQ(settingRows(), before);
    EXPECT_EQ(iniPosId(), PosId);
    EXPECT_EQ(edit("XS_GongSiName")->text(), "新公司"); // the edits stay for another try
}

// The names the two programs share mean the same in both: the back office's store reads the
// till's rows as the till does.
TEST_P(TillSettingsWindowTest, SharedNamesReadTheSameInTheBackOfficeStore)
{
    open(settings);
    QStringList shared;
    // Each shared combo is set to its last item and each shared edit to "v" plus its name. The
    // workstation is left as it is, since it comes from System.ini.
    for (const SettingDefinition &d : TillSettings::definitions()) {
        if (!d.shared)
            continue;
        shared << d.name;
        if (d.isCombo())
            combo(d.name.toLatin1())->setCurrentIndex(combo(d.name.toLatin1())->count() - 1);
        else if (d.name != SettingDefinitions::Workstation)
            edit(d.name.toLatin1())->setText("v" + d.name);
    }
    EXPECT_EQ(shared.size(), 54);
    click("Button1");
    ASSERT_EQ(prompt.texts(), QStringList{"保存成功！"});

    // The back office's store gets its combo items before it loads, so it can turn the saved combo
    // rows into texts to compare.
    Settings backOffice(SettingDefinitions::backOffice());
    backOffice.loadItemLists(db());
    SystemIni ini(database().programDir());
    ini.load();
    backOffice.load(db(), ini);
    for (const QString &name : shared) {
        ASSERT_TRUE(SettingDefinitions::find(name)) << name.toStdString();
        EXPECT_EQ(backOffice.text(name), settings.text(name)) << name.toStdString();
        // Only the workstation is exempt from the non-empty check, because this test never set it.
        if (name != SettingDefinitions::Workstation) {
            EXPECT_FALSE(settings.text(name).isEmpty()) << name.toStdString();
        }
    }
}

TEST_P(TillSettingsWindowTest, ScaleModelReceiptPrintSettingsAndCancel)
{
    open(settings);
    // Index 3 is the 电子称 tab, so the page is visible and the isVisible checks below mean
    // something.
    window->Shel()->setCurrentIndex(3);
    auto *book = window->findChild<QStackedWidget *>("Book");
    QGroupBox *barcodes = nullptr;
    for (QGroupBox *box : window->findChildren<QGroupBox *>())
        barcodes = box->title() == "称重商品条码规则" ? box : barcodes;
    // Item 1 is 大华TM-A条码秤: the Book page TM and the barcode rules show. Item 3 swaps to page JZ
    // and hides the rules, and item 0, 无, hides the Book and disables DZC_Path.
    combo("DZC_XH")->setCurrentIndex(1);
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->currentWidget()->objectName(), "TM");
    EXPECT_TRUE(barcodes->isVisible());
    combo("DZC_XH")->setCurrentIndex(3); // 大华TCS-A系列
    EXPECT_EQ(book->currentWidget()->objectName(), "JZ");
    EXPECT_FALSE(barcodes->isVisible());
    combo("DZC_XH")->setCurrentIndex(0);
    EXPECT_FALSE(book->isVisible());
    EXPECT_FALSE(edit("DZC_Path")->isEnabled());
    click("Button6"); // 下发电子称 does nothing
    EXPECT_TRUE(prompt.messages.isEmpty());

    // 前台小票打印设置 opens the receipt's print settings with its receipt-printer group.
    TFM_Main::Environment environment{database().programDir(), {}};
    // A separate main window with no login, connected to its own data, gives the registered
    // settings window the setup its print button needs.
    TFM_Main main(environment);
    main.data()->ConnectDatabase();
    TFM_SysSet *registered = registerSettingsWindow(main);
    registered->show();
    QString caption;
    bool posGroupShown = false;
    // The timer is queued before the click, so it runs inside the modal loop the click opens. It
    // records that window's title and group and then closes it; with no modal window open, it
    // records nothing and the checks below fail.
    QTimer::singleShot(0, [&] {
        QWidget *printSet = QApplication::activeModalWidget();
        if (!printSet)
            return;
        caption = printSet->windowTitle();
        posGroupShown = printSet->findChild<QGroupBox *>("GroupBox4")->isVisible();
        printSet->close();
    });
    registered->findChild<QPushButton *>("Button5")->click();
    EXPECT_EQ(caption, "打印参数设置-POS销售单");
    EXPECT_TRUE(posGroupShown);

    // 取  消 reloads what is stored and closes.
    combo("QT_SSWR")->setCurrentIndex(2);
    click("Button2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(combo("QT_SSWR")->currentIndex(), -1);
    EXPECT_EQ(settings.comboIndex("QT_SSWR"), -1);
    EXPECT_EQ(count("select count(*) from DataDictionary where 编号='QT_SSWR'"), 0);
}

// The same cashier starts the till twice: without the right 参数设置, then with it.
TEST_P(TillSettingsWindowTest, TheActionOpensTheWindowOnlyWithTheRight)
{
    // The first rights grant the login and 前台收款 but not 参数设置. The second pass swaps 前台收款 for 参数设置.
    addStaff("07", "张三", "pw7", "'前台:前台登陆','前台:前台收款'");
    for (const bool allowed : {false, true}) {
        if (allowed)
            Sql::exec(db(), "update PerMsg set M_QuanXian=? where FNo='07'", {"'前台:前台登陆','前台:参数设置'"});
        prompt.messages.clear();
        // A new main window and settings window for each pass, logged in with 07's rights as they
        // stand in PerMsg.
        TFM_Main main({database().programDir(), logInAs("07", "pw7")});
        TFM_SysSet *settingsWindow = registerSettingsWindow(main);
        ASSERT_TRUE(main.startUp()) << prompt.texts().join("|").toStdString();
        QString caption;
        // Closes the settings window only if the action made it the modal window. On a refusal,
        // the processEvents below runs this timer at once, so it cannot fire during the next pass.
        QTimer::singleShot(0, [&] {
            if (QApplication::activeModalWidget() != settingsWindow)
                return;
            caption = settingsWindow->windowTitle();
            settingsWindow->close();
        });
        EXPECT_EQ(main.runAction("A_SysSet"), allowed);
        QCoreApplication::processEvents(); // a refusal's timer finds no window
        EXPECT_EQ(caption, allowed ? "系统设置-【参数设置】" : "");
        EXPECT_EQ(prompt.texts(), allowed ? QStringList() : QStringList{"您无此模块操作权限！"});
    }
}

INSTANTIATE_DB_TEST_SUITE(TillSettingsWindowTest);

} // namespace
