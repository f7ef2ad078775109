// A clerk holding only the voucher rights enters, audits and browses each voucher kind through the
// real finance window, and a report opens a voucher there read-only.

#include "VoucherWalkFixture.h"

#include "backoffice/core/Session.h"
#include "common/ui/KeyedComboBox.h"
#include "tests/common/print/RecordingOutput.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QRegularExpression>

namespace {

class VoucherWalkTest4 : public VoucherWalkTest
{
protected:
    VoucherWalkTest4()
        : VoucherWalkTest(QStringLiteral("'应收账款单''收款单''应付账款单''付款单'"))
    {
    }
};

// New, the partner from the picker, the amount, Enter from box to box, audit; then the earlier
// voucher of the period and back again.
TEST_P(VoucherWalkTest4, EachVoucherIsEnteredAuditedAndBrowsedOnItsPage)
{
    for (const VoucherKindInfo &info : voucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        prompt.messages.clear();
        const QString partner = info.clients ? QStringLiteral("K1") : QStringLiteral("P1");
        const QString partnerName = info.clients ? QStringLiteral("华联超市") : QStringLiteral("太古饮料");
        const QString amountBox = info.settles ? QStringLiteral("AmountEdit") : QStringLiteral("FJE");
        QString number;
        const bool ran = runAction(info.action, [&](QDialog &window) {
            EXPECT_EQ(find<QLabel>(window, "TitleLabel")->text(), info.name);
            EXPECT_EQ(find<QLabel>(window, "FDH")->text().right(1), QString::number(int(info.kind) % 2 + 1)); // the last
            QApplication::setActiveWindow(&window);
            click(window, "NewButton");
            EXPECT_TRUE(editable(window));
            // A payment starts at its amount, the others at their partner.
            EXPECT_TRUE(find<QWidget>(window, info.kind == VoucherKind::Payment ? amountBox : info.partnerColumn)->hasFocus());
            EXPECT_EQ(find<QLineEdit>(window, "QiJian")->text(), "201008");
            if (info.settles) {
                EXPECT_EQ(find<QComboBox>(window, "FGroup")->currentText(), "现金");
            }
            pickPartner(window, info.clients ? "DBGridEh3" : "DBGridEh4", partner);
            auto *combo = find<QComboBox>(window, info.partnerColumn);
            EXPECT_EQ(combo->currentText(), partnerName);
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Return); // on to the amount
            auto *amount = find<QLineEdit>(window, amountBox);
            EXPECT_TRUE(amount->hasFocus());
            QTest::keyClicks(amount, "125.5");
            QTest::keyClick(amount, Qt::Key_Return); // on to the memo
            EXPECT_TRUE(find<QLineEdit>(window, "FMemo")->hasFocus());
            typeText(find<QLineEdit>(window, "FMemo"), QStringLiteral("八月"));
            click(window, "AuditButton");
            EXPECT_FALSE(editable(window));
            EXPECT_EQ(find<QLineEdit>(window, "isFlag")->text(), "True");
            EXPECT_EQ(amount->text(), "125.5"); // shown positive on every page
            number = find<QLabel>(window, "FDH")->text();

            click(window, "PriorButton");
            EXPECT_EQ(amount->text(), "30");
            EXPECT_NE(find<QLabel>(window, "FDH")->text(), number);
            click(window, "NextButton");
            EXPECT_EQ(find<QLabel>(window, "FDH")->text(), number);
            EXPECT_EQ(amount->text(), "125.5");
        });
        EXPECT_TRUE(ran);
        EXPECT_EQ(shownTitle, info.caption);
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
        EXPECT_TRUE(number.startsWith(info.prefix + "-101-201008")) << number.toStdString();
        const QString row = QStringLiteral(" from %1 where FDH=?").arg(info.table);
        EXPECT_EQ(read("select FJE" + row, {number}), info.settles ? "-125.5" : "125.5");
        EXPECT_EQ(read("select " + info.partnerColumn + row, {number}), partner);
        EXPECT_EQ(read("select FMemo" + row, {number}), "八月");
        EXPECT_EQ(read("select isFlag" + row, {number}), "1");
    }
}

