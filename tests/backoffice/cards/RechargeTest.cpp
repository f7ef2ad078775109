/*
 * Tests the recharge and points rules as plain functions, then the audits that post recharge and
 * points documents for a seeded card in the test database. Each audit test writes unaudited rows
 * through the RechargeAudits helpers and runs auditRecharge or auditPoints. It then compares the
 * result, the prompt texts, the card's stored value and points, the document's isFlag and the
 * ShouKuan rows. Voiding, and saving a document that another connection has audited or deleted,
 * come last.
 */
#include "CardFixture.h"

#include "backoffice/cards/CardDocumentVoid.h"
#include "backoffice/cards/RechargeAudit.h"
#include "backoffice/cards/RechargeRules.h"

namespace {

using Outcome = AmountRuleResult::Outcome;

std::optional<Decimal> amount(const char *text)
{
    // Null stands for an empty box and gives nullopt; any other text gives whatever Decimal::parse
    // returns for it.
    return text ? Decimal::parse(QString::fromUtf8(text)) : std::nullopt;
}

QString described(const AmountRuleResult &r)
{
    // Flattens a result to one string so a single expected column covers all three outcomes:
    // "unchanged", the value, or the refusal message.
    switch (r.outcome) {
    case Outcome::Unchanged:
        return QStringLiteral("unchanged");
    case Outcome::Set:
        return r.value.toString();
    case Outcome::Refused:
        return r.message;
    }
    // Reached only for an outcome value outside the three cases.
    return {};
}

TEST(RechargeRules, CreditFollowsTheRechargeRule)
{
    struct Case
    {
        const char *rule, *factor, *received, *expected;
    };
    // The computed credit is received times factor (100 × 1.1 = 110), and an empty factor and one
    // that does not parse are refused with different messages. Equal value copies the received
    // amount, and manual entry or an empty rule leave the credit unchanged. An empty received
    // amount gives 0 under the computed rule but unchanged under equal value.
    const Case cases[] = {
        {"自动计算", "1.1", "100", "110"},
        {"自动计算", "1.1", nullptr, "0"}, // an empty amount received counts as 0
        {"自动计算", "", "100", "请设置储值优惠公式！"},
        {"自动计算", "1.1x", "100", "储值优惠公式设置错误！"},
        {"等值储值", "1.1", "100", "100"},
        {"等值储值", "", nullptr, "unchanged"},
        {"手动录入", "1.1", "100", "unchanged"},
        {"", "1.1", "100", "unchanged"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(rechargeCredit(amount(c.received), {QString::fromUtf8(c.rule), QString::fromUtf8(c.factor)})),
                  QString::fromUtf8(c.expected))
            << c.rule << ' ' << c.factor << ' ' << (c.received ? c.received : "(empty)");
    // creditTyped is true for manual entry and for a default RechargeSettings, and false for the
    // two rules that set the credit.
    EXPECT_TRUE((RechargeSettings{QStringLiteral("手动录入"), {}}.creditTyped()));
    EXPECT_TRUE(RechargeSettings{}.creditTyped());
    EXPECT_FALSE((RechargeSettings{QStringLiteral("等值储值"), {}}.creditTyped()));
    EXPECT_FALSE((RechargeSettings{QStringLiteral("自动计算"), QStringLiteral("1.1")}.creditTyped()));
}

TEST(RechargeRules, PointsFollowThePointsRule)
{
    struct Case
    {
        const char *rule, *factor, *rounding, *consumption, *expected;
    };
    // 99.90 × 0.1 = 9.99. Truncation gives 9, while an empty or "不取整" rounding keeps 9.99, and a
    // negative consumption truncates toward zero, -9.99 to -9.
    const Case cases[] = {
        {"自动计算", "0.1", "取整", "99.90", "9"},
        {"自动计算", "0.1", "不取整", "99.90", "9.99"},
        {"自动计算", "0.1", "", "99.90", "9.99"},
        {"自动计算", "0.1", "取整", "-99.90", "-9"}, // toward zero
        {"自动计算", "0.1", "取整", nullptr, "0"},
        {"自动计算", "", "取整", "100", "请设置积分公式！"},
        {"自动计算", "a", "取整", "100", "积分公式设置错误！"},
        {"不积分", "0.1", "取整", "100", "unchanged"},
        {"", "0.1", "取整", "100", "unchanged"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(described(documentPoints(amount(c.consumption), {QString::fromUtf8(c.rule), QString::fromUtf8(c.factor),
                                                                    QString::fromUtf8(c.rounding)})),
                  QString::fromUtf8(c.expected))
            << c.rule << ' ' << c.factor << ' ' << c.rounding << ' ' << (c.consumption ? c.consumption : "(empty)");
}

// Saved recharge and points documents of card 8001 (inner code A1, 50 of stored value), written as
// the pages save them.
class RechargeAudits : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        // Every card gets points enabled and 5 points, so each audit below starts from 50 stored
        // value and 5 points.
        Sql::exec(db(), "update ICCardMsg set isJF='启用', JF_FenShu=5");
    }
    void recharge(const QString &number, const char *card, const char *credited, const char *received)
    {
        // Rows are stored unaudited (isFlag 0), with amounts passed as text.
        Sql::exec(db(), "insert into ICChuZhi(QiJian,DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                        "values('201008',?,'2010-08-05',?,?,?,'后台储值','张三',0)",
                  {number, card, credited, received});
    }
    void points(const QString &number, const char *card, const char *points)
    {
        // Consumption is always 100; a null points argument stores FJiFen as NULL.
        Sql::exec(db(), "insert into ICJiFen(QiJian,DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                        "values('201008',?,'2010-08-05',?,100,?,'消费积分','张三',0)",
                  {number, card, points ? QVariant(QString::fromLatin1(points)) : QVariant()});
    }
    QString card(const char *column) const
    {
        // Reads one column of the card with the lowest id.
        return number(QStringLiteral("select %1 from ICCardMsg where id=(select min(id) from ICCardMsg)").arg(QLatin1String(column)));
    }
    int flag(const char *table, const QString &number) const
    {
        return Sql::scalar(db(), QStringLiteral("select isFlag from %1 where DH=?").arg(QLatin1String(table)), {number}).toInt();
    }
};

TEST_P(RechargeAudits, RechargeCreditsTheCardAndWritesTheReceivable)
{
    // A document entered by the card's inner code reaches the same card; the ledger names its number.
    for (const char *typed : {"8001", "A1"}) {
        // Each pass stores credit 110 for 100 received, once under card number 8001 and once under
        // inner code A1.
        const QString number = QStringLiteral("CZ") + QLatin1String(typed);
        recharge(number, typed, "110", "100");
        prompt.messages.clear();
        EXPECT_EQ(auditRecharge(db(), context(), number), CardAuditResult::Audited) << typed;
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("审核成功！")));
        EXPECT_EQ(flag("ICChuZhi", number), 1);
        // The ledger pairs a receivable of 100 with cash of -100 and names card 8001 even when the
        // document used A1.
        EXPECT_EQ(ledger(number), (QStringList{QStringLiteral("应收 100 8001 会员充值,充值金额：110"),
                                               QStringLiteral("现金 -100 8001 会员充值,充值金额：110")}))
            << typed;
    }
    // Both credits land on the same card: 50 + 110 + 110 = 270, and the points stay at 5.
    EXPECT_EQ(card("CZ_JinE"), "270");
    EXPECT_EQ(card("isFlag"), "1");
    EXPECT_EQ(card("JF_FenShu"), "5");
    prompt.messages.clear();
    // A second audit of an audited document is refused and leaves the balance at 270.
    EXPECT_EQ(auditRecharge(db(), context(), "CZ8001"), CardAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("此单据已经审核！")));
    EXPECT_EQ(card("CZ_JinE"), "270");
    expectNothingSaidInsideTransaction();
}

