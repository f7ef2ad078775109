// A clerk's card consumption through the real card operations window: the discount rule, the
// stored value, points, the member password and the cash drawer.

#include "CardWalkFixture.h"

#include "backoffice/cards/CardDocumentVoid.h"
#include "backoffice/cards/ConsumptionAudit.h"
#include "common/text/CardPassword.h"
#include "common/text/IniFile.h"
#include "tests/common/posting/MemberCardLookupCases.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

class ConsumptionWalkTest : public CardWalkTest
{
protected:
    ConsumptionWalkTest()
        : CardWalkTest(QStringLiteral("'会员卡消费'"))
    {
    }

    // Card 8002 (inner code A2) of type VIP at 85 %, 50 of stored value, points on; goods G1 take
    // discounts at 90 %. The lower discount wins; a tenth of a point per unit paid, whole points.
    void seed() override
    {
        Sql::exec(db(), "update ICCardType set FZK=85");
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isZK='启用', isJF='启用', CZ_JinE=50, JF_FenShu=0 where CardNo='8002'");
        Sql::exec(db(), "update Goods set FisZK='启用', FZKValue=90 where FIncode='G1'");
        setting("ZK_ZKGuZe", "2"); // 折扣低者优先
        setting("JF_GuiZe", "1");  // 自动计算
        setting("JF_FangShi", "0"); // 取整
    }

    // Answers the member-password prompt each time it comes up, in turn; an empty answer cancels.
    void answerPasswords(QStringList answers)
    {
        m_answers = std::move(answers);
        m_passwordTimer.disconnect();
        QObject::connect(&m_passwordTimer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->objectName() != QStringLiteral("FM_ICPass") || m_answers.isEmpty())
                return;
            const QString answer = m_answers.takeFirst();
            if (answer.isEmpty()) {
                modal->findChild<QPushButton *>("CancelButton")->click();
                return;
            }
            modal->findChild<QLineEdit *>("PassEdit")->setText(answer);
            modal->findChild<QPushButton *>("OkButton")->click();
        });
        m_passwordTimer.start(5);
    }

    static QString shown(QDialog &window, const char *name) { return find<QLineEdit>(window, QString::fromLatin1(name))->text(); }
    QString cardValue(const char *column) const
    {
        return number(QStringLiteral("select %1 from ICCardMsg where CardNo='8002'").arg(QLatin1String(column)));
    }

    QStringList m_answers;
    QTimer m_passwordTimer;
};

TEST_P(ConsumptionWalkTest, AMemberPaysFromStoredValueAndTheAuditTakesItAndAddsPoints)
{
    const bool ran = runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "A2"); // the inner code finds the card; the document keeps its number
        EXPECT_EQ(shown(window, "FCardNo"), "8002");
        EXPECT_EQ(shown(window, "HY_Name"), "赵六");
        EXPECT_EQ(Decimal::parse(shown(window, "CZ_JinE")), Decimal(50));
        EXPECT_EQ(find<QComboBox>(window, "FXF_Type")->currentText(), "普通消费"); // no counts on this card
        addItem(window, PickCallers::CardConsumption, "G1");
        EXPECT_EQ(cell(window, "折扣%"), "85");
        EXPECT_EQ(cell(window, "单价"), "21.25");
        typeCell(window, "数量", "2");
        EXPECT_EQ(Decimal::parse(shown(window, "FYS_JinE")), Decimal::parse(u"42.5"));
        EXPECT_EQ(Decimal::parse(shown(window, "FCZ_JE")), Decimal::parse(u"42.5")); // the balance covers it
        EXPECT_EQ(Decimal::parse(shown(window, "FXJ_JE")), Decimal(0));
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_TRUE(find<QLabel>(window, "AuditedMark")->isVisibleTo(&window));
        EXPECT_FALSE(find<QLineEdit>(window, "FXJ_JE")->isEnabled());
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡消费】");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(cardValue("CZ_JinE"), "7.5");
    EXPECT_EQ(cardValue("JF_FenShu"), "4"); // 4.25 points, whole points only
    EXPECT_EQ(number("select FCZ_JinE from ICChuZhi where FCardNo='8002' and FType='后台会员卡消费'"), "-42.5");
    EXPECT_EQ(number("select FJiFen from ICJiFen where FCardNo='8002'"), "4");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='应收' and FClientNO='8002'"), "42.5");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='储值卡' and FClientNO='8002'"), "-42.5");
    for (const RecordingPrompt::Message &m : prompt.messages)
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
}