// A voucher without a partner is refused and stays editable; a second one is not begun while it
// is open; the void asks and, declined, keeps it.
TEST_P(VoucherWalkTest4, ARefusedVoucherStaysOpenUntilItIsPutRightOrVoided)
{
    runAction("A_CW_ShiShou", [&](QDialog &window) {
        click(window, "NewButton");
        type(window, "AmountEdit", "40");
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"客户不能为空！请选择！"});
        EXPECT_TRUE(editable(window));
        EXPECT_EQ(find<QLineEdit>(window, "AmountEdit")->text(), "40");
        click(window, "NewButton");
        EXPECT_EQ(prompt.texts().last(), "请先审核本单据！");

        prompt.messages.clear();
        prompt.answers = {false};
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), QStringList{"确认作废本单据吗？"});
        EXPECT_TRUE(editable(window));
        prompt.answers = {true};
        click(window, "VoidButton");
        EXPECT_EQ(find<QLabel>(window, "FDH")->text(), "YS-101-20100800002"); // back on the earlier receipt
        EXPECT_FALSE(editable(window));
        prompt.messages.clear();
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已审核，不能作废！"});
    });
    EXPECT_EQ(read("select count(*) from ShouKuan"), "2");
}

// A receipt the clerk browses away from is saved open with its number and the amount typed for
// it, so it comes back as it was left and is audited as typed.
TEST_P(VoucherWalkTest4, AnOpenReceiptKeepsItsTypedAmountWhileBrowsing)
{
    runAction("A_CW_ShiShou", [&](QDialog &window) {
        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1");
        type(window, "AmountEdit", "40");
        click(window, "PriorButton");
        EXPECT_EQ(find<QLineEdit>(window, "AmountEdit")->text(), "30");
        click(window, "NextButton");
        EXPECT_EQ(find<QLabel>(window, "FDH")->text(), "YS-101-20100800003");
        EXPECT_EQ(find<QLineEdit>(window, "AmountEdit")->text(), "40");
        EXPECT_TRUE(editable(window));
        click(window, "AuditButton");
    });
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(read("select FJE from ShouKuan where FDH='YS-101-20100800003'"), "-40");
    EXPECT_EQ(read("select count(*) from ShouKuan"), "3");
}

// Every amount box refuses what is no number in range, on leaving the voucher, auditing and
// printing alike, and keeps the text for the clerk to put right; an amount with more decimals
// than the ledger keeps is rounded once.
TEST_P(VoucherWalkTest4, AnAmountThatIsNoNumberIsRefusedAndTheVoucherStaysAsTyped)
{
    const char *refused[] = {"1,000", "12元", "abc", "NaN", "1e308", "１２", "-", "99999999999999999999"};
    for (const VoucherKindInfo &info : voucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        const QString amountBox = info.settles ? QStringLiteral("AmountEdit") : QStringLiteral("FJE");
        QString label = info.amountLabel;
        const QString refusal = label.remove(QStringLiteral("：")) + QStringLiteral("必须为数字！");
        const QString before = read(QStringLiteral("select count(*) from %1").arg(info.table));
        runAction(info.action, [&](QDialog &window) {
            click(window, "NewButton");
            pickPartner(window, info.clients ? "DBGridEh3" : "DBGridEh4", info.clients ? "K1" : "P1");
            for (const char *text : refused) {
                find<QLineEdit>(window, amountBox)->clear();
                typeText(find<QLineEdit>(window, amountBox), QString::fromUtf8(text));
                for (const char *button : {"AuditButton", "PriorButton", "PrintButton"}) {
                    prompt.messages.clear();
                    click(window, QString::fromLatin1(button));
                    EXPECT_EQ(prompt.texts(), QStringList{refusal}) << text << " " << button;
                }
                EXPECT_TRUE(editable(window)) << text;
                EXPECT_EQ(find<QLabel>(window, "FDH")->text(), "") << text; // still the new voucher
                EXPECT_EQ(find<QLineEdit>(window, amountBox)->text(), QString::fromUtf8(text));
            }
            find<QLineEdit>(window, amountBox)->clear();
            typeText(find<QLineEdit>(window, amountBox), QStringLiteral("0.12344951"));
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
            EXPECT_EQ(find<QLineEdit>(window, amountBox)->text(), "0.1234");
        });
        EXPECT_EQ(read(QStringLiteral("select count(*) from %1").arg(info.table)).toInt(), before.toInt() + 1);
        EXPECT_EQ(read(QStringLiteral("select FJE from %1 where id=(select max(id) from %1)").arg(info.table)),
                  info.settles ? "-0.1234" : "0.1234");
    }
}

