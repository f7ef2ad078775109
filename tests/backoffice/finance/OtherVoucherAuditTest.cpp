// The split of other income and expenses into cash and on account, and their audit: the ledger
// rows and the audited mark in one transaction, posted once, rolled back whole on a failure.

#include "OtherVoucherFixture.h"

#include "backoffice/finance/OtherVoucherAudit.h"
#include "backoffice/finance/OtherVoucherSplit.h"
#include "tests/support/Workstations.h"

#include <atomic>

namespace {

using OtherVoucherSplit::onAccountText;

struct SplitCase
{
    const char *amount, *cash, *onAccount;
    const char *refusal; // empty: the split holds
};

// Exact decimals: what a float comparison gets wrong holds here, and every box must be a number.
TEST(OtherVoucherSplitTest, TheSplitIsCheckedInExactDecimals)
{
    const QString mismatch = QStringLiteral("现金结算与挂账金额之和与收入金额不符！");
    const SplitCase cases[] = {
        {"100.3", "60.1", "40.2", ""},
        {"0.3", "0.1", "0.2", ""},
        {"1.15", "0.15", "1", ""},
        {"500", "200", "300", ""},
        {"0", "", "", ""},
        {"", "", "", ""},
        {"80", "80", "", ""},
        {"-50", "-20", "-30", ""},
        {"100", "60", "30", "现金结算与挂账金额之和与收入金额不符！"},
        {"0.3", "0.1", "0.1999", "现金结算与挂账金额之和与收入金额不符！"},
        {"9000000000000", "-9000000000000", "0", "收入金额必须为数字！"},
        {"abc", "1", "1", "收入金额必须为数字！"},
        {"1", "1e308", "0", "现金结算必须为数字！"},
        {"1", "1", "NaN", "挂账金额必须为数字！"},
        {"1,000", "1000", "0", "收入金额必须为数字！"},
        {"-50", "-50", "", ""},
        {"0", "-100", "100", "现金结算不能超出收入金额！"},
        {"0", "100", "-100", "现金结算不能超出收入金额！"},
        {"100", "150", "-50", "现金结算不能超出收入金额！"},
        {"-50", "-60", "10", "现金结算不能超出收入金额！"},
        {"100", "-20", "120", "现金结算与收入金额的正负不符！"},
        {"-50", "20", "-70", "现金结算与收入金额的正负不符！"},
    };
    for (const SplitCase &c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " = " + c.cash + " + " + c.onAccount);
        const OtherVoucherSplit::Reading reading
            = OtherVoucherSplit::read(OtherVoucherKind::Income, QString::fromUtf8(c.amount), QString::fromUtf8(c.cash),
                                      QString::fromUtf8(c.onAccount));
        EXPECT_EQ(reading.refusal, QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(OtherVoucherSplit::read(OtherVoucherKind::Expense, "100", "60", "30").refusal,
              QStringLiteral("现金结算与挂账金额之和与支出金额不符！"));
    EXPECT_EQ(OtherVoucherSplit::read(OtherVoucherKind::Expense, "x", "0", "0").refusal, QStringLiteral("支出金额必须为数字！"));
    EXPECT_EQ(OtherVoucherSplit::read(OtherVoucherKind::Expense, "10", "-1", "11").refusal,
              QStringLiteral("现金结算与支出金额的正负不符！"));
}

// Leaving the cash box puts amount - cash on account, exactly; nothing while a box is no number.
TEST(OtherVoucherSplitTest, TheRestGoesOnAccountExactly)
{
    const std::tuple<const char *, const char *, std::optional<QString>> cases[] = {
        {"500", "200", QStringLiteral("300")}, {"100.3", "60.1", QStringLiteral("40.2")},
        {"0.3", "0.1", QStringLiteral("0.2")}, {"1.15", "0.15", QStringLiteral("1")},
        {"", "", QStringLiteral("0")},         {"100", "", QStringLiteral("100")},
        {"abc", "1", std::nullopt},            {"1", "1e308", std::nullopt},
        {"-50", "-20", QStringLiteral("-30")},
        // Cash that is no part of the amount leaves nothing on account to be audited.
        {"0", "-100", std::nullopt},           {"100", "150", std::nullopt},
        {"100", "-20", std::nullopt},
    };
    for (const auto &[amount, cash, rest] : cases)
        EXPECT_EQ(onAccountText(QString::fromUtf8(amount), QString::fromUtf8(cash)), rest) << amount << " - " << cash;
}

class OtherVoucherAuditTest : public OtherVoucherTest
{
};

// Each kind writes its two ledger rows under its number, whether audited right after 新 单 or
// saved first; the part on account stays on the partner.
TEST_P(OtherVoucherAuditTest, EachKindPostsItsLedgerRowsUnderItsNumber)
{
    struct Case
    {
        OtherVoucherKind kind;
        bool savedFirst;
        const char *amount, *cash, *onAccount;
        const char *table, *partnerColumn, *partner, *group, *source, *prefix;
    };
    const Case cases[] = {
        {OtherVoucherKind::Income, false, "500", "200", "300", "ShouKuan", "FClientNO", "K1", "应收", "收", "QS"},
        {OtherVoucherKind::Income, true, "100.3", "60.1", "40.2", "ShouKuan", "FClientNO", "K1", "应收", "收", "QS"},
        {OtherVoucherKind::Expense, false, "80", "80", "", "FuKuan", "FProviderNO", "", "应付", "支", "QZ"},
        {OtherVoucherKind::Expense, true, "0.3", "0.1", "0.2", "FuKuan", "FProviderNO", "", "应付", "支", "QZ"},
    };
    for (const Case &c : cases) {
        const OtherVoucherKindInfo &info = otherVoucherKind(c.kind);
        SCOPED_TRACE(info.name.toStdString() + (c.savedFirst ? " saved first" : " new"));
        prompt.messages.clear();
        DataSet &set = enter(c.kind);
        if (c.savedFirst) {
            ASSERT_TRUE(data->save(c.kind));
        }
        ASSERT_EQ(OtherVoucherAudit::audit(*data, c.kind, {c.amount, c.cash, c.onAccount}), VoucherAuditResult::Audited);
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
        const QString number = set.text("DH");
        EXPECT_TRUE(number.startsWith(QString::fromLatin1(c.prefix) + "-101-201008")) << number.toStdString();
        EXPECT_EQ(read(QStringLiteral("select isFlag from %1 where DH=?").arg(info.table), {number}), "1");
        EXPECT_EQ(read(QStringLiteral("select GZ_JE from %1 where DH=?").arg(info.table), {number}),
                  QString::fromUtf8(*c.onAccount ? c.onAccount : "0"));
        const QString rows = QStringLiteral(" from %1 where FDH=?").arg(QString::fromLatin1(c.table));
        EXPECT_EQ(read("select count(*)" + rows, {number}), "2");
        const QString row = rows + QStringLiteral(" and FGroup=?");
        EXPECT_EQ(read("select FJE" + row, {number, QString::fromUtf8(c.group)}), QString::fromUtf8(c.amount));
        EXPECT_EQ(read("select FJE" + row, {number, QStringLiteral("现金")}), (-*Decimal::parse(QString::fromUtf8(c.cash))).toString());
        EXPECT_EQ(read("select count(*)" + rows + " and FDanZi=? and isFlag=1 and QiJian='201008' and FMemo='八月' and FCZY='张三'",
                       {number, QString::fromUtf8(c.source)}),
                  "2");
        EXPECT_EQ(read(QStringLiteral("select max(coalesce(%1,''))").arg(QString::fromLatin1(c.partnerColumn)) + rows, {number}),
                  QString::fromLatin1(c.partner));
        EXPECT_TRUE(saidOutsideTransactions());
    }
    // 500 with 200 cash leaves 300 on the client.
    EXPECT_EQ(read("select sum(FJE) from ShouKuan where FClientNO='K1' and FDH like 'QS-101-20100800001'"), "300");
}

// A split that does not add up, or a box that is no number, is refused before anything is written.
TEST_P(OtherVoucherAuditTest, ARefusedSplitWritesNothing)
{
    const std::pair<OtherVoucherAudit::Split, const char *> cases[] = {
        {{"100", "60", "30"}, "现金结算与挂账金额之和与收入金额不符！"},
        {{"100", "abc", "0"}, "现金结算必须为数字！"},
        // Nothing received, cash paid out: the client would owe what was never lent.
        {{"0", "-100", "100"}, "现金结算不能超出收入金额！"},
        {{"100", "-20", "120"}, "现金结算与收入金额的正负不符！"},
    };
    for (const auto &[split, refusal] : cases) {
        prompt.messages.clear();
        DataSet &set = enter(OtherVoucherKind::Income);
        EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Income, split), VoucherAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(refusal)});
        EXPECT_EQ(set.state(), DataSet::State::Insert);
        set.cancel();
    }
    EXPECT_EQ(read("select count(*) from QTShouRu"), "0");
    EXPECT_EQ(read("select count(*) from ShouKuan"), "0");
}

