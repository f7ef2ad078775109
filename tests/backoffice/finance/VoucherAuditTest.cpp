// Auditing the four ledger vouchers: the row each leaves in its ledger, the partner's balance, the
// numbers, and the refusals that leave a voucher editable.

#include "VoucherFixture.h"

#include "backoffice/finance/VoucherAudit.h"
#include "common/db/DbError.h"


namespace {

class VoucherAuditTest : public VoucherTest
{
};

struct AuditCase
{
    VoucherKind kind;
    const char *partner;
    const char *group;   // FGroup stored
    const char *amount;  // FJE stored
    const char *balance; // the partner's balance afterwards (the cases run one after the other)
};

TEST_P(VoucherAuditTest, EachKindLeavesOneAuditedLedgerRowAndMovesThePartnersBalance)
{
    const AuditCase cases[] = {
        {VoucherKind::Receivable, "K1", "应收", "100", "350"},
        {VoucherKind::Receipt, "K1", "现金", "-100", "250"},
        {VoucherKind::Payable, "P1", "应付", "100", "180"},
        {VoucherKind::Payment, "P1", "现金", "-100", "80"},
    };
    for (const AuditCase &c : cases) {
        const VoucherKindInfo &info = voucherKind(c.kind);
        SCOPED_TRACE(info.name.toStdString());
        prompt.messages.clear();
        DataSet &set = enter(c.kind, c.partner);
        // Receipts and payments carry the amount typed on their page, shown positive.
        ASSERT_EQ(VoucherAudit::audit(set, c.kind, info.settles ? QStringLiteral("100") : QString()),
                  VoucherAuditResult::Audited);
        EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
        EXPECT_TRUE(saidOutsideTransactions());
        const QString row = QStringLiteral(" from %1 where FDH=?").arg(info.table);
        const QString dh = set.text("FDH");
        EXPECT_TRUE(dh.startsWith(info.prefix + "-101-201008")) << dh.toStdString();
        EXPECT_EQ(read("select count(*)" + row, {dh}), "1");
        EXPECT_EQ(read("select FGroup" + row, {dh}), QString::fromUtf8(c.group));
        EXPECT_EQ(read("select FJE" + row, {dh}), QString::fromUtf8(c.amount));
        EXPECT_EQ(read("select isFlag" + row, {dh}), "1");
        EXPECT_EQ(read("select " + info.partnerColumn + row, {dh}), QString::fromUtf8(c.partner));
        EXPECT_EQ(read("select QiJian" + row, {dh}), "201008");
        EXPECT_EQ(read("select FCZY" + row, {dh}), "张三");
        EXPECT_EQ(read("select FMemo" + row, {dh}), "八月");
        EXPECT_EQ(read("select coalesce(FDanZi,'')" + row, {dh}), "");
        EXPECT_EQ(read(QStringLiteral("select sum(FJE) from %1 where %2=?").arg(info.table, info.partnerColumn),
                         {QString::fromUtf8(c.partner)}),
                  QString::fromUtf8(c.balance));
        EXPECT_TRUE(set.flag("isFlag"));
        EXPECT_FALSE(set.isEditing());
    }
}

// Amounts are exact: a cent survives the negation and the round trip through either engine.
TEST_P(VoucherAuditTest, AReceiptStoresExactlyMinusTheTypedAmount)
{
    const std::pair<const char *, const char *> cases[] = {{"0.01", "-0.01"}, {"1234.56", "-1234.56"}, {"", "0"}};
    for (const auto &[typed, stored] : cases) {
        DataSet &set = enter(VoucherKind::Receipt, "K1");
        ASSERT_EQ(VoucherAudit::audit(set, VoucherKind::Receipt, QString::fromUtf8(typed)), VoucherAuditResult::Audited) << typed;
        EXPECT_EQ(read("select FJE from ShouKuan where FDH=?", {set.text("FDH")}), QString::fromUtf8(stored)) << typed;
        EXPECT_EQ(set.decimal("FJE"), -Decimal::parse(QString::fromUtf8(typed)).value_or(Decimal())) << typed;
    }
}

// The two kinds of one ledger share its prefix and counter; the other ledger counts on its own.
TEST_P(VoucherAuditTest, VouchersOfOneLedgerShareItsCounter)
{
    const std::pair<VoucherKind, const char *> cases[] = {
        {VoucherKind::Receivable, "YS-101-20100800001"}, {VoucherKind::Receipt, "YS-101-20100800002"},
        {VoucherKind::Payment, "YF-101-20100800001"},    {VoucherKind::Payable, "YF-101-20100800002"},
        {VoucherKind::Receipt, "YS-101-20100800003"},
    };
    for (const auto &[kind, expected] : cases) {
        const VoucherKindInfo &info = voucherKind(kind);
        DataSet &set = enter(kind, info.clients ? "K1" : "P1");
        ASSERT_EQ(VoucherAudit::audit(set, kind, "5"), VoucherAuditResult::Audited);
        EXPECT_EQ(set.text("FDH"), QString::fromUtf8(expected)) << info.name.toStdString();
    }
}

// A payable is always saved as one, whatever FGroup it was given.
TEST_P(VoucherAuditTest, APayableIsSavedAsPayableWhateverItsGroup)
{
    DataSet &set = enter(VoucherKind::Payable, "P1");
    set.setValue("FGroup", QStringLiteral("现金"));
    ASSERT_EQ(VoucherAudit::audit(set, VoucherKind::Payable), VoucherAuditResult::Audited);
    EXPECT_EQ(read("select FGroup from FuKuan where FDH=?", {set.text("FDH")}), "应付");
}

// The partner is checked before anything is marked or numbered: a refused voucher is written
// nowhere, keeps what was typed and can be audited once its partner is put right.
TEST_P(VoucherAuditTest, AVoucherWithoutAKnownPartnerIsRefusedAndStaysEditable)
{
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','旧客户','JK','客户')");
    struct Case
    {
        VoucherKind kind;
        const char *partner;
        const char *message;
        const char *good;
    };
    const Case cases[] = {
        {VoucherKind::Receivable, "", "客户不能为空！请选择！", "K1"},
        {VoucherKind::Receipt, "  ", "客户不能为空！请选择！", "K1"},
        {VoucherKind::Receivable, "K9", "客户不存在！请重新选择！", "K1"},
        {VoucherKind::Receipt, "K2", "客户不存在！请重新选择！", "K1"}, // deleted after it was chosen
        {VoucherKind::Receivable, "P1", "客户不存在！请重新选择！", "K1"}, // a provider is no client
        {VoucherKind::Payable, "", "供应商不能为空！请选择！", "P1"},
        {VoucherKind::Payment, "X1", "供应商不存在！请重新选择！", "P1"},
    };
    for (const Case &c : cases) {
        const VoucherKindInfo &info = voucherKind(c.kind);
        SCOPED_TRACE(info.name.toStdString() + " " + c.partner);
        DataSet &set = enter(c.kind, QString::fromUtf8(c.partner), "60");
        Sql::exec(db(), "delete from ClientMsg where FNo='K2'");
        prompt.messages.clear();
        const QString before = read(QStringLiteral("select count(*) from %1").arg(info.table));
        EXPECT_EQ(VoucherAudit::audit(set, c.kind, "60"), VoucherAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(read(QStringLiteral("select count(*) from %1").arg(info.table)), before);
        EXPECT_EQ(set.state(), DataSet::State::Insert);
        EXPECT_FALSE(set.flag("isFlag"));
        EXPECT_EQ(set.text("FDH"), "");
        EXPECT_EQ(set.text("FMemo"), "八月");

        set.setValue(info.partnerColumn, QString::fromUtf8(c.good));
        EXPECT_EQ(VoucherAudit::audit(set, c.kind, "60"), VoucherAuditResult::Audited);
        EXPECT_TRUE(saidOutsideTransactions());
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('K2','旧客户','JK','客户')");
    }
}

// Audited is final: the same voucher is not audited twice, neither here nor after another
// workstation got there first, and what was typed meanwhile is not written over its audit.
TEST_P(VoucherAuditTest, AVoucherIsAuditedOnceOnly)
{
    DataSet &set = enter(VoucherKind::Receivable, "K1");
    ASSERT_EQ(VoucherAudit::audit(set, VoucherKind::Receivable), VoucherAuditResult::Audited);
    prompt.messages.clear();
    EXPECT_EQ(VoucherAudit::audit(set, VoucherKind::Receivable), VoucherAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"单据已经审核！"});

    // A voucher saved open, audited by another workstation while it was shown here.
    DataSet &other = enter(VoucherKind::Receivable, "K1", "40");
    {
        TransactionGuard tx(db());
        ASSERT_TRUE(other.post());
        tx.commit();
    }
    const QString dh = other.text("FDH");
    QSqlDatabase second = database().openAnother("second-workstation");
    Sql::exec(second, "update ShouKuan set isFlag=1 where FDH=?", {dh});
    other.setValue("FJE", QStringLiteral("999"));
    prompt.messages.clear();
    EXPECT_EQ(VoucherAudit::audit(other, VoucherKind::Receivable), VoucherAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"单据已经审核！"});
    EXPECT_EQ(read("select FJE from ShouKuan where FDH=?", {dh}), "40");
    EXPECT_TRUE(other.flag("isFlag")); // the list shows it audited now
    EXPECT_TRUE(saidOutsideTransactions());
}