// The tender box offers its list and takes no typed text; a tender row of a document, outside the
// list, is shown as it is stored.
TEST_P(VoucherWalkTest4, TheTenderBoxOffersOnlyItsList)
{
    Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                    "values('201008','2010-08-02','银行卡','销','XS-101-20100800001','K1',-20,'张三',1)");
    runAction("A_CW_ShiShou", [&](QDialog &window) {
        auto *tender = find<QComboBox>(window, "FGroup");
        EXPECT_EQ(tender->placeholderText(), "银行卡"); // the sale's tender row is the last of the list
        click(window, "PriorButton");
        EXPECT_EQ(tender->currentText(), "现金");
        click(window, "NextButton");
        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1");
        type(window, "AmountEdit", "15");
        for (const char *typed : {"银行卡", "abc", "应收"}) {
            tender->setFocus();
            typeText(tender, QString::fromUtf8(typed));
            EXPECT_EQ(tender->currentText(), "现金") << typed;
        }
        EXPECT_FALSE(tender->isEditable());
        click(window, "AuditButton");
    });
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(read("select FGroup from ShouKuan where FJE=-15"), "现金");
}

// Another workstation audits a voucher this page holds open and changed: leaving it writes nothing
// over the audited row. One it changed meanwhile is not audited as this page showed it either: the
// page says so and shows the voucher as stored, to be audited as it now reads.
TEST_P(VoucherWalkTest4, WhatAnotherWorkstationAuditedOrSavedIsNotWrittenOver)
{
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','东方百货','DF','客户')");
    QSqlDatabase second = database().openAnother("second-workstation");
    runAction("A_CW_YingShou", [&](QDialog &window) {
        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1");
        type(window, "FJE", "40");
        click(window, "PriorButton"); // saved open as YS-101-20100800003
        click(window, "NextButton");
        type(window, "FJE", "55");
        Sql::exec(second, "update ShouKuan set isFlag=1 where FDH='YS-101-20100800003'");
        prompt.messages.clear();
        click(window, "PriorButton");
        EXPECT_EQ(prompt.texts(), QStringList{"单据已经审核！"});
        click(window, "AuditButton");
        EXPECT_FALSE(editable(window));
        EXPECT_EQ(find<QLineEdit>(window, "FJE")->text(), "40");

        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1");
        type(window, "FJE", "70");
        click(window, "PriorButton"); // saved open as YS-101-20100800004
        click(window, "NextButton");
        Sql::exec(second, "update ShouKuan set FJE=90, FClientNO='K2' where FDH='YS-101-20100800004'");
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已被其他工作站修改，已重新读取！"});
        EXPECT_TRUE(editable(window));
        EXPECT_EQ(find<QLineEdit>(window, "FJE")->text(), "90");
        EXPECT_EQ(find<KeyedComboBox>(window, "FClientNO")->currentKey(), "K2");
        EXPECT_EQ(read("select isFlag from ShouKuan where FDH='YS-101-20100800004'"), "0");
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    });
    EXPECT_EQ(read("select FJE from ShouKuan where FDH='YS-101-20100800003'"), "40");
    EXPECT_EQ(read("select FJE from ShouKuan where FDH='YS-101-20100800004'"), "90");
    EXPECT_EQ(read("select FClientNO from ShouKuan where FDH='YS-101-20100800004'"), "K2");
    EXPECT_EQ(read("select isFlag from ShouKuan where FDH='YS-101-20100800004'"), "1");
}

