// A clerk holding the other-income and expense rights enters, splits, audits, browses and prints
// them through the real finance window; a report opens one of them read-only.

#include "OtherVoucherWalkFixture.h"

#include "backoffice/core/Session.h"
#include "backoffice/masterdata/TFM_BSet.h"
#include "backoffice/reports/TFM_Report.h"
#include "tests/common/print/RecordingOutput.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>

namespace {

// New, the client from its picker, the type, the amount split by leaving its boxes, Enter from
// box to box, audit; then the earlier voucher of the period and back again.
TEST_P(OtherVoucherWalkTest, AnIncomeIsSplitAuditedAndPostedOnItsClient)
{
    QString number;
    const bool ran = runAction("A_CW_QTShouRu", [&](QDialog &window) {
        EXPECT_EQ(find<QLabel>(window, "TitleLabel")->text(), "其它收入单");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QS-101-20100800001"); // the last of the period
        EXPECT_FALSE(editable(window));
        QApplication::setActiveWindow(&window);
        click(window, "NewButton");
        EXPECT_TRUE(editable(window));
        EXPECT_TRUE(find<QWidget>(window, "FClientNo")->hasFocus());
        EXPECT_EQ(box(window, "QiJian")->text(), "201008");
        pickPartner(window, "DBGridEh3", "K1", "ClientButton");
        auto *client = find<QComboBox>(window, "FClientNo");
        EXPECT_EQ(client->currentText(), "华联超市");
        client->setFocus();
        QTest::keyClick(client, Qt::Key_Return); // on to the type
        auto *type = find<QComboBox>(window, "SR_Type");
        EXPECT_TRUE(type->hasFocus());
        EXPECT_EQ(type->count(), 2); // the income types only
        const int rent = type->findText(QStringLiteral("房租"));
        type->setCurrentIndex(rent);
        emit type->activated(rent); // as chosen from its list
        QTest::keyClick(type, Qt::Key_Return); // on to the amount
        typeAndEnter(window, "FJE", "500");
        EXPECT_EQ(box(window, "XJ_JE")->text(), "500"); // all cash unless changed
        typeAndEnter(window, "XJ_JE", "200");
        EXPECT_EQ(box(window, "GZ_JE")->text(), "300");
        EXPECT_TRUE(box(window, "GZ_JE")->hasFocus());
        typeText(box(window, "FMemo"), QStringLiteral("八月"));
        click(window, "AuditButton");
        EXPECT_FALSE(editable(window));
        EXPECT_EQ(box(window, "isFlag")->text(), "True");
        number = find<QLabel>(window, "DH")->text();

        click(window, "PriorButton");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QS-101-20100800001");
        EXPECT_EQ(box(window, "FJE")->text(), "30");
        click(window, "NextButton");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), number);
        EXPECT_EQ(box(window, "GZ_JE")->text(), "300");
        EXPECT_EQ(type->currentText(), "房租");
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "财务管理-【其它收入单】");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number, "QS-101-20100800002");
    EXPECT_EQ(read("select SR_Type from QTShouRu where DH=?", {number}), "房租");
    EXPECT_EQ(read("select FMemo from QTShouRu where DH=?", {number}), "八月");
    EXPECT_EQ(read("select FJE from ShouKuan where FDH=? and FGroup='应收' and FDanZi='收' and FClientNO='K1'", {number}), "500");
    EXPECT_EQ(read("select FJE from ShouKuan where FDH=? and FGroup='现金' and FDanZi='收' and FClientNO='K1'", {number}), "-200");
    EXPECT_EQ(read("select sum(FJE) from ShouKuan where FDH=?", {number}), "300");
}

// A new voucher shows no type until one is chosen, whatever the voucher shown before it had: the
// page never shows a type its voucher does not hold.
TEST_P(OtherVoucherWalkTest, ANewVoucherShowsNoTypeItDoesNotHold)
{
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        ASSERT_TRUE(runAction(info.action, [&](QDialog &window) {
            auto *type = find<QComboBox>(window, info.typeColumn);
            EXPECT_FALSE(type->currentText().isEmpty()); // the period's last voucher
            QApplication::setActiveWindow(&window);
            click(window, "NewButton");
            EXPECT_EQ(type->currentIndex(), -1);
            EXPECT_EQ(type->currentText(), "");
            EXPECT_EQ(type->placeholderText(), "");
        }));
    }
}

