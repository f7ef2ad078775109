// A clerk's recharge and points documents through the real card operations window.

#include "CardWalkFixture.h"

namespace {

class RechargeWalkTest : public CardWalkTest
{
protected:
    // The recharge rule and its factor as stored (the rule by its place in 手动录入, 等值储值, 自动计算).
    explicit RechargeWalkTest(const char *rechargeRule = "2", const char *factor = "1.1")
        : CardWalkTest(QStringLiteral("'会员卡储值','积分增减单'"))
        , m_rechargeRule(rechargeRule)
        , m_factor(factor)
    {
    }

    void seedStore() override
    {
        CardWalkTest::seedStore();
        Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用', JF_FenShu=1 where CardNo='8001'");
        setting("CZ_GuiZe", m_rechargeRule);
        setting("CZ_GongShi", m_factor);
        setting("JF_GuiZe", "1"); // 自动计算
        setting("JF_GongShi", "0.1");
        setting("JF_FangShi", "0"); // 取整
    }
    QString text(const char *sql) const { return Sql::scalar(db(), QString::fromUtf8(sql)).toString(); }

private:
    const char *m_rechargeRule;
    const char *m_factor;
};

class TypedCreditWalkTest : public RechargeWalkTest
{
protected:
    TypedCreditWalkTest()
        : RechargeWalkTest("0")
    {
    }
};

class WrongFormulaWalkTest : public RechargeWalkTest
{
protected:
    WrongFormulaWalkTest()
        : RechargeWalkTest("2", "x")
    {
    }
};

TEST_P(RechargeWalkTest, AClerkRechargesACardAndTheAuditCreditsItAndWritesTheReceivable)
{
    const bool ran = runAction("A_ICChuZhi", [&](QDialog &window) {
        EXPECT_TRUE(find<QLineEdit>(window, "FCZ_JinE")->isReadOnly()); // the rule computes the credit
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "A1"); // the inner code finds the card too
        EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "王五");
        EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "8001");
        typeAndEnter(window, "FSS_JinE", "100");
        EXPECT_EQ(Decimal::parse(find<QLineEdit>(window, "FCZ_JinE")->text()), Decimal::parse(u"110"));
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_FALSE(find<QLineEdit>(window, "FSS_JinE")->isEnabled()); // audited: read-only
        EXPECT_EQ(Decimal::parse(find<QLineEdit>(window, "CZ_JinE")->text()), Decimal::parse(u"110"));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡储值】");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "110");
    EXPECT_EQ(text("select FCardNo from ICChuZhi where isFlag=1"), "8001");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='应收' and FClientNO='8001'"), "100");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='现金' and FClientNO='8001'"), "-100");
    for (const RecordingPrompt::Message &m : prompt.messages)
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
}

TEST_P(RechargeWalkTest, AClerkEntersPointsForAConsumptionAndTheAuditAddsThem)
{
    const bool ran = runAction("A_ICJiFen", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        typeAndEnter(window, "FXF_JinE", "99.90");
        EXPECT_EQ(Decimal::parse(find<QLineEdit>(window, "FJiFen")->text()), Decimal::parse(u"9"));
        EXPECT_TRUE(find<QLineEdit>(window, "FJiFen")->isReadOnly());
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_EQ(Decimal::parse(find<QLineEdit>(window, "JF_FenShu")->text()), Decimal::parse(u"10"));
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【积分增减单】");
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select JF_FenShu from ICCardMsg where CardNo='8001'"), "10");
    EXPECT_EQ(number("select count(*) from ShouKuan"), "0");
}

// With "手动录入" the clerk types the credit.
TEST_P(TypedCreditWalkTest, TheClerkTypesTheCredit)
{
    runAction("A_ICChuZhi", [&](QDialog &window) {
        EXPECT_FALSE(find<QLineEdit>(window, "FCZ_JinE")->isReadOnly());
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "100");
        EXPECT_EQ(find<QLineEdit>(window, "FCZ_JinE")->text(), "");
        typeAndEnter(window, "FCZ_JinE", "120");
        find<QPushButton>(window, "AuditButton")->click();
    });
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "120");
}

// A credit typed with more places than money holds, audited without leaving its box: when the
// audit says it succeeded, the box shows the amount the card was credited.
TEST_P(TypedCreditWalkTest, ACreditIsShownAsStoredWhenTheAuditSucceeds)
{
    QString shownAtSuccess;
    runAction("A_ICChuZhi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "1");
        find<QLineEdit>(window, "FCZ_JinE")->setText(QStringLiteral("0.123456789"));
        prompt.onInform = [&](const QString &said) {
            if (said == QStringLiteral("审核成功！"))
                shownAtSuccess = find<QLineEdit>(window, "FCZ_JinE")->text();
        };
        find<QPushButton>(window, "AuditButton")->click();
        prompt.onInform = nullptr;
    });
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "0.1235");
    EXPECT_EQ(Decimal::parse(shownAtSuccess), Decimal::parse(u"0.1235")) << shownAtSuccess.toStdString();
}

// A formula that is no number is said and nothing is computed.
TEST_P(WrongFormulaWalkTest, AWrongFormulaIsSaid)
{
    runAction("A_ICChuZhi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "100");
        EXPECT_EQ(find<QLineEdit>(window, "FCZ_JinE")->text(), "");
    });
    EXPECT_EQ(prompt.texts().first(), QStringLiteral("储值优惠公式设置错误！")) << prompt.texts().join(' ').toStdString();
}

// Cards that cannot take the document are refused on leaving the card box, which is emptied.
TEST_P(RechargeWalkTest, ACardWithoutTheFunctionIsRefused)
{
    const std::pair<const char *, const char *> cases[] = {{"A_ICChuZhi", "此卡无储值功能！"}, {"A_ICJiFen", "此卡无积分功能！"}};
    for (const auto &[action, message] : cases) {
        prompt.messages.clear();
        runAction(QString::fromLatin1(action), [&](QDialog &window) {
            find<QPushButton>(window, "NewButton")->click();
            enterCard(window, "8002");
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(message)}) << action;
            EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "") << action;
        });
    }
}

// A void asks first; on OK the open document goes, once audited it is kept.
TEST_P(RechargeWalkTest, VoidingAnOpenRechargeDeletesItAfterItsQuestion)
{
    runAction("A_ICChuZhi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "50");
        find<QPushButton>(window, "NewButton")->click(); // the first is saved
        ASSERT_EQ(number("select count(*) from ICChuZhi"), "1");
        find<QPushButton>(window, "PriorButton")->click();
        EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "8001");
        prompt.answers = {false};
        find<QPushButton>(window, "VoidButton")->click();
        EXPECT_EQ(number("select count(*) from ICChuZhi"), "1");
        prompt.answers = {true};
        find<QPushButton>(window, "VoidButton")->click();
    });
    EXPECT_EQ(number("select count(*) from ICChuZhi"), "0");
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "0");
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(RechargeWalkTest);
INSTANTIATE_DB_TEST_SUITE(TypedCreditWalkTest);
INSTANTIATE_DB_TEST_SUITE(WrongFormulaWalkTest);