// The clerk changes the partner of an open voucher while another workstation changes its amount:
// leaving it mixes neither into the other. The page says so and shows the voucher as stored.
TEST_P(VoucherWalkTest4, LeavingAVoucherChangedElsewhereWritesNothingOverIt)
{
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','东方百货','DF','客户'),"
                    "('P2','南山食品','NS','供应商')");
    QSqlDatabase second = database().openAnother("second-workstation");
    for (const VoucherKindInfo &info : voucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        const QString table = info.table;
        const QString other = info.clients ? QStringLiteral("K2") : QStringLiteral("P2");
        const QString amountBox = info.settles ? QStringLiteral("AmountEdit") : QStringLiteral("FJE");
        runAction(info.action, [&](QDialog &window) {
            click(window, "NewButton");
            pickPartner(window, info.clients ? "DBGridEh3" : "DBGridEh4", info.clients ? "K1" : "P1");
            type(window, amountBox, "5");
            click(window, "PriorButton"); // saved open
            click(window, "NextButton");
            const QString id = find<QLineEdit>(window, "id")->text();
            ASSERT_FALSE(id.isEmpty());
            pickPartner(window, info.clients ? "DBGridEh3" : "DBGridEh4", other);
            Sql::exec(second, QStringLiteral("update %1 set FJE=? where id=?").arg(table), {info.settles ? "-18" : "18", id});
            prompt.messages.clear();
            click(window, "PriorButton");
            EXPECT_EQ(prompt.texts(), QStringList{"此单据已被其他工作站修改，已重新读取！"});
            EXPECT_EQ(find<QLineEdit>(window, "id")->text(), id);
            EXPECT_EQ(find<QLineEdit>(window, amountBox)->text(), "18");
            EXPECT_EQ(find<KeyedComboBox>(window, info.partnerColumn)->currentKey(), info.clients ? "K1" : "P1");
            click(window, "CloseButton");
        });
        EXPECT_EQ(read(QStringLiteral("select %1 from %2 where FJE in (18,-18)").arg(info.partnerColumn, table)),
                  info.clients ? "K1" : "P1");
    }
}

// A report opens a voucher by its number alone, read-only, through the action of its kind.
TEST_P(VoucherWalkTest4, AReportOpensAVoucherReadOnlyByItsNumber)
{
    const std::pair<const char *, VoucherKind> cases[] = {{"YS-101-20100800001", VoucherKind::Receivable},
                                                          {"YS-101-20100800002", VoucherKind::Receipt},
                                                          {"YF-101-20100800002", VoucherKind::Payment}};
    for (const auto &[number, kind] : cases) {
        const VoucherKindInfo &info = voucherKind(kind);
        bool shownReadOnly = false;
        const bool ran = walk([&] { return backOffice->finance().openVoucherReadOnly(QString::fromLatin1(number)); },
                              [&](QDialog &window) {
                                  EXPECT_EQ(find<QLabel>(window, "FDH")->text(), number);
                                  EXPECT_EQ(find<QLabel>(window, "TitleLabel")->text(), info.name);
                                  shownReadOnly = !editable(window) && !find<QPushButton>(window, "NewButton")->isEnabled();
                                  click(window, "NextButton"); // nothing else to step to
                                  EXPECT_EQ(find<QLabel>(window, "FDH")->text(), number);
                              });
        EXPECT_TRUE(ran) << number;
        EXPECT_TRUE(shownReadOnly) << number;
        EXPECT_EQ(shownTitle, info.caption);
        EXPECT_EQ(backOffice->main().session().DrillDownMode, "");
    }
    EXPECT_FALSE(backOffice->finance().openVoucherReadOnly(QStringLiteral("YS-101-20100800077")));
    EXPECT_FALSE(backOffice->finance().openVoucherReadOnly(QStringLiteral("XS-101-20100800001")));

    // Opened by its action afterwards, the page is the period's list again and takes new vouchers.
    runAction("A_CW_YingShou", [&](QDialog &window) {
        EXPECT_TRUE(find<QPushButton>(window, "NewButton")->isEnabled());
        EXPECT_TRUE(editable(window) == false); // the last voucher shown is audited
    });
}

