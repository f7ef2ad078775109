/*
 * Tests CardReplacement::replace, which moves a member card to a new number and inner code, along
 * with every row that names it. SetUp gives card 8001, its inner code A1 and card 9001 one row in
 * each history table. Each document number is the prefix plus that value, so after a move each row
 * shows where it came from. Rows that the card's documents left in ShouKuan use FClientNO, and a
 * client row XS0001 carries 8001 only by coincidence. The accepted cases check each table through
 * rowsOf. The refused and failed cases compare everything() before and after, so any stray write
 * shows up as a changed line.
 */
#include "tests/backoffice/cards/CardWithPasswordFixture.h"

#include "backoffice/cards/CardReplacement.h"
#include "backoffice/cards/MemberCardRules.h"
#include "common/posting/MemberCardLookup.h"

namespace {

using CardReplacement::Outcome;

// Card 8001 (inner code A1, with its password, 50 of stored value, 30 points) with its history, some
// of it entered by the inner code; card 9001 (B1) with history of its own; a client whose number
// happens to be 8001 with a sale on account.
class CardReplacementTest : public CardWithPasswordTest
{
protected:
    void SetUp() override
    {
        CardWithPasswordTest::SetUp();
        // The base SetUp may skip the test; returning here keeps the inserts below from running on
        // a skipped fixture.
        if (IsSkipped())
            return;
        Sql::exec(db(), "update ICCardMsg set JF_FenShu=30, FMemo='老会员' where CardNo='8001'");
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name,CZ_JinE) "
                        "values('9001','B1','VIP','启用','赵六',20)");
        // Each value gets one row per table, with DH built from a prefix and the value, so for
        // 8001 the rows are CZ8001, JF8001, JC8001, XF8001 and XS8001.
        for (const char *card : {"8001", "A1", "9001"}) {
            const QString c = QString::fromLatin1(card);
            Sql::exec(db(), "insert into ICChuZhi(DH,FCardNo,FCZ_JinE,FSS_JinE,FType,isFlag) values(?,?,50,50,'后台储值',1)",
                      {QStringLiteral("CZ") + c, c});
            Sql::exec(db(), "insert into ICJiFen(DH,FCardNo,FXF_JinE,FJiFen,FType,isFlag) values(?,?,100,10,'消费积分',1)",
                      {QStringLiteral("JF") + c, c});
            Sql::exec(db(), "insert into ICJiCi_M(DH,FCardNo,FYS_JinE,FSS_JinE,isFlag) values(?,?,30,30,1)",
                      {QStringLiteral("JC") + c, c});
            Sql::exec(db(), "insert into ICXiaoFei_M(DH,FCardNo,FXF_Type,FYS_JinE,FSS_JinE,isFlag) values(?,?,'普通消费',8,8,1)",
                      {QStringLiteral("XF") + c, c});
            // ICJiCi_N has no document number; its rows are told apart only by FCardNo, and FSL=5
            // lets the test count them after the move.
            Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values(?,'G1',5,6,2,30,10)", {c});
            Sql::exec(db(), "insert into XS_OutDepot_M(DH,FType,FCardNo) values(?,'POS销售',?)", {QStringLiteral("XS") + c, c});
            for (const QString &doc : {QStringLiteral("CZ"), QStringLiteral("JC"), QStringLiteral("XF")})
                Sql::exec(db(), "insert into ShouKuan(QiJian,FGroup,FDH,FClientNO,FJE,isFlag) values('201008','应收',?,?,8,1)",
                          {doc + c, c});
        }
        // Its FDH is not one of the card's documents, so it must stay under 8001 after the
        // replacement.
        Sql::exec(db(), "insert into ShouKuan(QiJian,FGroup,FDH,FClientNO,FJE,isFlag) values('201008','应收','XS0001','8001',99,1)");
    }

    Outcome replace(const QString &typed, const QString &number, const QString &innerCode)
    {
        // Every call acts on the fixture's cardId, which the refusal test nulls to reach the
        // NoCard outcome.
        return CardReplacement::replace(db(), cardId, typed, number, innerCode);
    }

    // Every card and every row that names a card, in one text.
    QString everything() const
    {
        QStringList rows;
        const auto add = [&](const char *sql) {
            QSqlQuery q = Sql::exec(db(), QString::fromUtf8(sql));
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.record().count(); ++i)
                    values << q.value(i).toString();
                rows << values.join(QLatin1Char(','));
            }
        };
        // dPass is included so a refused replacement that touched the password would also change
        // the snapshot.
        add("select CardNo, CardNNo, FMemo, CardStat, dPass from ICCardMsg order by id");
        for (const char *sql : {"select DH, FCardNo from ICChuZhi order by id", "select DH, FCardNo from ICJiFen order by id",
                                "select DH, FCardNo from ICJiCi_M order by id", "select DH, FCardNo from ICXiaoFei_M order by id",
                                "select Fincode, FCardNo from ICJiCi_N order by id", "select DH, FCardNo from XS_OutDepot_M order by id",
                                "select FDH, FClientNO from ShouKuan order by id"})
            add(sql);
        // Rows come ordered by id, so two calls on an unchanged database give the same text, and
        // any update or insert changes it.
        return rows.join(QLatin1Char('\n'));
    }

    // The rows of a table under a card value, as "DH" texts.
    QString rowsOf(const char *table, const char *key, const QString &value) const
    {
        QStringList numbers;
        // ShouKuan names its document FDH where the other tables use DH; ordering by that column
        // gives a fixed text such as "CZ8001 JC8001 XF8001".
        QSqlQuery q = Sql::exec(db(), QStringLiteral("select %1 from %2 where %3=? order by %1")
                                          .arg(QLatin1String(std::string_view(table) == "ShouKuan" ? "FDH" : "DH"),
                                               QLatin1String(table), QLatin1String(key)),
                                {value});
        while (q.next())
            numbers << q.value(0).toString();
        return numbers.join(QLatin1Char(' '));
    }


};