// Audited is final: a second audit is refused, and so is one of a voucher audited elsewhere
// meanwhile, without a second pair of ledger rows.
TEST_P(OtherVoucherAuditTest, AVoucherIsPostedOnceOnly)
{
    DataSet &set = enter(OtherVoucherKind::Expense);
    ASSERT_TRUE(data->save(OtherVoucherKind::Expense));
    ASSERT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Expense, {"10", "10", ""}), VoucherAuditResult::Audited);
    prompt.messages.clear();
    EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Expense, {"10", "10", ""}), VoucherAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"单据已经审核！"});

    enter(OtherVoucherKind::Expense);
    ASSERT_TRUE(data->save(OtherVoucherKind::Expense));
    const QString number = set.text("DH");
    QSqlDatabase second = database().openAnother("second-workstation");
    Sql::exec(second, "update QTZhiChu set isFlag=1 where DH=?", {number});
    prompt.messages.clear();
    EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Expense, {"20", "5", "15"}), VoucherAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"单据已经审核！"});
    EXPECT_EQ(read("select count(*) from FuKuan where FDH=?", {number}), "0");
    EXPECT_EQ(read("select count(*) from FuKuan"), "2");
    EXPECT_TRUE(saidOutsideTransactions());
}

// A voucher another workstation voided while it was shown here is gone: the audit says so and
// posts nothing.
TEST_P(OtherVoucherAuditTest, AVoucherVoidedElsewhereIsSaidToBeGone)
{
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        DataSet &set = enter(info.kind);
        ASSERT_TRUE(data->save(info.kind));
        const QString number = set.text("DH");
        QSqlDatabase second = database().openAnother("second-workstation");
        ASSERT_EQ(Sql::execAffected(second, QStringLiteral("delete from %1 where DH=?").arg(info.table), {number}), 1);
        second = QSqlDatabase();
        prompt.messages.clear();
        EXPECT_EQ(OtherVoucherAudit::audit(*data, info.kind, {"20", "5", "15"}), VoucherAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已不存在！"});
        EXPECT_EQ(read("select count(*) from ShouKuan where FDH=?", {number}), "0");
        EXPECT_EQ(read("select count(*) from FuKuan where FDH=?", {number}), "0");
        EXPECT_FALSE(set.isEditing());
        EXPECT_TRUE(saidOutsideTransactions());
    }
}