// A split that does not add up is refused and writes nothing; put right, the expense is posted on
// no provider. An amount of 0 with empty parts passes.
TEST_P(OtherVoucherWalkTest, AnExpenseWhoseSplitDoesNotAddUpIsRefused)
{
    runAction("A_CW_QTZhiChu", [&](QDialog &window) {
        EXPECT_EQ(find<QLabel>(window, "TitleLabel")->text(), "费用支出单");
        QApplication::setActiveWindow(&window);
        click(window, "NewButton");
        auto *type = find<QComboBox>(window, "ZC_Type");
        EXPECT_TRUE(type->hasFocus());
        EXPECT_EQ(type->count(), 1);
        QTest::keyClick(type, Qt::Key_Return);
        typeAndEnter(window, "FJE", "100");
        typeAndEnter(window, "XJ_JE", "60");
        box(window, "GZ_JE")->clear();
        typeText(box(window, "GZ_JE"), QStringLiteral("30"));
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"现金结算与挂账金额之和与支出金额不符！"});
        EXPECT_TRUE(editable(window));
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "");
        EXPECT_EQ(read("select count(*) from QTZhiChu"), "1");
        EXPECT_EQ(read("select count(*) from FuKuan where FDH like 'QZ%'"), "2");

        box(window, "GZ_JE")->clear();
        typeText(box(window, "GZ_JE"), QStringLiteral("abc"));
        for (const char *button : {"AuditButton", "PriorButton", "PrintButton"}) {
            prompt.messages.clear();
            click(window, QString::fromLatin1(button));
            EXPECT_EQ(prompt.texts(), QStringList{"挂账金额必须为数字！"}) << button;
        }
        box(window, "GZ_JE")->clear();
        typeText(box(window, "GZ_JE"), QStringLiteral("40"));
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});

        click(window, "NewButton");
        box(window, "FJE")->setFocus();
        typeText(box(window, "FJE"), QStringLiteral("0"));
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    });
    EXPECT_EQ(read("select FJE from FuKuan where FDH='QZ-101-20100800002' and FGroup='应付' and FDanZi='支'"), "100");
    EXPECT_EQ(read("select FJE from FuKuan where FDH='QZ-101-20100800002' and FGroup='现金' and FDanZi='支'"), "-60");
    EXPECT_EQ(read("select coalesce(max(FProviderNO),'') from FuKuan where FDH='QZ-101-20100800002'"), "");
    EXPECT_EQ(read("select isFlag from QTZhiChu where DH='QZ-101-20100800003'"), "1");
    EXPECT_EQ(read("select sum(FJE) from FuKuan where FDH='QZ-101-20100800003'"), "0");
}

// 新 单 while the voucher shown is open is refused; 作 废 of an audited one too; an open one goes.
TEST_P(OtherVoucherWalkTest, NewAndVoidFollowTheAuditedMark)
{
    runAction("A_CW_QTShouRu", [&](QDialog &window) {
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已审核，不能作废！"});
        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1", "ClientButton");
        box(window, "FJE")->setFocus();
        typeText(box(window, "FJE"), QStringLiteral("12"));
        click(window, "PriorButton"); // saved open, numbered
        click(window, "NextButton");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QS-101-20100800002");
        EXPECT_EQ(box(window, "FJE")->text(), "12");
        prompt.messages.clear();
        click(window, "NewButton");
        EXPECT_EQ(prompt.texts(), QStringList{"请先审核本单据！"});
        prompt.answers = {true};
        click(window, "VoidButton");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QS-101-20100800001");
    });
    EXPECT_EQ(read("select count(*) from QTShouRu"), "1");
}