// A voucher another workstation voided while it was shown here is gone: the audit says so, in
// the words the document pages use, and writes nothing.
TEST_P(VoucherAuditTest, AVoucherVoidedElsewhereIsSaidToBeGone)
{
    for (const VoucherKindInfo &info : voucherKinds()) {
        SCOPED_TRACE(info.name.toStdString());
        DataSet &set = enter(info.kind, info.clients ? "K1" : "P1", "40");
        {
            TransactionGuard tx(db());
            ASSERT_TRUE(set.post());
            tx.commit();
        }
        const QString number = set.text("FDH");
        QSqlDatabase second = database().openAnother("second-workstation");
        ASSERT_EQ(Sql::execAffected(second, QStringLiteral("delete from %1 where FDH=?").arg(info.table), {number}), 1);
        second = QSqlDatabase();
        prompt.messages.clear();
        EXPECT_EQ(VoucherAudit::audit(set, info.kind, "40"), VoucherAuditResult::Refused);
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已不存在！"});
        EXPECT_EQ(read(QStringLiteral("select count(*) from %1 where FDH=?").arg(info.table), {number}), "0");
        EXPECT_FALSE(set.isEditing());
        EXPECT_NE(set.text("FDH"), number);
        EXPECT_TRUE(saidOutsideTransactions());
    }
}