// The member keeps the card row with every balance; all its history, entered by number or by
// inner code, follows it; the other card and the client of the same number keep theirs.
TEST_P(CardReplacementTest, TheHistoryAndBalancesFollowTheMemberToTheNewCard)
{
    // The new number is typed with spaces around it, and the card row below is expected to hold
    // plain 8101.
    EXPECT_EQ(replace(Password, QStringLiteral(" 8101 "), QStringLiteral("C1")), Outcome::Replaced);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("换卡成功！")});
    expectNothingSaidInsideTransaction();

    // The memo '老会员' set in SetUp is replaced by a note naming the old number, while the name and
    // status stay.
    EXPECT_EQ(text("select CardNo || '/' || CardNNo || '/' || FMemo || '/' || CardStat || '/' || HY_Name from ICCardMsg where id=?", {cardId}),
              "8101/C1/已换卡，原卡号为：8001/启用/王五");
    EXPECT_EQ(number("select CZ_JinE from ICCardMsg where id=?", {cardId}), "50");
    EXPECT_EQ(number("select JF_FenShu from ICCardMsg where id=?", {cardId}), "30");
    EXPECT_TRUE(CardPassword::matches(text("select dPass from ICCardMsg where id=?", {cardId}), Password));

    // Neither old value finds a card any more; both new values find the same row.
    EXPECT_TRUE(MemberCardLookup::cardId(db(), QStringLiteral("8001")).isNull());
    EXPECT_TRUE(MemberCardLookup::cardId(db(), QStringLiteral("A1")).isNull());
    EXPECT_EQ(MemberCardLookup::cardId(db(), QStringLiteral("8101")), cardId);
    EXPECT_EQ(MemberCardLookup::cardId(db(), QStringLiteral("C1")), cardId);

    for (const char *table : {"ICChuZhi", "ICJiFen", "ICJiCi_M", "ICXiaoFei_M", "XS_OutDepot_M"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(rowsOf(table, "FCardNo", QStringLiteral("8001")), "");
        EXPECT_EQ(rowsOf(table, "FCardNo", QStringLiteral("A1")), "");
        // Each table has one row under the value, so the last characters name its origin, for
        // example XF8001 now under 8101.
        EXPECT_EQ(rowsOf(table, "FCardNo", QStringLiteral("8101")).right(4), "8001");
        EXPECT_EQ(rowsOf(table, "FCardNo", QStringLiteral("C1")).right(2), "A1");
        EXPECT_EQ(rowsOf(table, "FCardNo", QStringLiteral("9001")).right(4), "9001");
    }
    // One FSL=5 balance row each under 8101, C1 and 9001 means no balance was lost or copied.
    EXPECT_EQ(text("select count(*) from ICJiCi_N where FCardNo in ('8101','C1','9001') and FSL=5"), "3");
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("8101")), "CZ8001 JC8001 XF8001");
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("C1")), "CZA1 JCA1 XFA1");
    // A ShouKuan row moves only when its FDH is one of the card's documents, so XS0001 keeps its
    // client number.
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("8001")), "XS0001"); // the client's own
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("9001")), "CZ9001 JC9001 XF9001");
}

