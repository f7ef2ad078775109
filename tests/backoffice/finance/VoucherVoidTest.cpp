// Voiding a voucher: asked for first, refused once audited.

#include "VoucherFixture.h"

#include "backoffice/finance/VoucherAudit.h"
#include "backoffice/finance/VoucherVoid.h"

namespace {

class VoucherVoidTest : public VoucherTest
{
protected:
    // A receipt saved open, shown on its list.
    DataSet &savedReceipt()
    {
        DataSet &set = enter(VoucherKind::Receipt, "K1");
        set.setValue("FJE", QStringLiteral("-30"));
        TransactionGuard tx(db());
        EXPECT_TRUE(set.post());
        tx.commit();
        return set;
    }
    QString receipts() const { return read("select count(*) from ShouKuan where FGroup<>'应收'"); }
};

TEST_P(VoucherVoidTest, AnOpenVoucherGoesOnlyWhenTheVoidIsConfirmed)
{
    const std::pair<bool, const char *> cases[] = {{false, "1"}, {true, "0"}};
    for (const auto &[answer, left] : cases) {
        Sql::exec(db(), "delete from ShouKuan where FGroup<>'应收'");
        DataSet &set = savedReceipt();
        prompt.messages.clear();
        prompt.answers = {answer};
        EXPECT_EQ(VoucherVoid::voidShown(set, VoucherKind::Receipt), answer);
        EXPECT_EQ(prompt.texts(), QStringList{"确认作废本单据吗？"});
        EXPECT_EQ(receipts(), QString::fromUtf8(left)) << answer;
        EXPECT_EQ(set.rowCount(), answer ? 0 : 1);
    }
    // A voucher never saved is dropped after the same question.
    DataSet &fresh = enter(VoucherKind::Receivable, "K1");
    prompt.messages.clear();
    EXPECT_TRUE(VoucherVoid::voidShown(fresh, VoucherKind::Receivable));
    EXPECT_EQ(prompt.texts(), QStringList{"确认作废本单据吗？"});
    EXPECT_EQ(fresh.state(), DataSet::State::Browse);
    EXPECT_EQ(fresh.rowCount(), 1); // the sale's receivable row stays listed
}

// Audited vouchers stay, also the tender rows of audited documents that the receipt list shows,
// and a voucher audited on another workstation after it was shown here.
TEST_P(VoucherVoidTest, AnAuditedVoucherIsKept)
{
    DataSet &set = enter(VoucherKind::Receivable, "K1");
    ASSERT_EQ(VoucherAudit::audit(set, VoucherKind::Receivable), VoucherAuditResult::Audited);
    Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                    "values('201008','2010-08-01','现金','销','XS-101-20100800001','K1',-250,'张三',1)");
    data->openPeriod(VoucherKind::Receipt);
    ASSERT_EQ(data->ADO_ShiShou().rowCount(), 1);
    for (DataSet *shown : {&set, &data->ADO_ShiShou()}) {
        prompt.messages.clear();
        EXPECT_FALSE(VoucherVoid::voidShown(*shown, shown == &set ? VoucherKind::Receivable : VoucherKind::Receipt));
        EXPECT_EQ(prompt.texts(), QStringList{"此单据已审核，不能作废！"});
    }
    EXPECT_EQ(read("select count(*) from ShouKuan"), "3");

    DataSet &open = savedReceipt();
    Sql::exec(database().openAnother("second-workstation"), "update ShouKuan set isFlag=1 where FDH=?", {open.text("FDH")});
    prompt.messages.clear();
    EXPECT_FALSE(VoucherVoid::voidShown(open, VoucherKind::Receipt));
    EXPECT_EQ(prompt.texts(), (QStringList{"确认作废本单据吗？", "此单据已审核，不能作废！"}));
    EXPECT_EQ(read("select count(*) from ShouKuan"), "4");
    EXPECT_TRUE(saidOutsideTransactions());
}

INSTANTIATE_DB_TEST_SUITE(VoucherVoidTest);

} // namespace