TEST_P(RechargeAudits, PointsAddToTheCardAndWriteNoReceivable)
{
    points("JF1", "A1", "9.99");
    EXPECT_EQ(auditPoints(db(), context(), "JF1"), CardAuditResult::Audited);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("审核成功！")));
    // 5 + 9.99 = 14.99 points with stored value untouched, and no ShouKuan row, unlike a recharge.
    EXPECT_EQ(card("JF_FenShu"), "14.99");
    EXPECT_EQ(card("CZ_JinE"), "50");
    EXPECT_EQ(card("isFlag"), "1");
    EXPECT_EQ(flag("ICJiFen", "JF1"), 1);
    EXPECT_EQ(number("select count(*) from ShouKuan"), "0");
    expectNothingSaidInsideTransaction();
}

// Points may be taken off a card, down to zero and never below.
TEST_P(RechargeAudits, PointsNeverGoBelowZero)
{
    points("JF1", "8001", "-8");
    // 5 - 8 would go below zero, so the audit fails with two messages and leaves the points and
    // the flag as they were.
    EXPECT_EQ(auditPoints(db(), context(), "JF1"), CardAuditResult::Failed);
    EXPECT_EQ(prompt.texts(), (QStringList{QStringLiteral("积分不足，不能扣减！"), QStringLiteral("审核失败！")}));
    EXPECT_EQ(card("JF_FenShu"), "5");
    EXPECT_EQ(flag("ICJiFen", "JF1"), 0);
    points("JF2", "8001", "-5");
    prompt.messages.clear();
    // -5 brings the card to exactly 0, which is allowed.
    EXPECT_EQ(auditPoints(db(), context(), "JF2"), CardAuditResult::Audited);
    EXPECT_EQ(card("JF_FenShu"), "0");
    expectNothingSaidInsideTransaction();
}

