/*
 * Tests CashierShift login on a till database, once per engine through INSTANTIATE_DB_TEST_SUITE:
 * the first login opens a shift row in SK_RiJie, later logins by the same cashier continue it,
 * other cashiers are refused while it is open, and failed logins, rights checks and password
 * changes leave no shift.
 */
#include "TillFixture.h"

#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "pos/core/CashierShift.h"

#include <gtest/gtest.h>

class CashierShiftTest : public TillTest
{
protected:
    // Fills the request as the login screen does: the name is looked up from the number (empty
    // when none is found) and the workstation's open shift, if any, is passed along.
    CashierShift::LoginOutcome logIn(const QString &number, const QString &password, const QString &posId = PosId)
    {
        CashierShift::LoginRequest request;
        request.posId = posId;
        request.period = QStringLiteral("202403");
        request.number = number;
        request.name = CashierShift::cashierName(db(), number).value_or(QString());
        request.password = password;
        if (const auto open = CashierShift::openShift(db(), posId))
            request.openShiftId = open->shiftId;
        return CashierShift::logIn(db(), request);
    }
};

TEST_P(CashierShiftTest, TheFirstLoginOpensAShiftThatLaterLoginsContinue)
{
    addStaff("07", "张三", "pw7");
    EXPECT_FALSE(CashierShift::openShift(db(), PosId));

    const auto first = logIn("07", "pw7");
    ASSERT_FALSE(first.refusal) << first.refusal->toStdString();
    EXPECT_TRUE(first.openedShift);
    // The shift id joins the workstation, the period 202403 and a five-digit sequence, 00001 for
    // the first shift.
    EXPECT_EQ(first.shiftId, "BC-101-20240300001");
    EXPECT_EQ(first.cashier.name, "张三");
    QSqlQuery row = Sql::exec(db(), "select PosID, FCZY, FDate, isFlag from SK_RiJie where BCID=?", {first.shiftId});
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), PosId);
    EXPECT_EQ(row.value(1).toString(), "07"); // the cashier's number, not the name
    EXPECT_EQ(SqlDates::toDate(row.value(2)), serverNow(db()).date());
    // isFlag 0 marks the shift as open; setting it to 1 below hands it over.
    EXPECT_EQ(row.value(3).toInt(), 0);
    row.finish();

    const auto again = logIn("07", "pw7");
    ASSERT_FALSE(again.refusal);
    EXPECT_FALSE(again.openedShift);
    EXPECT_EQ(again.shiftId, first.shiftId);
    EXPECT_EQ(count("select count(*) from SK_RiJie"), 1);
}

TEST_P(CashierShiftTest, AnOpenShiftAdmitsOnlyItsCashier)
{
    addStaff("07", "张三", "pw7");
    addStaff("08", "李四", "pw8");
    ASSERT_FALSE(logIn("07", "pw7").refusal);

    // The window fixes the open shift's number; a login for another cashier is refused all the same.
    CashierShift::LoginRequest request{PosId, "202403", "08", "李四", "pw8", {}};
    // The request leaves openShiftId empty, then the second attempt passes it; both are refused.
    const auto other = CashierShift::logIn(db(), request);
    EXPECT_EQ(other.refusal, CashierShift::ShiftTakenMessage);
    request.openShiftId = CashierShift::openShift(db(), PosId)->shiftId;
    EXPECT_EQ(CashierShift::logIn(db(), request).refusal, CashierShift::ShiftTakenMessage);
    EXPECT_EQ(count("select count(*) from SK_RiJie where isFlag=0"), 1);

    // Handed over: the next login opens the next shift.
    Sql::exec(db(), "update SK_RiJie set isFlag=1");
    const auto next = logIn("08", "pw8");
    ASSERT_FALSE(next.refusal);
    // The sequence continues per workstation and period: the second shift is 00002.
    EXPECT_EQ(next.shiftId, "BC-101-20240300002");
}

TEST_P(CashierShiftTest, WorkstationsNumberTheirShiftsApart)
{
    addStaff("07", "张三", "pw7");
    addStaff("08", "李四", "pw8");
    EXPECT_EQ(logIn("07", "pw7", "101").shiftId, "BC-101-20240300001");
    // Each workstation counts from 00001 on its own.
    EXPECT_EQ(logIn("08", "pw8", "102").shiftId, "BC-102-20240300001");
    EXPECT_EQ(CashierShift::openShift(db(), "102")->cashierNo, "08");
}

TEST_P(CashierShiftTest, RefusalsLeaveNoShift)
{
    addStaff("07", "张三", "pw7");
    addStaff("09", "王五", "pw9", "'前台:前台收款'");
    addStaff("10", "赵六", "pw10", "'前台:前台登陆'", "营业员");
    addStaff("11", "钱七", "pw11", "完全权限");
    struct Case
    {
        const char *number;
        const char *password;
        const char *refusal; // empty: logged in
    };
    const Case cases[] = {
        {"07", "wrong", "您输入的用户名或密码不正确！"},
        {"07", "", "您输入的用户名或密码不正确！"},
        {"09", "pw9", "您没有前台登陆权限！"},
        {"10", "pw10", "请输入用户名！"}, // not an operator: the number finds no name
        {"99", "x", "请输入用户名！"},
    };
    for (const Case &c : cases) {
        const auto outcome = logIn(c.number, c.password);
        // value_or maps a successful login to the empty string the case uses.
        EXPECT_EQ(outcome.refusal.value_or(QString()), QString::fromUtf8(c.refusal)) << c.number;
    }
    // None of the refused logins wrote a shift row.
    EXPECT_EQ(count("select count(*) from SK_RiJie"), 0);
    EXPECT_FALSE(CashierShift::cashierName(db(), "10"));
    // The number is trimmed before lookup, so " 07 " finds the same cashier.
    EXPECT_EQ(CashierShift::cashierName(db(), " 07 "), "张三");
    EXPECT_FALSE(logIn("11", "pw11").refusal); // full rights include the login
}

TEST_P(CashierShiftTest, PasswordsChangeOnlyWithTheOldOneAndStayHashed)
{
    addStaff("07", "张三", "pw7");
    EXPECT_EQ(CashierShift::changePassword(db(), "张三", "bad", "new"), CashierShift::PasswordChange::WrongOldPassword);
    EXPECT_EQ(CashierShift::changePassword(db(), "张三", "pw7", "new7"), CashierShift::PasswordChange::Changed);
    const QString stored = Sql::scalar(db(), "select PassWord from PerMsg where FNo='07'").toString();
    // The stored value does not contain the new password as typed.
    EXPECT_FALSE(stored.contains("new7"));
    // After the change the old password is refused and the new one admitted.
    EXPECT_FALSE(logIn("07", "pw7").refusal.value_or(QString()).isEmpty());
    EXPECT_FALSE(logIn("07", "new7").refusal);
}

INSTANTIATE_DB_TEST_SUITE(CashierShiftTest);