// A voucher another workstation changed after it was read here is neither audited nor saved with
// this page's edits mixed into it: each is refused with words, nothing is posted, and the voucher
// is read again as stored.
TEST_P(OtherVoucherAuditTest, AVoucherChangedElsewhereIsNeitherAuditedNorSavedOver)
{
    QSqlDatabase second = database().openAnother("second-workstation");
    for (const OtherVoucherKindInfo &info : otherVoucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        DataSet &set = enter(info.kind);
        ASSERT_TRUE(data->save(info.kind));
        const QString number = set.text("DH");
        const QString change = QStringLiteral("update %1 set FJE=?, XJ_JE=? where DH=?").arg(info.table);

        Sql::exec(second, change, {"77", "77", number});
        prompt.messages.clear();
        EXPECT_EQ(OtherVoucherAudit::audit(*data, info.kind, {"20", "5", "15"}), VoucherAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已被其他工作站修改，已重新读取！"});
        EXPECT_EQ(read(QStringLiteral("select isFlag from %1 where DH=?").arg(info.table), {number}), "0");
        EXPECT_EQ(read("select count(*) from ShouKuan where FDH=?", {number}), "0");
        EXPECT_EQ(read("select count(*) from FuKuan where FDH=?", {number}), "0");
        EXPECT_FALSE(set.isEditing());
        EXPECT_EQ(set.decimal("FJE"), Decimal(77));

        set.setValue("FMemo", QStringLiteral("九月"));
        Sql::exec(second, change, {"88", "88", number});
        prompt.messages.clear();
        EXPECT_FALSE(data->save(info.kind));
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已被其他工作站修改，已重新读取！"});
        EXPECT_EQ(read(QStringLiteral("select FMemo from %1 where DH=?").arg(info.table), {number}), "八月");
        EXPECT_FALSE(set.isEditing());
        EXPECT_EQ(set.decimal("FJE"), Decimal(88));
        EXPECT_TRUE(saidOutsideTransactions());

        // Read again, it is audited as it now stands.
        prompt.messages.clear();
        EXPECT_EQ(OtherVoucherAudit::audit(*data, info.kind, {"88", "88", ""}), VoucherAuditResult::Audited);
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    }
}

// An income whose part on account would take the statement's sums beyond the range of exact
// amounts is refused, however small it is; the part settled in cash leaves the balance as it was.
// K1 stands at 9,199,999,999,908 from 92 sales of 99,999,999,999; 23,372,036,946.7758 more fit.
TEST_P(OtherVoucherAuditTest, AnIncomeTheStatementCouldNotAddUpIsRefused)
{
    for (int i = 0; i < 92; ++i)
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-01','应收','销','XS-BIG','K1',99999999999,'张三',1)");
    const struct
    {
        OtherVoucherAudit::Split split;
        VoucherAuditResult result;
    } cases[] = {
        {{"30000000000", "0", "30000000000"}, VoucherAuditResult::Refused},
        {{"30000000000", "30000000000", ""}, VoucherAuditResult::Audited},
        {{"23372036946", "0", "23372036946"}, VoucherAuditResult::Audited},
        {{"1", "0", "1"}, VoucherAuditResult::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.split.amount.toStdString() + " cash " + c.split.cash.toStdString());
        DataSet &set = enter(OtherVoucherKind::Income);
        const QString before = read("select count(*) from ShouKuan");
        const QString audited = read("select count(*) from QTShouRu where isFlag=1");
        prompt.messages.clear();
        EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Income, c.split), c.result);
        if (c.result == VoucherAuditResult::Audited) {
            EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
            continue;
        }
        EXPECT_EQ(prompt.texts(), QStringList{"应收应付金额合计超出范围！"});
        EXPECT_EQ(read("select count(*) from ShouKuan"), before);
        EXPECT_EQ(read("select count(*) from QTShouRu where isFlag=1"), audited);
        EXPECT_TRUE(set.isEditing());
        EXPECT_FALSE(set.flag("isFlag"));
        EXPECT_EQ(set.text("DH"), "");
        EXPECT_TRUE(saidOutsideTransactions());
        set.cancel();
    }
}

