// A clerk's recharge and points documents through the real card operations window.

#include "CardWalkFixture.h"

#include <QLabel>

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
    static void click(QDialog &window, const char *button) { find<QPushButton>(window, QString::fromLatin1(button))->click(); }
    static QString shown(QDialog &window, const char *box) { return find<QLineEdit>(window, QString::fromLatin1(box))->text(); }
    QString number(const QString &sql, const QVariantList &params = {}) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), sql, params)).toString();
    }
    // The documents of a table in the order they were saved: card and state.
    QStringList documents(const QString &table) const
    {
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select FCardNo, isFlag from %1 order by id").arg(table));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + (q.value(1).toInt() == 1 ? QStringLiteral(" audited") : QStringLiteral(" open"));
        return rows;
    }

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

// 等值储值, the rule a new store starts with.
class EqualCreditWalkTest : public RechargeWalkTest
{
protected:
    EqualCreditWalkTest()
        : RechargeWalkTest("1")
    {
    }
};

// The recharge and the points page: the window's action, the amount typed, the document's table and
// the card balance it moves.
struct SingleRowPage
{
    const char *action, *amountBox, *table, *balance;
};
const SingleRowPage SingleRowPages[] = {{"A_ICChuZhi", "FSS_JinE", "ICChuZhi", "CZ_JinE"},
                                        {"A_ICJiFen", "FXF_JinE", "ICJiFen", "JF_FenShu"}};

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
    const QStringList question{QStringLiteral("确认作废本单据吗？")};
    runAction("A_ICChuZhi", [&](QDialog &window) {
        click(window, "NewButton");
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "50");
        click(window, "NewButton"); // the first is saved
        ASSERT_EQ(number("select count(*) from ICChuZhi"), "1");
        prompt.messages.clear();
        click(window, "PriorButton"); // the new document holds nothing: it goes without a word
        EXPECT_EQ(prompt.texts(), QStringList());
        ASSERT_EQ(shown(window, "FCardNo"), "8001");
        const QString number = find<QLabel>(window, "DH")->text();
        ASSERT_FALSE(number.isEmpty());
        prompt.answers = {false};
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), question);
        EXPECT_EQ(this->number("select count(*) from ICChuZhi"), "1");
        EXPECT_EQ(shown(window, "FCardNo"), "8001");
        prompt.messages.clear();
        prompt.answers = {true};
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), question);
        EXPECT_EQ(this->number("select count(*) from ICChuZhi"), "0");

        // What was typed into a new document goes only after the question too.
        click(window, "NewButton");
        enterCard(window, "8001");
        prompt.messages.clear();
        prompt.answers = {false};
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), question);
        EXPECT_EQ(shown(window, "FCardNo"), "8001");

        // An audited recharge is kept.
        typeAndEnter(window, "FSS_JinE", "10");
        click(window, "AuditButton");
        prompt.messages.clear();
        click(window, "VoidButton");
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("本单据已审核，不能作废！")});
    });
    EXPECT_EQ(number("select count(*) from ICChuZhi where isFlag=1"), "1");
    EXPECT_EQ(number("select count(*) from ICChuZhi"), "1");
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "11");
}

// Each document keeps its own card while the clerk steps between them: 新 单 begins with an empty
// card box, a document reached with 上一张 or 下一张 shows and keeps the card it was saved with, and
// each member's money reaches that member's card only.
TEST_P(RechargeWalkTest, EachDocumentKeepsItsOwnCardWhileTheClerkSteps)
{
    Sql::exec(db(), "update ICCardMsg set isCZ='启用', isJF='启用' where CardNo='8002'");
    for (const SingleRowPage &page : SingleRowPages) {
        const QString table = QString::fromLatin1(page.table);
        const QString balance = QStringLiteral("select %1 from ICCardMsg where CardNo=?").arg(QLatin1String(page.balance));
        const QString before8001 = number(balance, {"8001"});
        prompt.messages.clear();
        runAction(QString::fromLatin1(page.action), [&](QDialog &window) {
            click(window, "NewButton");
            enterCard(window, "8001");
            typeAndEnter(window, page.amountBox, "100");
            click(window, "NewButton");
            EXPECT_EQ(shown(window, "FCardNo"), "") << page.table;
            EXPECT_EQ(shown(window, "HY_Name"), "") << page.table;
            enterCard(window, "8002");
            typeAndEnter(window, page.amountBox, "50");
            click(window, "PriorButton");
            EXPECT_EQ(shown(window, "FCardNo"), "8001") << page.table;
            EXPECT_EQ(shown(window, "HY_Name"), "王五") << page.table;
            EXPECT_EQ(shown(window, page.amountBox), "100") << page.table;
            click(window, "NextButton");
            EXPECT_EQ(shown(window, "FCardNo"), "8002") << page.table;
            EXPECT_EQ(shown(window, "HY_Name"), "赵六") << page.table;
            click(window, "PriorButton");
            click(window, "AuditButton");
            EXPECT_TRUE(prompt.texts().contains(QStringLiteral("审核成功！"))) << prompt.texts().join(' ').toStdString();
            // After an audit too a new document names no card until one is typed.
            click(window, "NewButton");
            EXPECT_EQ(shown(window, "FCardNo"), "") << page.table;
            typeAndEnter(window, page.amountBox, "100");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("会员卡号不能为空！请选择！")}) << page.table;
            prompt.answers = {false}; // closing drops the document without a card
        });
        EXPECT_EQ(documents(table), (QStringList{"8001 audited", "8002 open"})) << page.table;
        const QString credited = QLatin1String(page.table) == QLatin1String("ICChuZhi") ? QStringLiteral("110") : QStringLiteral("10");
        EXPECT_EQ(*Decimal::parse(number(balance, {"8001"})) - *Decimal::parse(before8001), *Decimal::parse(credited)) << page.table;
        EXPECT_EQ(number(balance, {"8002"}), "0") << page.table;
    }
    EXPECT_EQ(number("select count(*) from ShouKuan where FClientNO<>'8001'"), "0");
}

