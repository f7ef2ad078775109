// A clerk's card consumption through the real card operations window: the discount rule, the
// stored value, points, the member password and the cash drawer.

#include "CardWalkFixture.h"

#include "common/text/CardPassword.h"
#include "common/text/IniFile.h"
#include "tests/common/posting/MemberCardLookupCases.h"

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
    static QString cell(QDialog &window, const QString &title)
    {
        auto *grid = find<QTableView>(window, "DBGridEh1");
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            if (grid->model()->headerData(column, Qt::Horizontal).toString() == title)
                return grid->model()->index(std::max(grid->currentIndex().row(), 0), column).data().toString();
        return "<no column>";
    }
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