// The statement sums every unit's rows of both ledgers, and then the units: an audit that would
// take those sums beyond the range of exact amounts is refused, however small each amount is.
// K1 stands at 9,199,999,999,908 from 92 sales of 99,999,999,999, P1 at 80: the sums may grow by
// 23,372,036,866.7758 more.
TEST_P(VoucherAuditTest, AnAuditTheStatementCouldNotAddUpIsRefused)
{
    for (int i = 0; i < 92; ++i)
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-01','应收','销','XS-BIG','K1',99999999999,'张三',1)");
    Sql::exec(db(), "delete from ShouKuan where FDH='XS-101-20100800001'");
    const struct
    {
        VoucherKind kind;
        const char *partner, *amount;
        VoucherAuditResult result;
    } cases[] = {
        {VoucherKind::Receivable, "K1", "30000000000", VoucherAuditResult::Refused},
        // On another unit, of either sign: P1 would owe 23,372,037,020.
        {VoucherKind::Payment, "P1", "23372037100", VoucherAuditResult::Refused},
        {VoucherKind::Receivable, "K1", "20000000000", VoucherAuditResult::Audited},
        {VoucherKind::Payable, "P1", "3372036866", VoucherAuditResult::Audited}, // 0.7758 left
        {VoucherKind::Receipt, "K1", "1", VoucherAuditResult::Audited},          // brings K1 down, and the sums
        {VoucherKind::Payable, "P1", "2", VoucherAuditResult::Refused},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.partner) + " " + c.amount);
        const VoucherKindInfo &info = voucherKind(c.kind);
        DataSet &set = enter(c.kind, QString::fromUtf8(c.partner), QString::fromUtf8(c.amount));
        const QString before = read(QStringLiteral("select count(*) from %1").arg(info.table));
        prompt.messages.clear();
        EXPECT_EQ(VoucherAudit::audit(set, c.kind, QString::fromUtf8(c.amount)), c.result);
        if (c.result == VoucherAuditResult::Audited) {
            EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
            continue;
        }
        EXPECT_EQ(prompt.texts(), QStringList{"应收应付金额合计超出范围！"});
        EXPECT_EQ(read(QStringLiteral("select count(*) from %1").arg(info.table)), before);
        EXPECT_TRUE(set.isEditing());
        EXPECT_FALSE(set.flag("isFlag"));
        EXPECT_TRUE(saidOutsideTransactions());
        set.cancel();
    }
}