// A typed discount prices the line and a typed price gives its discount.
TEST_P(ConsumptionWalkTest, TheLinesDiscountAndPriceFollowEachOther)
{
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8002");
        addItem(window, PickCallers::CardConsumption, "G1");
        typeCell(window, "折扣%", "80");
        EXPECT_EQ(cell(window, "单价"), "20");
        EXPECT_EQ(cell(window, "金额"), "20");
        typeCell(window, "单价", "15");
        EXPECT_EQ(cell(window, "折扣%"), "60");
        EXPECT_EQ(Decimal::parse(shown(window, "FSS_JinE")), Decimal(15));
    });
    EXPECT_EQ(number("select FZK from ICXiaoFei_D"), "60");
    EXPECT_EQ(number("select FYS_JinE from ICXiaoFei_M"), "15");
}

// The member's password is asked when the card is entered; a document whose member did not give it
// cannot be audited until they do.
TEST_P(ConsumptionWalkTest, ACardWithAPasswordPaysOnlyOnceItsMemberGaveIt)
{
    Sql::exec(db(), "update ICCardMsg set dPass=? where CardNo='8002'", {CardPassword::storedForm("1234")});
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        answerPasswords({"9999", ""}); // a wrong password, then the member gives up
        enterCard(window, "8002");
        EXPECT_EQ(shown(window, "HY_Name"), ""); // the card's details stay closed
        addItem(window, PickCallers::CardConsumption, "G1");
        prompt.messages.clear();
        answerPasswords({""});
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"会员密码未确认，不能审核！"});
        EXPECT_EQ(number("select isFlag from ICXiaoFei_M"), "0");

        prompt.messages.clear();
        answerPasswords({"1234"});
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    });
    EXPECT_EQ(number("select isFlag from ICXiaoFei_M"), "1");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='储值卡' and FClientNO='8002'"), "-21.25");
    EXPECT_EQ(cardValue("CZ_JinE"), "28.75");
}

// What the clerk types into a money box or a line is a number of its range or refused with words
// naming it; a refused box shows the document's value again. A tender below zero would pay the
// member: cash 150 with stored value -100 would credit the card 100 it never had.
TEST_P(ConsumptionWalkTest, TheBoxesTakeOnlyNumbersOfTheirRangeAndNoTenderBelowZero)
{
    struct Case
    {
        const char *box;
        const char *typed;
        const char *said;
    };
    const Case boxes[] = {
        {"FCZ_JE", "-100", "储值卡不能为负数！"},
        {"FXJ_JE", "-150", "现金收款不能为负数！"},
        {"FXJ_JE", "abc", "现金收款必须是数字！"},
        {"FXJ_JE", "1e308", "现金收款超出范围！"},
        {"FYH_JinE", "1,5", "优惠金额必须是数字！"},
    };
    const Case cells[] = {
        {"数量", "abc", "数量必须是数字！"},
        {"单价", "-1", "单价不能为负数！"},
        {"折扣%", "NaN", "折扣%必须是数字！"},
    };
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8002");
        addItem(window, PickCallers::CardConsumption, "G1"); // 21.25, all by stored value
        find<QCheckBox>(window, "DiscountCheck")->click();
        for (const Case &c : boxes) {
            prompt.messages.clear();
            typeAndEnter(window, c.box, QString::fromUtf8(c.typed));
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << c.box << ' ' << c.typed;
            EXPECT_EQ(Decimal::parse(shown(window, c.box)), Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select %1 from ICXiaoFei_M").arg(QLatin1String(c.box)))))
                << c.box << ' ' << c.typed;
        }
        for (const Case &c : cells) {
            prompt.messages.clear();
            editCell(window, 0, QString::fromUtf8(c.box), QString::fromUtf8(c.typed));
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << c.box << ' ' << c.typed;
        }
        prompt.messages.clear();
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    });
    EXPECT_EQ(number("select FSL from ICXiaoFei_D"), "1");
    EXPECT_EQ(number("select FDJ from ICXiaoFei_D"), "21.25");
    EXPECT_EQ(number("select FXJ_JE from ICXiaoFei_M"), "0");
    EXPECT_EQ(number("select FCZ_JE from ICXiaoFei_M"), "21.25");
    EXPECT_EQ(cardValue("CZ_JinE"), "28.75");
    EXPECT_EQ(number("select sum(FCZ_JinE) from ICChuZhi where FCardNo='8002'"), "-21.25");
}