// Two workstations auditing the same saved voucher at once: one posts it, the other is refused.
TEST_P(OtherVoucherAuditTest, TwoWorkstationsAuditingAtOncePostOnce)
{
    for (int round = 0; round < 4; ++round) {
        DataSet &set = enter(OtherVoucherKind::Income);
        ASSERT_TRUE(data->save(OtherVoucherKind::Income));
        const QString number = set.text("DH");
        std::atomic<int> audited = 0;
        const QStringList failures = runWorkstationsAtOnce(database(), 2, [&](int, QSqlDatabase connection) {
            const std::unique_ptr<OtherVoucherData> station = makeData(connection);
            station->openNumber(OtherVoucherKind::Income, number);
            if (OtherVoucherAudit::audit(*station, OtherVoucherKind::Income, {"500", "200", "300"}) == VoucherAuditResult::Audited)
                ++audited;
        });
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        EXPECT_EQ(audited, 1);
        EXPECT_EQ(read("select count(*) from ShouKuan where FDH=?", {number}), "2");
        EXPECT_EQ(read("select sum(FJE) from ShouKuan where FDH=?", {number}), "300");
    }
    EXPECT_TRUE(saidOutsideTransactions());
}

// A ledger write that fails takes the claim and the number back: the voucher stays unaudited and
// editable, no ledger row is left, and the failure is said once the transaction is over. Put
// right, the same voucher is audited and posted once.
TEST_P(OtherVoucherAuditTest, AFailedLedgerWriteLeavesTheVoucherUnaudited)
{
    for (const bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst ? "saved first" : "new");
        Sql::exec(db(), "delete from QTShouRu");
        breakInserts(QStringLiteral("ShouKuan"));
        prompt.messages.clear();
        DataSet &set = enter(OtherVoucherKind::Income);
        if (savedFirst) {
            ASSERT_TRUE(data->save(OtherVoucherKind::Income));
        }
        const QString numberBefore = set.text("DH");
        EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Income, {"500", "200", "300"}), VoucherAuditResult::Failed);
        ASSERT_FALSE(prompt.messages.isEmpty());
        EXPECT_EQ(prompt.messages.last().text, "审核失败！");
        EXPECT_TRUE(saidOutsideTransactions());
        EXPECT_TRUE(set.isEditing());
        EXPECT_FALSE(set.flag("isFlag"));
        EXPECT_EQ(set.text("DH"), numberBefore);
        EXPECT_EQ(read("select count(*) from ShouKuan"), "0");
        EXPECT_EQ(read("select count(*) from QTShouRu where isFlag=1"), "0");
        EXPECT_EQ(read("select count(*) from QTShouRu"), savedFirst ? "1" : "0");

        Sql::run(db(), database().engine() == SqlDialect::Engine::Sqlite ? "drop trigger break_insert"
                                                                          : "drop trigger break_insert on ShouKuan");
        if (database().engine() == SqlDialect::Engine::Postgres)
            Sql::run(db(), "drop function break_insert()");
        prompt.messages.clear();
        EXPECT_EQ(OtherVoucherAudit::audit(*data, OtherVoucherKind::Income, {"500", "200", "300"}), VoucherAuditResult::Audited);
        EXPECT_EQ(read("select count(*) from ShouKuan where FDH=?", {set.text("DH")}), "2");
        Sql::exec(db(), "delete from ShouKuan");
    }
}

INSTANTIATE_DB_TEST_SUITE(OtherVoucherAuditTest);

} // namespace