// Another workstation changes an open document after this page showed it. The audit posts only the
// document shown: it says so and shows the document as stored, and audits that once asked again.
// A save of the page's own edits is refused the same way, and writes nothing over the other change.
TEST_P(RechargeWalkTest, AnAuditPostsOnlyTheDocumentAsShown)
{
    QSqlDatabase other = database().openAnother(QStringLiteral("second-workstation"));
    struct Case
    {
        SingleRowPage page;
        const char *changed;      // the other workstation's change
        const char *shownAmount;  // the amount the page shows once it read the change
        const char *credited;     // what the audit then puts on the card
    };
    const Case cases[] = {
        {SingleRowPages[0], "FSS_JinE=1000, FCZ_JinE=1100", "1000", "1100"},
        {SingleRowPages[1], "FXF_JinE=1000, FJiFen=100", "1000", "100"},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.page.table);
        const QString balance = QStringLiteral("select %1 from ICCardMsg where CardNo='8001'").arg(QLatin1String(c.page.balance));
        const QString before = number(balance);
        runAction(QString::fromLatin1(c.page.action), [&](QDialog &window) {
            click(window, "NewButton");
            enterCard(window, "8001");
            typeAndEnter(window, c.page.amountBox, "100");
            click(window, "NewButton");
            click(window, "PriorButton"); // the first document, saved, as the store held it
            const QString dh = find<QLabel>(window, "DH")->text();
            ASSERT_EQ(shown(window, c.page.amountBox), "100");
            const QString change = QStringLiteral("update %1 set %2 where DH=?").arg(table, QString::fromLatin1(c.changed));
            Sql::exec(other, change, {dh});
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("此单据已被其他操作员修改，请核对后再审核！")}) << c.page.table;
            EXPECT_EQ(number(balance), before) << c.page.table;
            EXPECT_EQ(shown(window, c.page.amountBox), c.shownAmount) << c.page.table;

            // The page's memo is not saved over a change made meanwhile.
            Sql::exec(other, QStringLiteral("update %1 set FMemo='别处' where DH=?").arg(table), {dh});
            typeAndEnter(window, "FMemo", "这里");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("此信息已被其他操作员修改，已重新读取！")}) << c.page.table;
            EXPECT_EQ(shown(window, "FMemo"), "别处") << c.page.table;
            EXPECT_EQ(text(QStringLiteral("select FMemo from %1 where DH='%2'").arg(table, dh).toUtf8().constData()), "别处");

            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("审核成功！")}) << c.page.table;
        });
        EXPECT_EQ(*Decimal::parse(number(balance)) - *Decimal::parse(before), *Decimal::parse(QString::fromLatin1(c.credited)))
            << c.page.table;
    }
}

// Under a rule that computes the credit, the credit follows the amount received whatever happened
// to it: emptied, it credits nothing, and nothing is audited.
TEST_P(EqualCreditWalkTest, EmptyingTheAmountReceivedCreditsNothing)
{
    runAction("A_ICChuZhi", [&](QDialog &window) {
        EXPECT_TRUE(find<QLineEdit>(window, "FCZ_JinE")->isReadOnly());
        click(window, "NewButton");
        enterCard(window, "8001");
        typeAndEnter(window, "FSS_JinE", "100");
        EXPECT_EQ(shown(window, "FCZ_JinE"), "100");
        typeAndEnter(window, "FSS_JinE", "");
        EXPECT_EQ(shown(window, "FCZ_JinE"), "");
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("储值金额不能为空或零！请选择！")});
        typeAndEnter(window, "FSS_JinE", "30");
        EXPECT_EQ(shown(window, "FCZ_JinE"), "30");
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("审核成功！")});
    });
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where CardNo='8001'"), "30");
    EXPECT_EQ(number("select sum(FJE) from ShouKuan where FGroup='应收'"), "30");
}

// A points document may take points off with a negative consumption, never below zero.
TEST_P(RechargeWalkTest, APointsDocumentTakesPointsOffDownToZero)
{
    Sql::exec(db(), "update ICCardMsg set JF_FenShu=20 where CardNo='8001'");
    runAction("A_ICJiFen", [&](QDialog &window) {
        click(window, "NewButton");
        enterCard(window, "8001");
        typeAndEnter(window, "FXF_JinE", "-129.9");
        EXPECT_EQ(shown(window, "FJiFen"), "-12"); // 0.1 a unit, toward zero
        click(window, "AuditButton");
        EXPECT_EQ(shown(window, "JF_FenShu"), "8");
        click(window, "NewButton");
        enterCard(window, "8001");
        typeAndEnter(window, "FXF_JinE", "-90");
        prompt.messages.clear();
        click(window, "AuditButton");
        EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("积分不足，不能扣减！"), QStringLiteral("审核失败！")}));
    });
    EXPECT_EQ(number("select JF_FenShu from ICCardMsg where CardNo='8001'"), "8");
    EXPECT_EQ(documents("ICJiFen"), (QStringList{"8001 audited", "8001 open"}));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(RechargeWalkTest);
INSTANTIATE_DB_TEST_SUITE(EqualCreditWalkTest);
INSTANTIATE_DB_TEST_SUITE(TypedCreditWalkTest);
INSTANTIATE_DB_TEST_SUITE(WrongFormulaWalkTest);