// The card is checked again at the audit; a card that cannot take the document changes nothing
// and the clerk is told why, never that the audit succeeded.
TEST_P(RechargeAudits, ACardThatCannotTakeTheDocumentChangesNothing)
{
    struct Case
    {
        const char *cardUpdate;
        const char *rechargeSaid, *pointsSaid;
    };
    // A lost card (挂失) gets the same message as a disabled one. Renumbering or deleting the card
    // leaves neither 8001 nor A1 known, and with both functions disabled each document names its
    // own.
    const Case cases[] = {
        {"update ICCardMsg set CardStat='禁用'", "此卡已禁用！", "此卡已禁用！"},
        {"update ICCardMsg set CardStat='挂失'", "此卡已禁用！", "此卡已禁用！"},
        {"update ICCardMsg set YX_Date='2000-01-31'", "此卡已过有效期！", "此卡已过有效期！"},
        {"update ICCardMsg set CardNo='9999', CardNNo='B9'", "无此卡号，请重新输入！", "无此卡号，请重新输入！"},
        {"delete from ICCardMsg", "无此卡号，请重新输入！", "无此卡号，请重新输入！"},
        {"update ICCardMsg set isCZ='禁用', isJF='禁用'", "此卡无储值功能！", "此卡无积分功能！"},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICChuZhi");
        Sql::exec(db(), "delete from ICJiFen");
        // The card is rebuilt in each case because some cases delete or renumber it.
        Sql::exec(db(), "delete from ICCardMsg");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,isCZ,isJF,CZ_JinE,JF_FenShu) "
                        "values('8001','A1','VIP','启用','王五','启用','启用',50,5)");
        recharge("CZ1", "8001", "110", "100");
        points("JF1", "A1", "10");
        Sql::exec(db(), QString::fromUtf8(c.cardUpdate));
        prompt.messages.clear();
        EXPECT_EQ(auditRecharge(db(), context(), "CZ1"), CardAuditResult::Refused) << c.cardUpdate;
        EXPECT_EQ(auditPoints(db(), context(), "JF1"), CardAuditResult::Refused) << c.cardUpdate;
        EXPECT_EQ(prompt.texts(), (QStringList{QString::fromUtf8(c.rechargeSaid), QString::fromUtf8(c.pointsSaid)}))
            << c.cardUpdate;
        EXPECT_EQ(flag("ICChuZhi", "CZ1") + flag("ICJiFen", "JF1"), 0) << c.cardUpdate;
        // Card totals stay at 50 + 5 = 55, or 0 when the case deleted the card.
        EXPECT_EQ(number("select coalesce(sum(CZ_JinE),0) + coalesce(sum(JF_FenShu),0) from ICCardMsg"),
                  Sql::scalar(db(), "select count(*) from ICCardMsg").toInt() ? "55" : "0")
            << c.cardUpdate;
        EXPECT_EQ(number("select count(*) from ShouKuan"), "0") << c.cardUpdate;
    }
    expectNothingSaidInsideTransaction();
}

