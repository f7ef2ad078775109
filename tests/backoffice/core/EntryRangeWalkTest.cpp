// Two incomes of 9,000,000,000,000 each fit in the program's numbers, but the statement that
// adds them up would not; the income's boxes take no amount beyond what both databases keep
// exactly, and the largest amount they take is audited and kept to the last digit.

#include "tests/backoffice/finance/OtherVoucherWalkFixture.h"

namespace {

// Income voucher walk built on the OtherVoucherWalkTest fixture's window helpers.
class EntryRangeWalkTest : public OtherVoucherWalkTest
{
protected:
    void newIncome(QDialog &window)
    {
        click(window, "NewButton");
        pickPartner(window, "DBGridEh3", "K1", "ClientButton");
        auto *type = find<QComboBox>(window, "SR_Type");
        const int rent = type->findText(QStringLiteral("房租"));
        type->setCurrentIndex(rent);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the
        // handler a user's choice would run.
        emit type->activated(rent);
    }
    static void retype(QDialog &window, const QString &name, const QString &text)
    {
        // The box is cleared first so that the typed text replaces the old amount instead of
        // adding to it.
        box(window, name)->clear();
        typeText(box(window, name), text);
    }
};

TEST_P(EntryRangeWalkTest, AnIncomeBeyondWhatTheStoreKeepsIsRefusedAtEntry)
{
    runAction("A_CW_QTShouRu", [&](QDialog &window) {
        QApplication::setActiveWindow(&window);
        // Two incomes, each driven through the same refusals and then audited at the largest
        // amount.
        for (int income = 0; income < 2; ++income) {
            newIncome(window);
            // 9000000000000 is refused, and the form stays editable.
            retype(window, "FJE", "9000000000000");
            retype(window, "XJ_JE", "9000000000000");
            retype(window, "GZ_JE", "0");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{"收入金额必须为数字！"});
            EXPECT_TRUE(editable(window));
            retype(window, "FJE", "99999999999.9999");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{"现金结算必须为数字！"});
            // Cash -99999999999.9999 plus 199999999999.9998 on account still adds up to the total,
            // but the on-account amount alone is out of range and is refused.
            retype(window, "XJ_JE", "-99999999999.9999");
            retype(window, "GZ_JE", "199999999999.9998");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{"挂账金额必须为数字！"});
            // The largest amount, all on account.
            retype(window, "XJ_JE", "0");
            retype(window, "GZ_JE", "99999999999.9999");
            prompt.messages.clear();
            click(window, "AuditButton");
            EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
            EXPECT_EQ(box(window, "FJE")->text(), "99999999999.9999");
        }
    });
    // Counts every audited income in the store; the two numbers below are the ones made here.
    EXPECT_EQ(read("select count(*) from QTShouRu where isFlag=1"), "3");
    for (const char *number : {"QS-101-20100800002", "QS-101-20100800003"}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(read("select FJE from QTShouRu where DH=?", {number}), "99999999999.9999");
        EXPECT_EQ(read("select FJE from ShouKuan where FDH=? and FGroup='应收'", {number}), "99999999999.9999");
        // The sum over every ShouKuan row for the number equals the one amount, so no second row
        // adds to it.
        EXPECT_EQ(read("select sum(FJE) from ShouKuan where FDH=?", {number}), "99999999999.9999");
    }
}

INSTANTIATE_DB_TEST_SUITE(EntryRangeWalkTest);

} // namespace