// The type "*" opens the code list as the income or expense type picker; the type chosen there is
// the voucher's.
TEST_P(OtherVoucherWalkTest, TheTypePickerChoosesTheVouchersType)
{
    QString title, tab, pickCaller;
    runAction("A_CW_QTZhiChu", [&](QDialog &window) {
        click(window, "NewButton");
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&] {
            auto *picker = qobject_cast<TFM_BSet *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            choose.stop();
            title = picker->windowTitle();
            tab = picker->findChild<QTabWidget *>()->tabText(0);
            pickCaller = picker->PickCaller();
            Sql::exec(db(), "insert into FeiYongMsg(Type_Name,LB) values('运费','费用类')");
            picker->ADO_BSet()->refresh();
            picker->ADO_BSet()->locate("Type_Name", QStringLiteral("运费"));
            auto *grid = picker->findChild<QTableView *>("DBGridEh3");
            emit grid->doubleClicked(grid->model()->index(picker->ADO_BSet()->currentRow(), 0));
            if (picker->isVisible())
                picker->reject();
        });
        choose.start(5);
        click(window, "TypeButton");
        choose.stop();
        EXPECT_EQ(find<QComboBox>(window, "ZC_Type")->currentText(), "运费");
        box(window, "FJE")->setFocus();
        typeText(box(window, "FJE"), QStringLiteral("9"));
        QTest::keyClick(box(window, "FJE"), Qt::Key_Return); // all cash
        click(window, "AuditButton");
    });
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(title, "支出类型设置");
    EXPECT_EQ(tab, "支出类型");
    EXPECT_EQ(pickCaller, "费用支出");
    EXPECT_EQ(read("select ZC_Type from QTZhiChu where DH='QZ-101-20100800002'"), "运费");
}

// A report's 调阅 of a QS or QZ number opens that one voucher read-only through the action of its
// kind; 新 单 is refused there, and the mode goes when the window closes.
TEST_P(OtherVoucherWalkTest, AReportOpensOneVoucherReadOnly)
{
    Sql::exec(db(), "insert into QTZhiChu(DH,FDate,QiJian,FCZY,ZC_Type,FJE,XJ_JE,GZ_JE,isFlag) "
                    "values('QZ-101-20100800002','2010-08-05','201008','张三','水电',7,7,0,0)");
    auto *report = backOffice->main().findChild<TFM_Report *>();
    ASSERT_TRUE(report && report->openDocument);
    const std::pair<const char *, const char *> cases[] = {
        {"QS-101-20100800001", "财务管理-【其它收入单】"},
        {"QZ-101-20100800001", "财务管理-【费用支出单】"},
        {"QZ-101-20100800002", "财务管理-【费用支出单】"}, // open, yet read-only here
    };
    for (const auto &[number, caption] : cases) {
        SCOPED_TRACE(number);
        prompt.messages.clear();
        QString mode;
        bool readOnly = false;
        const bool ran = walk([&] { return report->openDocument(QString::fromLatin1(number)); }, [&](QDialog &window) {
            mode = backOffice->main().session().DrillDownMode;
            EXPECT_EQ(find<QLabel>(window, "DH")->text(), number);
            readOnly = !editable(window) && !find<QPushButton>(window, "AuditButton")->isEnabled()
                && !find<QPushButton>(window, "VoidButton")->isEnabled();
            click(window, "PriorButton"); // nothing else to step to
            EXPECT_EQ(find<QLabel>(window, "DH")->text(), number);
            click(window, "NewButton");
            EXPECT_EQ(find<QLabel>(window, "DH")->text(), number);
        });
        EXPECT_TRUE(ran);
        EXPECT_TRUE(readOnly);
        EXPECT_EQ(mode, "调阅");
        EXPECT_EQ(shownTitle, QString::fromUtf8(caption));
        EXPECT_EQ(prompt.texts(), QStringList{"调阅模式不能新单！"});
        EXPECT_EQ(backOffice->main().session().DrillDownMode, "");
    }
    EXPECT_EQ(read("select isFlag from QTZhiChu where DH='QZ-101-20100800002'"), "0");

    // Opened by its action afterwards, the page is the period's list again and takes new vouchers.
    runAction("A_CW_QTZhiChu", [&](QDialog &window) {
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QZ-101-20100800002");
        EXPECT_TRUE(editable(window));
        click(window, "PriorButton");
        EXPECT_EQ(find<QLabel>(window, "DH")->text(), "QZ-101-20100800001");
    });
}