// Another workstation changes the card between the audit's first check and its claim (a trigger on
// the claim stands in for it): the check inside the transaction stops the audit, and the rollback
// leaves everything as it was.
TEST_P(RechargeAudits, ACardChangedMeanwhileFailsTheAuditWhole)
{
    struct Case
    {
        const char *cardUpdate, *said;
    };
    const Case cases[] = {
        {"update ICCardMsg set CardStat='禁用'", "此卡已禁用！"},
        {"update ICCardMsg set YX_Date='2000-01-31'", "此卡已过有效期！"},
        {"update ICCardMsg set CardNo='9999', CardNNo='B9'", "无此卡号，请重新输入！"},
    };
    // SQLite takes the update in the trigger body; the other engine needs a plpgsql function for
    // the trigger to execute.
    const bool sqlite = database().engine() == SqlDialect::Engine::Sqlite;
    for (const Case &c : cases) {
        for (const char *table : {"ICChuZhi", "ICJiFen"}) {
            const QString update = QString::fromUtf8(c.cardUpdate);
            if (sqlite) {
                // The trigger fires on any update of the document table, so the card changes
                // during the audit's own update of the document.
                Sql::run(db(), QStringLiteral("create trigger meanwhile after update on %1 begin %2; end").arg(QLatin1String(table), update));
            } else {
                Sql::run(db(), QStringLiteral("create function meanwhile() returns trigger language plpgsql as $$ begin %1; "
                                              "return new; end $$").arg(update));
                Sql::run(db(), QStringLiteral("create trigger meanwhile after update on %1 for each row execute function meanwhile()")
                                   .arg(QLatin1String(table)));
            }
            recharge("CZ1", "A1", "110", "100");
            points("JF1", "A1", "10");
            prompt.messages.clear();
            const bool isRecharge = QLatin1String(table) == QLatin1String("ICChuZhi");
            EXPECT_EQ(isRecharge ? auditRecharge(db(), context(), "CZ1") : auditPoints(db(), context(), "JF1"),
                      CardAuditResult::Failed) << c.cardUpdate << ' ' << table;
            EXPECT_EQ(prompt.texts(), (QStringList{QString::fromUtf8(c.said), QStringLiteral("审核失败！")})) << c.cardUpdate;
            // The rollback also undoes the trigger's change, so the card is back to 50 and 5 with
            // number 8001 and state 启用.
            EXPECT_EQ(card("CZ_JinE") + ' ' + card("JF_FenShu"), "50 5") << c.cardUpdate;
            EXPECT_EQ(text("select CardNo || CardStat from ICCardMsg"), QStringLiteral("8001启用")) << c.cardUpdate;
            EXPECT_EQ(flag("ICChuZhi", "CZ1") + flag("ICJiFen", "JF1"), 0) << c.cardUpdate;
            EXPECT_EQ(number("select count(*) from ShouKuan"), "0") << c.cardUpdate;
            // Trigger and function are dropped on each pass so the next table or case can create
            // them again under the same name; the non-SQLite drop must name the table.
            Sql::run(db(), QStringLiteral("drop trigger meanwhile") + (sqlite ? QString() : QStringLiteral(" on %1").arg(QLatin1String(table))));
            if (!sqlite)
                Sql::run(db(), "drop function meanwhile()");
            // Both tables are emptied so CZ1 and JF1 can be inserted again.
            Sql::exec(db(), "delete from ICChuZhi");
            Sql::exec(db(), "delete from ICJiFen");
        }
    }
    expectNothingSaidInsideTransaction();
}

TEST_P(RechargeAudits, DocumentsThatCannotBeAuditedAsTheyStand)
{
    struct Case
    {
        bool isPoints;
        const char *change, *received;
        CardAuditResult result;
        const char *said;
    };
    // A credit of 0 or below and a negative received amount are refused before posting; a points
    // document with NULL or 0 points fails.
    const Case cases[] = {
        {false, "0", "100", CardAuditResult::Refused, "储值金额不能为空或零！请选择！"},
        {false, "-10", "100", CardAuditResult::Refused, "储值金额不能为负数！"},
        {false, "10", "-100", CardAuditResult::Refused, "收款金额不能为负数！"},
        {true, nullptr, nullptr, CardAuditResult::Failed, "审核失败！"}, // saved without points ("不积分")
        {true, "0", nullptr, CardAuditResult::Failed, "审核失败！"},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICChuZhi");
        Sql::exec(db(), "delete from ICJiFen");
        prompt.messages.clear();
        if (c.isPoints) {
            points("D1", "8001", c.change);
            EXPECT_EQ(auditPoints(db(), context(), "D1"), c.result);
        } else {
            recharge("D1", "8001", c.change, c.received);
            EXPECT_EQ(auditRecharge(db(), context(), "D1"), c.result);
        }
        EXPECT_EQ(prompt.texts(), QStringList(QString::fromUtf8(c.said))) << c.said;
        EXPECT_EQ(card("CZ_JinE") + ' ' + card("JF_FenShu"), "50 5");
        EXPECT_EQ(flag(c.isPoints ? "ICJiFen" : "ICChuZhi", "D1"), 0);
    }
    prompt.messages.clear();
    // CZ9 was never stored, and an unknown number is reported as voided.
    EXPECT_EQ(auditRecharge(db(), context(), "CZ9"), CardAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("此单据已被作废！")));
}