// The new number may be the card's own inner code: the number's rows and the inner code's rows
// each go to their new value, none twice.
TEST_P(CardReplacementTest, TheOwnInnerCodeCanBecomeTheNewNumber)
{
    EXPECT_EQ(replace(Password, QStringLiteral("A1"), QStringLiteral("Z9")), Outcome::Replaced);
    // The old number 8001 now names nothing, and A1, formerly the inner code, becomes the number.
    EXPECT_EQ(text("select CardNo || '/' || CardNNo from ICCardMsg where id=?", {cardId}), "A1/Z9");
    // CZ8001 moves to A1 and CZA1 moves to Z9; had the rows moved one after the other, CZ8001
    // would have gone on to Z9 as well.
    EXPECT_EQ(rowsOf("ICChuZhi", "FCardNo", QStringLiteral("A1")), "CZ8001");
    EXPECT_EQ(rowsOf("ICChuZhi", "FCardNo", QStringLiteral("Z9")), "CZA1");
    EXPECT_EQ(text("select count(*) from ICJiCi_N where FCardNo in ('A1','Z9')"), "2");
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("A1")), "CZ8001 JC8001 XF8001");
    EXPECT_EQ(rowsOf("ShouKuan", "FClientNO", QStringLiteral("Z9")), "CZA1 JCA1 XFA1");
}

// A value that is another card's number or inner code is refused in words before anything changes.
TEST_P(CardReplacementTest, AValueOfAnotherCardIsRefusedAndNothingChanges)
{
    const QString before = everything();
    // The pairs put 9001 or B1, card 9001's two values, into each column in turn.
    const std::pair<const char *, const char *> taken[] = {{"9001", "C1"}, {"B1", "C1"}, {"8101", "9001"}, {"8101", "B1"}};
    for (const auto &[number, innerCode] : taken) {
        SCOPED_TRACE(std::string(number) + "/" + innerCode);
        // Clearing before each attempt makes texts() show only the message of this attempt.
        prompt.messages.clear();
        EXPECT_EQ(replace(Password, QString::fromLatin1(number), QString::fromLatin1(innerCode)), Outcome::NumberTaken);
        EXPECT_EQ(prompt.texts(), QStringList{MemberCardRules::NumberTakenMessage});
        EXPECT_EQ(everything(), before);
    }
}

// One refused attempt: the password typed, the card status set before it, the new values, and the
// outcome and prompt expected.
struct RefusalCase
{
    const char *password;
    const char *status;
    const char *number;
    const char *innerCode;
    Outcome outcome;
    const char *message;
};

TEST_P(CardReplacementTest, ARefusedReplacementChangesNothing)
{
    const RefusalCase cases[] = {
        {"wrong", "启用", "8101", "C1", Outcome::WrongPassword, "会员密码错误！"},
        {"", "启用", "8101", "C1", Outcome::WrongPassword, "会员密码错误！"},
        {"k7#pw", "启用", "  ", "C1", Outcome::NumberEmpty, "新卡卡号不能为空！"},
        {"k7#pw", "启用", "8101", "", Outcome::InnerCodeEmpty, "新卡卡内码不能为空！"},
        {"k7#pw", "挂失", "8101", "C1", Outcome::Refused, "会员卡当前状态为:\"挂失\",不能换卡！"},
        {"k7#pw", "禁用", "8101", "C1", Outcome::Refused, "会员卡当前状态为:\"禁用\",不能换卡！"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.message);
        // The status is written before the snapshot, so only changes made by replace itself count.
        Sql::exec(db(), "update ICCardMsg set CardStat=? where id=?", {QString::fromUtf8(c.status), cardId});
        const QString before = everything();
        prompt.messages.clear();
        EXPECT_EQ(replace(QString::fromUtf8(c.password), QString::fromLatin1(c.number), QString::fromLatin1(c.innerCode)),
                  c.outcome);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(everything(), before);
    }
    prompt.messages.clear();
    // With no card chosen, replace returns NoCard and shows no message at all.
    cardId = QVariant();
    EXPECT_EQ(replace(Password, QStringLiteral("8101"), QStringLiteral("C1")), Outcome::NoCard);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// A failure after the first rows moved (a count balance already kept under the new number for the
// same item) rolls everything back.
TEST_P(CardReplacementTest, AFailureMidwayLeavesEverythingAsItWas)
{
    // This row collides with the G1 balance of 8001 when that balance moves to 8101, so the
    // failure comes after other rows have already moved.
    Sql::exec(db(), "insert into ICJiCi_N(FCardNo,Fincode,FSL,FDJ,FJJ,FJE,FCBJE) values('8101','G1',1,6,2,6,2)");
    const QString before = everything();
    EXPECT_EQ(replace(Password, QStringLiteral("8101"), QStringLiteral("C1")), Outcome::Failed);
    EXPECT_EQ(prompt.texts(), QStringList{QStringLiteral("换卡失败！")});
    expectNothingSaidInsideTransaction();
    EXPECT_EQ(everything(), before);
    // After the rollback the old number finds the card again.
    EXPECT_EQ(MemberCardLookup::cardId(db(), QStringLiteral("8001")), cardId);
}

// The TEST_P cases run only once the suite is instantiated here.
INSTANTIATE_DB_TEST_SUITE(CardReplacementTest);

} // namespace