// An amount that is no number in range stops the audit before anything is written or marked,
// whether it was typed (receipts and payments) or stands in the row (the other kinds), and the
// voucher stays as it was for the clerk to put right.
TEST_P(VoucherAuditTest, AnAmountThatIsNoNumberIsRefusedBeforeAnythingIsWritten)
{
    const char *refused[] = {"1,000", "12元", "abc", "NaN", "nan", "inf", "1e308", "-1e308", "１２", "-", ".",
                             "99999999999999999999"};
    for (const VoucherKindInfo &info : voucherKinds()) {
        for (const char *text : refused) {
            SCOPED_TRACE(info.name.toStdString() + " " + text);
            DataSet &set = enter(info.kind, info.clients ? "K1" : "P1", QString::fromUtf8(text));
            prompt.messages.clear();
            const QString before = read(QStringLiteral("select count(*) from %1").arg(info.table));
            EXPECT_EQ(VoucherAudit::audit(set, info.kind, QString::fromUtf8(text)), VoucherAuditResult::Refused);
            EXPECT_EQ(prompt.texts(), QStringList{info.amountLabel.chopped(1) + QStringLiteral("必须为数字！")});
            EXPECT_EQ(read(QStringLiteral("select count(*) from %1").arg(info.table)), before);
            EXPECT_EQ(set.state(), DataSet::State::Insert);
            EXPECT_FALSE(set.flag("isFlag"));
            EXPECT_EQ(set.text("FDH"), "");
            set.cancel();
        }
    }
}

// A voucher saved with NaN (as the page once let through) is not audited into a balance that
// never reads as a number again.
// PostgreSQL's numeric takes NaN; the embedded database refuses any text in a number column.
TEST_P(VoucherAuditTest, AStoredAmountThatIsNoNumberIsNotAudited)
{
    const char *insert = "insert into ShouKuan(QiJian,FDate,FGroup,FDH,FClientNO,FJE,FCZY,isFlag) "
                         "values('201008','2010-08-02','应收','YS-101-20100800001','K1','NaN','张三',0)";
    if (GetParam() == SqlDialect::Engine::Sqlite) {
        EXPECT_THROW(Sql::exec(db(), insert), DbError);
        return;
    }
    Sql::exec(db(), insert);
    data->openPeriod(VoucherKind::Receivable);
    DataSet &set = data->vouchers(VoucherKind::Receivable);
    ASSERT_EQ(set.text("FDH"), "YS-101-20100800001");
    EXPECT_EQ(VoucherAudit::audit(set, VoucherKind::Receivable), VoucherAuditResult::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"应收金额必须为数字！"});
    EXPECT_EQ(read("select isFlag from ShouKuan where FDH='YS-101-20100800001'"), "0");
}

// Amounts are kept at the ledger's four decimals, rounded once from what was typed.
TEST_P(VoucherAuditTest, AnAmountIsRoundedOnceToFourDecimals)
{
    const std::pair<VoucherKind, const char *> cases[] = {{VoucherKind::Receivable, "0.1234"}, {VoucherKind::Receipt, "-0.1234"},
                                                          {VoucherKind::Payable, "0.1234"},    {VoucherKind::Payment, "-0.1234"}};
    for (const auto &[kind, stored] : cases) {
        const VoucherKindInfo &info = voucherKind(kind);
        DataSet &set = enter(kind, info.clients ? "K1" : "P1", QStringLiteral("0.12344951"));
        ASSERT_EQ(VoucherAudit::audit(set, kind, QStringLiteral("0.12344951")), VoucherAuditResult::Audited);
        EXPECT_EQ(read(QStringLiteral("select FJE from %1 where FDH=?").arg(info.table), {set.text("FDH")}),
                  QString::fromLatin1(stored))
            << info.name.toStdString();
    }
}

INSTANTIATE_DB_TEST_SUITE(VoucherAuditTest);

} // namespace