// The page hands over what it shows; another workstation may have changed the document since. The
// audit posts only the document as shown: anything else changes nothing and says so.
TEST_P(RechargeAudits, AnAuditPostsTheDocumentOnlyAsShown)
{
    using Shown = CardAudit::Shown;
    struct Case
    {
        const char *what;
        Shown shown;
        CardAuditResult result;
    };
    // Amounts compare by value, so 100.00 and 110.0 match the stored 100 and 110. The card
    // compares as written, so A1 fails even though it names the same card as 8001.
    const Case cases[] = {
        {"as stored", {{"FCardNo", "8001"}, {"FSS_JinE", "100"}, {"FCZ_JinE", "110"}}, CardAuditResult::Audited},
        {"numbers as numbers", {{"FCardNo", "8001"}, {"FSS_JinE", "100.00"}, {"FCZ_JinE", "110.0"}}, CardAuditResult::Audited},
        {"another amount", {{"FCardNo", "8001"}, {"FSS_JinE", "100"}, {"FCZ_JinE", "11"}}, CardAuditResult::Failed},
        {"nothing credited", {{"FCardNo", "8001"}, {"FSS_JinE", "100"}, {"FCZ_JinE", ""}}, CardAuditResult::Failed},
        {"another card", {{"FCardNo", "A1"}, {"FSS_JinE", "100"}, {"FCZ_JinE", "110"}}, CardAuditResult::Failed},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICChuZhi");
        Sql::exec(db(), "delete from ShouKuan");
        Sql::exec(db(), "update ICCardMsg set CZ_JinE=50");
        recharge("CZ1", "8001", "110", "100");
        prompt.messages.clear();
        EXPECT_EQ(auditRecharge(db(), context(), "CZ1", c.shown), c.result) << c.what;
        const bool audited = c.result == CardAuditResult::Audited;
        EXPECT_EQ(prompt.texts(), QStringList(audited ? QStringLiteral("审核成功！") : CardAudit::ChangedElsewhere)) << c.what;
        // An audit credits 50 + 110 = 160 and writes the two ShouKuan rows; a refusal moves
        // nothing.
        EXPECT_EQ(card("CZ_JinE"), audited ? "160" : "50") << c.what;
        EXPECT_EQ(flag("ICChuZhi", "CZ1"), audited ? 1 : 0) << c.what;
        EXPECT_EQ(number("select count(*) from ShouKuan"), audited ? "2" : "0") << c.what;
    }
    // Stored 10 points against a shown 1 fails the same way.
    points("JF1", "8001", "10");
    prompt.messages.clear();
    EXPECT_EQ(auditPoints(db(), context(), "JF1", {{"FCardNo", "8001"}, {"FXF_JinE", "100"}, {"FJiFen", "1"}}),
              CardAuditResult::Failed);
    EXPECT_EQ(prompt.texts(), QStringList(CardAudit::ChangedElsewhere));
    EXPECT_EQ(card("JF_FenShu"), "5");
    expectNothingSaidInsideTransaction();
}

// Under a rule that computes the credit the audit works it out again from the money received: a
// document crediting anything else is not audited.
TEST_P(RechargeAudits, ACreditAgainstItsRuleIsNotAudited)
{
    struct Case
    {
        const char *rule, *factor, *credited, *received;
        CardAuditResult result;
    };
    // Equal value needs credit equal to received, so an empty or 0 received refuses 100. The
    // computed rule needs 100 × 1.1 = 110, and a factor that does not parse refuses even 110.
    // Manual entry accepts any credit, here 150 for 100.
    const Case cases[] = {
        {"等值储值", "", "100", nullptr, CardAuditResult::Refused}, // the amount received emptied
        {"等值储值", "", "100", "0", CardAuditResult::Refused},
        {"等值储值", "", "100", "100", CardAuditResult::Audited},
        {"自动计算", "1.1", "100", "100", CardAuditResult::Refused},
        {"自动计算", "1.1", "110", "100", CardAuditResult::Audited},
        {"自动计算", "x", "110", "100", CardAuditResult::Refused},
        {"手动录入", "", "150", "100", CardAuditResult::Audited},
    };
    for (const Case &c : cases) {
        Sql::exec(db(), "delete from ICChuZhi");
        Sql::exec(db(), "update ICCardMsg set CZ_JinE=50");
        recharge("CZ1", "8001", c.credited, c.received);
        prompt.messages.clear();
        const RechargeSettings rule{QString::fromUtf8(c.rule), QString::fromUtf8(c.factor)};
        EXPECT_EQ(auditRecharge(db(), context(), "CZ1", {}, rule), c.result) << c.rule << ' ' << c.credited;
        const bool audited = c.result == CardAuditResult::Audited;
        EXPECT_EQ(prompt.texts(), QStringList(audited ? QStringLiteral("审核成功！") : QStringLiteral("储值金额与储值规则不符！")))
            << c.rule << ' ' << c.credited;
        // The card gains the credited amount only when the document is audited.
        EXPECT_EQ(*Decimal::parse(card("CZ_JinE")), Decimal(50) + (audited ? *Decimal::parse(QString::fromUtf8(c.credited)) : Decimal()))
            << c.rule << ' ' << c.credited;
    }
}