// "打 印" and the ">" menu's 单据打印 print the expense on its own template and printer, its type
// and amount in words; 单据设置 opens the expense's print settings.
TEST_P(OtherVoucherWalkTest, TheExpenseMenuPrintsAndOpensItsPrintSettings)
{
    ASSERT_TRUE(QDir(database().programDir()).mkpath(QStringLiteral("report")));
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(QStringLiteral("费用支出单.vrt")),
                            QDir(database().programDir()).filePath(QStringLiteral("report/费用支出单.vrt"))));
    Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', Printer2='前台打印机', P_MoShi='直接打印', PCount='1' where MName=?",
              {QStringLiteral("费用支出单")});
    RecordingOutput output;
    backOffice->finance().setReportOutput(&output);
    backOffice->main().session().CompanyName = QStringLiteral("东方商行");
    runAction("A_CW_QTZhiChu", [&](QDialog &window) {
        click(window, "PrintButton");
        auto *menu = find<QPushButton>(window, "MenuButton")->menu();
        ASSERT_TRUE(menu);
        for (QAction *entry : menu->actions())
            entry->trigger(); // 单据打印, then 单据设置
    });
    ASSERT_EQ(output.route(), (QStringList{"仓库打印机", "仓库打印机"})); // never on the second printer
    for (const RecordingOutput::Job &job : output.jobs) {
        const QString printed = QString(job.text).remove(QRegularExpression(QStringLiteral("\\s+")));
        for (const QString &expected : {QStringLiteral("东方商行"), QStringLiteral("费用支出单"), QStringLiteral("QZ-101-20100800001"),
                                        QStringLiteral("支出类型：水电"), QStringLiteral("现金结算：20.00"),
                                        QStringLiteral("贰拾圆整"), QStringLiteral("¥20"),
                                        QStringLiteral("会计甲")})
            EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    }
    // The clerk lacks the print-settings right: the main window's action refuses it.
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_EQ(backOffice->main().session().PrintModName, "费用支出单");
}

// An income prints its client and its type beside the amount.
TEST_P(OtherVoucherWalkTest, AnIncomePrintsItsClientAndType)
{
    ASSERT_TRUE(QDir(database().programDir()).mkpath(QStringLiteral("report")));
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(QStringLiteral("其它收入单.vrt")),
                            QDir(database().programDir()).filePath(QStringLiteral("report/其它收入单.vrt"))));
    Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', P_MoShi='直接打印', PCount='1' where MName=?",
              {QStringLiteral("其它收入单")});
    RecordingOutput output;
    backOffice->finance().setReportOutput(&output);
    runAction("A_CW_QTShouRu", [&](QDialog &window) { click(window, "PrintButton"); });
    ASSERT_EQ(output.jobs.size(), 1);
    const QString printed = QString(output.jobs.first().text).remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &expected : {QStringLiteral("其它收入单"), QStringLiteral("QS-101-20100800001"), QStringLiteral("华联超市"),
                                    QStringLiteral("收入类型：房租"), QStringLiteral("现金结算：30.00"), QStringLiteral("叁拾圆整"),
                                    QStringLiteral("¥30"), QStringLiteral("七月")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
}

INSTANTIATE_DB_TEST_SUITE(OtherVoucherWalkTest);

// Without the expense right the action, and a report's opening of an expense, are refused, and no
// read-only mode is left behind.
class IncomeClerkTest : public OtherVoucherWalkTest
{
protected:
    IncomeClerkTest()
        : OtherVoucherWalkTest(QStringLiteral("'其它收入单'"))
    {
    }
};

TEST_P(IncomeClerkTest, AnExpenseOutsideTheRightsIsNotOpened)
{
    auto *report = backOffice->main().findChild<TFM_Report *>();
    ASSERT_TRUE(report && report->openDocument);
    EXPECT_FALSE(report->openDocument(QStringLiteral("QZ-101-20100800001")));
    EXPECT_FALSE(backOffice->main().runAction("A_CW_QTZhiChu"));
    EXPECT_EQ(prompt.texts(), (QStringList{"您无此模块操作权限！", "您无此模块操作权限！"}));
    EXPECT_EQ(backOffice->main().session().DrillDownMode, "");
    // 系统设置 runs the main window's settings action, so its right is tested too.
    prompt.messages.clear();
    bool shown = false;
    EXPECT_TRUE(runAction("A_CW_QTShouRu", [&](QDialog &window) {
        shown = true;
        click(window, "SettingsButton");
    }));
    EXPECT_TRUE(shown);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
}

INSTANTIATE_DB_TEST_SUITE(IncomeClerkTest);

} // namespace