// When the tenders do not pay the amount, the clerk is sent back to the cash to correct it.
TEST_P(ConsumptionWalkTest, TendersThatDoNotPayTheAmountSendTheClerkBackToTheCash)
{
    Sql::exec(db(), "update ICCardMsg set isCZ='禁用' where CardNo='8002'"); // no stored value: cash is typed
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8002");
        addItem(window, PickCallers::CardConsumption, "G1");
        typeAndEnter(window, "FXJ_JE", "20");
        prompt.messages.clear();
        auto *audit = find<QPushButton>(window, "AuditButton");
        audit->setFocus(); // as a click takes it
        audit->click();
        EXPECT_EQ(prompt.texts(), QStringList{"收款金额与实收金额不符！"});
        EXPECT_TRUE(find<QLineEdit>(window, "FXJ_JE")->hasFocus());
    });
    EXPECT_EQ(number("select isFlag from ICXiaoFei_M"), "0");
}

// A count consumption is paid by counts alone and an ordinary one takes none: switching the kind
// back and forth leaves no count tender on an ordinary consumption, which would give the goods
// away without taking a count.
TEST_P(ConsumptionWalkTest, SwitchingTheKindLeavesNoTenderOfTheOtherKind)
{
    Sql::exec(db(), "update ICCardMsg set isCZ='禁用' where CardNo='8002'");
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        auto *kind = find<QComboBox>(window, "FXF_Type");
        const auto choose = [kind](const QString &text) {
            kind->setCurrentIndex(kind->findText(text));
            emit kind->activated(kind->currentIndex());
        };
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8002");
        addItem(window, PickCallers::CardConsumption, "G1");
        choose("计次消费");
        EXPECT_EQ(Decimal::parse(shown(window, "FJC_JE")), Decimal::parse(u"21.25"));
        choose("普通消费");
        prompt.messages.clear();
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"收款金额与实收金额不符！"});
        typeAndEnter(window, "FXJ_JE", "21.25");
        prompt.messages.clear();
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    });
    EXPECT_EQ(number("select count(*) from ShouKuan where FGroup='计次卡'"), "0");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='现金'"), "-21.25");
}