TEST_P(RechargeAudits, VoidRemovesAnOpenDocumentsRowOnly)
{
    struct Kind
    {
        CardLinesDocument kind;
        const char *table;
    };
    for (const Kind &k : {Kind{CardLinesDocument::Recharge, "ICChuZhi"}, Kind{CardLinesDocument::Points, "ICJiFen"}}) {
        // D1 and D2 are open and D3 is audited. Voiding D1 asks for confirmation and deletes its
        // row (3 rows to 2); D3 is refused and stays.
        Sql::exec(db(), QStringLiteral("insert into %1(DH,FCardNo,isFlag) values('D1','8001',0),('D2','8001',0),('D3','8001',1)")
                            .arg(QLatin1String(k.table)));
        const auto rows = [&] { return text(QStringLiteral("select count(*) from %1").arg(QLatin1String(k.table))); };
        prompt.messages.clear();
        EXPECT_TRUE(voidCardDocument(db(), k.kind, "D1")) << k.table;
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("确认作废本单据吗？")));
        EXPECT_EQ(rows(), "2");
        prompt.messages.clear();
        EXPECT_FALSE(voidCardDocument(db(), k.kind, "D3")) << k.table;
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("本单据已审核，不能作废！")));
        EXPECT_EQ(rows(), "2");
    }
    // Voiding never touches the card's stored value or points.
    EXPECT_EQ(card("CZ_JinE") + ' ' + card("JF_FenShu"), "50 5");
    expectNothingSaidInsideTransaction();
}

// A saved document audited or voided on another workstation meanwhile is not written over.
TEST_P(RechargeAudits, ADocumentClosedElsewhereIsNotSavedAgain)
{
    struct Case
    {
        const char *elsewhere, *said;
    };
    const Case cases[] = {
        {"update %1 set isFlag=1", "此单据已经审核！"},
        {"delete from %1", "此单据已被作废！"},
    };
    for (const Case &c : cases) {
        // Both tables hold a D1, so each DataSet opens on a row of its own table.
        for (const auto &[set, table] : {std::pair<DataSet *, const char *>{&data->ICChuZhi_M(), "ICChuZhi"},
                                         std::pair<DataSet *, const char *>{&data->ICJiFen_M(), "ICJiFen"}}) {
            Sql::exec(db(), "delete from ICChuZhi");
            Sql::exec(db(), "delete from ICJiFen");
            recharge("D1", "8001", "110", "100");
            points("D1", "8001", "10");
            // The DataSet is reopened on D1 and left in edit with a memo before the other
            // connection acts, so post() meets a row changed since it was read.
            set->close();
            set->setSql(QStringLiteral("select * from %1 where DH='D1'").arg(QLatin1String(table)));
            set->open();
            set->edit();
            set->setValue("FMemo", "改");
            Sql::exec(db(), QString::fromUtf8(c.elsewhere).arg(QLatin1String(table)));
            prompt.messages.clear();
            EXPECT_FALSE(post(*set)) << table;
            EXPECT_EQ(prompt.texts(), QStringList(QString::fromUtf8(c.said))) << table;
            // The memo was not written to that table.
            EXPECT_EQ(text(QStringLiteral("select count(*) from %1 where FMemo is not null").arg(QLatin1String(table))), "0");
            // cancel() drops the pending edit so the DataSet can be closed and reused in the next
            // pass.
            set->cancel();
        }
    }
}

INSTANTIATE_DB_TEST_SUITE(RechargeAudits);

} // namespace
