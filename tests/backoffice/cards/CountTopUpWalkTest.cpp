// A clerk's count top-up through the real card operations window.

#include "CardWalkFixture.h"

namespace {

class CountTopUpWalkTest : public CardWalkTest
{
protected:
    CountTopUpWalkTest()
        : CardWalkTest(QStringLiteral("'会员卡充次'"))
    {
    }
};

// Card A1 is found by its inner code, yet the document and the ledgers carry its number 8001. G1
// is priced 25 here, so two units make the 50 checked after the window closes, posted as 50
// receivable and -50 cash.
TEST_P(CountTopUpWalkTest, AClerkTopsUpACardAndTheAuditAddsItsCountsAndTheReceivable)
{
    QString due;
    const bool ran = runAction("A_ICJiCi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "A1"); // the inner code finds the card too
        EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "王五");
        addItem(window, PickCallers::CountCardTopUp, "G1");
        typeCell(window, "数量", "2");
        auto *grid = find<QTableView>(window, "DBGridEh1");
        // Return in the grid moves the current cell from the quantity column on to the price
        // column, which the header check confirms.
        QTest::keyClick(grid, Qt::Key_Return); // Enter walks on to the price
        EXPECT_EQ(grid->model()->headerData(grid->currentIndex().column(), Qt::Horizontal).toString(), "单价");
        // The received amount is typed equal to the amount due, so the audit finds the tenders
        // paying the amount and succeeds.
        due = find<QLineEdit>(window, "FYS_JinE")->text();
        type(window, "FSS_JinE", due);
        find<QPushButton>(window, "AuditButton")->click();
        EXPECT_FALSE(find<QLineEdit>(window, "FSS_JinE")->isEnabled()); // audited: read-only
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(shownTitle, "会员管理-【会员卡充次】");
    EXPECT_EQ(Decimal::parse(due), Decimal::parse(u"50"));
    EXPECT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(number("select FSL from ICJiCi_N where FCardNo='8001' and Fincode='G1'"), "2");
    EXPECT_EQ(number("select FJE from ICJiCi_N where FCardNo='8001' and Fincode='G1'"), "50");
    EXPECT_EQ(number("select count(*) from ICJiCi_M where isFlag=1"), "1");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='应收' and FClientNO='8001'"), "50");
    EXPECT_EQ(number("select FJE from ShouKuan where FGroup='现金' and FClientNO='8001'"), "-50");
    // Each message the window showed must have been shown outside a database transaction.
    for (const RecordingPrompt::Message &m : prompt.messages)
        EXPECT_FALSE(m.insideTransaction) << m.text.toStdString();
}

// A void asks first; on OK the open document and its lines go, once audited it is kept.
TEST_P(CountTopUpWalkTest, VoidingAnOpenTopUpDeletesItAfterItsQuestion)
{
    runAction("A_ICJiCi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        enterCard(window, "8001");
        addItem(window, PickCallers::CountCardTopUp, "G1");
        ASSERT_EQ(number("select count(*) from ICJiCi_D"), "1");
        // Answering No to the void question leaves the document in place, so the header count
        // stays 1. The second press, answered Yes, removes the header and the line and clears the
        // card box.
        prompt.answers = {false};
        find<QPushButton>(window, "VoidButton")->click();
        EXPECT_EQ(number("select count(*) from ICJiCi_M"), "1");
        prompt.answers = {true};
        find<QPushButton>(window, "VoidButton")->click();
        EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "");
    });
    EXPECT_EQ(number("select count(*) from ICJiCi_M"), "0");
    EXPECT_EQ(number("select count(*) from ICJiCi_D"), "0");
    // The question is asked on both presses, whatever the answer.
    EXPECT_EQ(prompt.texts().count(QStringLiteral("确认作废本单据吗？")), 2);
}

// Cards that cannot take counts are refused on leaving the card box, which is emptied.
TEST_P(CountTopUpWalkTest, ACardThatCannotTakeCountsIsRefusedAndTheBoxEmptied)
{
    // 8003 may take counts but has expired, and 8004 may take counts but is disabled. 8002 has
    // counts off and 9999 does not exist, so each case reaches a different refusal.
    Sql::exec(db(), "insert into ICCardMsg(CardNo,CardTypeNo,CardStat,isJC,YX_Date) values('8003','VIP','启用','启用','2001-01-31'),"
                    "('8004','VIP','禁用','启用',null)");
    const std::pair<const char *, const char *> cases[] = {{"9999", "无此卡号，请重新输入！"},
                                                           {"8002", "此卡无计次功能！"},
                                                           {"8003", "此卡已过有效期！"},
                                                           {"8004", "此卡已禁用！"}};
    runAction("A_ICJiCi", [&](QDialog &window) {
        find<QPushButton>(window, "NewButton")->click();
        for (const auto &[card, message] : cases) {
            prompt.messages.clear();
            enterCard(window, QString::fromUtf8(card));
            EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(message)}) << card;
            // After each refusal both the card box and the member name are empty, so the next case
            // starts from a clean box.
            EXPECT_EQ(find<QLineEdit>(window, "FCardNo")->text(), "") << card;
            EXPECT_EQ(find<QLineEdit>(window, "HY_Name")->text(), "") << card;
        }
    });
    // No refused card leaves a top-up header behind.
    EXPECT_EQ(number("select count(*) from ICJiCi_M"), "0");
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CountTopUpWalkTest);