// Once another workstation audited or voided the document shown, nothing of it is written from
// this page any more; the page shows it as it now stands.
TEST_P(ConsumptionWalkTest, ADocumentAuditedOrVoidedElsewhereTakesNoMoreWrites)
{
    struct Case
    {
        const char *elsewhere;
        const char *said;
        const char *linesLeft;
    };
    const Case cases[] = {{"audit", "此单据已经审核！", "1"}, {"void", "此单据已被作废！", "0"}};
    QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
    for (const Case &c : cases) {
        const bool audit = QByteArray(c.elsewhere) == "audit";
        QString document;
        runAction("A_ICXiaoFei", [&](QDialog &window) {
            find<QPushButton>(window, "NewButton")->click();
            enterCard(window, "8002");
            addItem(window, PickCallers::CardConsumption, "G1");
            document = find<QLabel>(window, "DH")->text();
            if (audit)
                auditConsumption(other, {"201008", "李四", "102"}, document, {});
            else
                voidCardDocument(other, CardLinesDocument::Consumption, document);
            prompt.messages.clear();
            editCell(window, 0, "数量", "3");
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << c.elsewhere;
            EXPECT_EQ(find<QLabel>(window, "AuditedMark")->isVisibleTo(&window), audit) << c.elsewhere;
        });
        EXPECT_EQ(number(QStringLiteral("select coalesce(sum(FSL),0) from ICXiaoFei_D where DH='%1'").arg(document)), c.linesLeft)
            << c.elsewhere;
    }
}

// The card box reaches the card a text names as the till does (MemberCardLookupCases).
TEST_P(ConsumptionWalkTest, TheCardBoxReachesTheCardWhoseNumberItIsBeforeAnInnerCode)
{
    using MemberCardLookupCases::Reached;
    MemberCardLookupCases::addCrossedCards(db());
    runAction("A_ICXiaoFei", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        for (const MemberCardLookupCases::Case &c : MemberCardLookupCases::Cases) {
            prompt.messages.clear();
            enterCard(window, QString::fromUtf8(c.typed));
            const QString said = prompt.texts().join(u'|');
            switch (c.reached) {
            case Reached::Member:
                EXPECT_EQ(said, "") << c.typed;
                EXPECT_EQ(shown(window, "HY_Name"), QString::fromUtf8(c.member)) << c.typed;
                break;
            case Reached::DisabledCard:
                EXPECT_EQ(said, "此卡已禁用！") << c.typed;
                break;
            case Reached::NoCard:
                EXPECT_EQ(said, "无此卡号，请重新输入！") << c.typed;
                break;
            }
        }
    });
}

// The drawer is switched on and hangs on a file of the program's folder, which [Ports] allows.
class CashDrawerWalkTest : public ConsumptionWalkTest
{
protected:
    void seed() override
    {
        ConsumptionWalkTest::seed();
        setting("WS_QianXiangGZ", "1"); // 启用
        IniFile ini(QDir(database().programDir()).filePath("System.ini"));
        ASSERT_TRUE(ini.load());
        ini.setValue("Ports", "Folder", database().programDir());
        ASSERT_TRUE(ini.save());
        drawer = QDir(database().programDir()).filePath("drawer.bin");
        QFile(drawer).open(QIODevice::WriteOnly);
    }
    QByteArray sent() const
    {
        QFile file(drawer);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void pressOpenDrawer()
    {
        runAction("A_ICXiaoFei", [](QDialog &window) { find<QPushButton>(window, "CashDrawerButton")->click(); });
    }

    QString drawer;
};

// "开钱箱" sends the drawer's kick to the port of the consumption's print settings; without a port
// nothing happens.
TEST_P(CashDrawerWalkTest, TheDrawerOpensOnThePortOfTheConsumptionsPrintSettings)
{
    Sql::exec(db(), "update PrinterSet set PosPort='drawer.bin' where MName='会员卡消费单'");
    pressOpenDrawer();
    EXPECT_EQ(sent(), QByteArray("\x1b\x70\x00\x3c\xe1", 5));
    EXPECT_TRUE(prompt.texts().isEmpty());

    QFile(drawer).open(QIODevice::WriteOnly | QIODevice::Truncate);
    Sql::exec(db(), "update PrinterSet set PosPort='' where MName='会员卡消费单'");
    pressOpenDrawer();
    EXPECT_EQ(sent(), QByteArray());
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(ConsumptionWalkTest);
INSTANTIATE_DB_TEST_SUITE(CashDrawerWalkTest);