// "打 印" prints the voucher shown on its own template and printer, the amount positive in words.
TEST_P(VoucherWalkTest4, APrintedReceiptShowsItsPartnerAndAmountInWords)
{
    ASSERT_TRUE(QDir(database().programDir()).mkpath(QStringLiteral("report")));
    ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(VANTORY_REPORT_DIR)).filePath(QStringLiteral("收款单.vrt")),
                            QDir(database().programDir()).filePath(QStringLiteral("report/收款单.vrt"))));
    Sql::exec(db(), "update PrinterSet set Printer='仓库打印机', Printer2='前台打印机', P_MoShi='直接打印', PCount='1' where MName=?",
              {QStringLiteral("收款单")});
    RecordingOutput output;
    backOffice->finance().setReportOutput(&output);
    backOffice->main().session().CompanyName = QStringLiteral("东方商行");
    runAction("A_CW_ShiShou", [&](QDialog &window) { click(window, "PrintButton"); });
    ASSERT_EQ(output.route(), QStringList{"仓库打印机"}); // never on the second printer
    const QString printed = QString(output.jobs.first().text).remove(QRegularExpression(QStringLiteral("\\s+")));
    for (const QString &expected : {QStringLiteral("东方商行"), QStringLiteral("收款单"), QStringLiteral("YS-101-20100800002"),
                                    QStringLiteral("华联超市"), QStringLiteral("现金"), QStringLiteral("叁拾圆整"),
                                    QStringLiteral("¥30"), QStringLiteral("会计甲")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n" << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("-30")));
}

INSTANTIATE_DB_TEST_SUITE(VoucherWalkTest4);

// An operator with the receipt right alone: the report's opening of a receivable is refused like
// its action, and leaves no read-only mode behind.
class ReceiptClerkTest : public VoucherWalkTest
{
protected:
    ReceiptClerkTest()
        : VoucherWalkTest(QStringLiteral("'收款单'"))
    {
    }
};

TEST_P(ReceiptClerkTest, AVoucherOutsideTheRightsIsNotOpened)
{
    EXPECT_FALSE(backOffice->finance().openVoucherReadOnly(QStringLiteral("YS-101-20100800001")));
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_EQ(backOffice->main().session().DrillDownMode, "");
    bool shown = false;
    EXPECT_TRUE(walk([&] { return backOffice->finance().openVoucherReadOnly(QStringLiteral("YS-101-20100800002")); },
                     [&](QDialog &) { shown = true; }));
    EXPECT_TRUE(shown);
}

// "系统设置" and "单据设置" run the main window's own actions, so their rights are tested too; the
// print settings are those of the voucher shown.
TEST_P(ReceiptClerkTest, TheSettingsButtonsGoThroughTheMainWindowsActions)
{
    runAction("A_CW_ShiShou", [&](QDialog &window) {
        click(window, "SettingsButton");
        auto *menu = find<QPushButton>(window, "MenuButton")->menu();
        ASSERT_TRUE(menu);
        for (QAction *entry : menu->actions())
            if (entry->text() == QStringLiteral("单据设置"))
                entry->trigger();
    });
    EXPECT_EQ(prompt.texts(), (QStringList{"您无此模块操作权限！", "您无此模块操作权限！"}));
    EXPECT_EQ(backOffice->main().session().PrintModName, "收款单");
}

INSTANTIATE_DB_TEST_SUITE(ReceiptClerkTest);

} // namespace
