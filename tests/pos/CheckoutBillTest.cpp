#include "CheckoutFixture.h"

#include "pos/core/CheckoutBill.h"
#include "pos/core/SaleLineChecks.h"
#include "common/db/DbError.h"
#include "common/pricing/MemberDiscount.h"

#include <gtest/gtest.h>

// The bill of the keyboard checkout without its window: line entry, pricing and the member card.
class CheckoutBillTest : public CheckoutTest
{
protected:
    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        bill = std::make_unique<CheckoutBill>(*data, settings);
        ASSERT_TRUE(bill->readDefaultClient());
        bill->SetXSD();
    }
    void TearDown() override
    {
        bill.reset();
        CheckoutTest::TearDown();
    }

    // FSL|FYSDJ|FZK|FDJ|FJE of the current line.
    QString line() const
    {
        const DataSet &l = bill->lines();
        return QStringList{l.text("FSL"), l.text("FYSDJ"), l.text("FZK"), l.text("FDJ"), l.text("FJE")}.join('|');
    }

    std::unique_ptr<CheckoutBill> bill;
};

TEST_P(CheckoutBillTest, EnteredLinesArePricedByTheRuleAndTheCard)
{
    struct Case
    {
        const char *rule;
        const char *goodsFlag;
        const char *goodsRate;
        const char *memberPrice;
        const char *card; // "" none, else the card's isZK and rate as "启用:85"
        const char *expected;
    };
    const Case cases[] = {
        {"折扣低者优先", "启用", "90", "", "启用:85", "1|10|85|8.5|8.5"},
        {"折扣低者优先", "启用", "90", "", "", "1|10|90|9|9"},
        {"折扣低者优先", "启用", "80", "", "启用:85", "1|10|80|8|8"},
        {"会员折扣优先", "启用", "90", "", "启用:85", "1|10|85|8.5|8.5"},
        {"会员折扣优先", "启用", "90", "", "禁用:85", "1|10|100|10|10"},
        {"单品折扣优先", "启用", "90", "", "启用:85", "1|10|90|9|9"},
        {"单品折扣优先", "禁用", "90", "", "", "1|10|100|10|10"},   // the goods admit no discount
        {"不折扣", "启用", "90", "", "启用:85", "1|10|100|10|10"},
        {"", "启用", "90", "", "", "1|10|100|10|10"},             // empty is no discount
        {"启用会员价", "启用", "100", "8", "启用:100", "1|10|80|8|8"},
        {"启用会员价", "启用", "100", "0", "启用:100", "1|10|100|10|10"}, // no member price: the list price
        {"启用会员价", "启用", "100", "8", "", "1|10|100|10|10"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString code = QStringLiteral("G%1").arg(++n);
        Goods goods{code};
        goods.discountFlag = c.goodsFlag;
        goods.rate = c.goodsRate;
        goods.memberPrice = c.memberPrice;
        addGoods(goods);
        settings.setText("ZK_ZKGuZe", c.rule);
        bill->SetXSD();
        const QStringList card = QString::fromUtf8(c.card).split(':');
        if (card.size() == 2) {
            addCard({QStringLiteral("C%1").arg(n), QStringLiteral("启用"), card[0], card[1]});
            ASSERT_EQ(bill->ReadMemberCard(QStringLiteral("C%1").arg(n), {}).kind, MemberCardCheck::Outcome::Kind::Accepted);
        }
        ASSERT_EQ(bill->AddGoodsLine(code), CheckoutBill::Entry::Added);
        bill->ApplyDiscount();
        EXPECT_EQ(line(), c.expected) << c.rule << " " << c.goodsRate << " " << c.card;
        EXPECT_EQ(bill->header().text("FJE"), bill->lines().text("FJE"));
        EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {bill->billNo()}), 1);
    }
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

TEST_P(CheckoutBillTest, PriceQuantityAndDiscountBoxesFollowTheirRules)
{
    addGoods({"P1"});
    Goods fixedPrice{"P2"};
    fixedPrice.priceEditable = QStringLiteral("禁用");
    addGoods(fixedPrice);
    Goods noDiscount{"P3"};
    noDiscount.discountFlag = QStringLiteral("禁用");
    addGoods(noDiscount);
    settings.setText("ZK_ZKGuZe", "单品折扣优先");
    settings.setText("ZK_ZKL", "80");

    struct Step
    {
        bool sale;
        const char *goods;
        char box; // 'P' price, 'Q' quantity, 'D' discount
        const char *text;
        const char *expected;
    };
    const Step steps[] = {
        {true, "P1", 'Q', "3", "3|10|100|10|30"},
        {false, "P1", 'Q', "3", "-3|10|100|10|-30"},   // a return's quantity is negative
        {false, "P1", 'Q', "-2", "-2|10|100|10|-20"},
        {true, "P1", 'P', "12", "1|12|100|12|12"},
        {true, "P2", 'P', "12", "1|10|100|10|10"},     // the price of these goods stays
        {true, "P1", 'D', "90", "1|10|90|9|9"},
        {true, "P1", 'D', "70", "1|10|80|8|8"},        // not below the floor
        {true, "P3", 'D', "90", "1|10|100|10|10"},     // goods without discounts
        {false, "P1", 'D', "90", "-1|10|90|9|-9"},
    };
    for (const Step &s : steps) {
        s.sale ? bill->SetXSD() : bill->SetTHD();
        ASSERT_EQ(bill->AddGoodsLine(s.goods), CheckoutBill::Entry::Added);
        if (s.box == 'P')
            bill->setPrice(s.text);
        else if (s.box == 'Q')
            bill->setQuantity(s.text);
        else
            bill->SetLineDiscount(s.text);
        EXPECT_EQ(line(), s.expected) << s.goods << " " << s.box << " " << s.text;
        const QString stored = Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_D where DH=?", {bill->billNo()})).toString();
        EXPECT_EQ(stored, line().section('|', 4));
        EXPECT_EQ(bill->header().text("FJE"), stored);
    }

    settings.setText("ZK_ZKGuZe", "不折扣");
    bill->SetXSD();
    bill->AddGoodsLine("P1");
    bill->SetLineDiscount("90");
    EXPECT_EQ(line(), "1|10|100|10|10");
}

TEST_P(CheckoutBillTest, AWholeBillDiscountReachesEveryLine)
{
    addGoods({"P1"});
    Goods other{"P2"};
    other.retail = "20";
    addGoods(other);
    settings.setText("ZK_ZKGuZe", "单品折扣优先");
    bill->AddGoodsLine("P1");
    bill->AddGoodsLine("P2");
    bill->setBillDiscount("50");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from XS_OutDepot_D where DH=? and FZK=50", {bill->billNo()})).toString(), "15");
    EXPECT_EQ(bill->header().text("FJE"), "15");
}

TEST_P(CheckoutBillTest, GoodsAreFoundByCodeBarCodeOrMnemonic)
{
    addGoods({"1001", "10", "0201", "6901000000011", "KL"});
    Goods stopped{"1002", "10", "0201", "6901000000028", "TY"};
    stopped.disabled = 1;
    addGoods(stopped);
    addGoods({"ABC", "10", "0201", {}, "QQ"});
    addGoods({"2001", "10", "0201", {}, "XABCX"});  // its mnemonic contains another's code
    addGoods({"3001", "10", "0201", {}, "PINGGUO"});
    Goods stoppedByName{"3002", "10", "0201", {}, "XIANGJIAO"};
    stoppedByName.disabled = 1;
    addGoods(stoppedByName);

    QStringList lookedUp;
    struct Case
    {
        const char *typed;
        CheckoutBill::Entry entry;
        const char *code; // of the line entered
    };
    const Case cases[] = {
        {"1001", CheckoutBill::Entry::Added, "1001"},
        {" 6901000000011 ", CheckoutBill::Entry::Added, "1001"},
        {"6901000000028", CheckoutBill::Entry::Added, "1002"}, // a disabled item by its exact bar code
        {"1002", CheckoutBill::Entry::Added, "1002"},
        {"GGU", CheckoutBill::Entry::Added, "3001"},            // part of a mnemonic
        {"pingguo", CheckoutBill::Entry::Added, "3001"},
        {"ABC", CheckoutBill::Entry::LookUp, ""},               // a code and another's mnemonic
        {"XIANGJIAO", CheckoutBill::Entry::NotFound, ""},       // a disabled item by its mnemonic
        {"%", CheckoutBill::Entry::NotFound, ""},
        {"   ", CheckoutBill::Entry::Nothing, ""},
    };
    for (const Case &c : cases) {
        const int before = bill->lines().rowCount();
        EXPECT_EQ(bill->AddGoodsLine(c.typed), c.entry) << c.typed;
        if (c.entry == CheckoutBill::Entry::Added) {
            EXPECT_EQ(bill->lines().rowCount(), before + 1) << c.typed;
            EXPECT_EQ(bill->lines().text("Fincode"), c.code) << c.typed;
            EXPECT_EQ(bill->lines().currentRow(), bill->lines().rowCount() - 1);
        } else {
            EXPECT_EQ(bill->lines().rowCount(), before) << c.typed;
        }
    }
    EXPECT_EQ(prompt.texts(), (QStringList{"条码有误！", "条码有误！"}));

    // A text that names no goods goes to the weighed-goods bar code when the scale part is there.
    QStringList weighed;
    bill->weighedGoodsBarcode = [&](const QString &text) { weighed << text; return false; };
    EXPECT_EQ(bill->AddGoodsLine("2200001001005"), CheckoutBill::Entry::NotFound);
    EXPECT_EQ(weighed, QStringList{"2200001001005"});
    EXPECT_EQ(prompt.messages.size(), 2);
}

// The till's look-ups refuse a text with a NUL or a byte-order mark (which SQLite would drop and
// find the goods, and libpq would cut short) as every statement does; they work on afterwards.
TEST_P(CheckoutBillTest, ALookUpOfATextWithANulOrAByteOrderMarkIsRefused)
{
    addGoods({"1001", "10", "0201", "6901000000011", "KL"});
    const QString withMark = QChar(0xFEFF) + QStringLiteral("1001");
    const QString withNul = QStringLiteral("1001") + QChar(0) + QStringLiteral("x");
    for (const QString &typed : {withMark, withNul, QChar(0xFEFF) + QStringLiteral("6901000000011")}) {
        EXPECT_THROW(bill->AddGoodsLine(typed), DbError);
        EXPECT_THROW(bill->addGoods(typed), DbError);
        EXPECT_THROW(MemberDiscount::readGoods(db(), typed), DbError);
    }
    EXPECT_EQ(bill->lines().rowCount(), 0);
    EXPECT_EQ(bill->AddGoodsLine("1001"), CheckoutBill::Entry::Added);
    EXPECT_EQ(bill->lines().rowCount(), 1);
}

TEST_P(CheckoutBillTest, ARefusedLineIsCancelledAndTheBillKeepsTheOthers)
{
    TillTest::addGoods("1001", "0101", "5", "1");
    Sql::exec(db(), "update Goods set FLSJ=10 where FIncode='1001'");
    settings.setText("CG_FuKuCun", "开启");
    ASSERT_EQ(bill->AddGoodsLine("1001"), CheckoutBill::Entry::Added);
    EXPECT_EQ(bill->AddGoodsLine("1001"), CheckoutBill::Entry::Added); // 1 more of a stock of 1: each line alone fits
    bill->setQuantity("2");
    EXPECT_EQ(prompt.texts(), QStringList{"库存不足！当前库存为：1"});
    EXPECT_FALSE(bill->lines().isEditing());
    EXPECT_EQ(bill->lines().text("FSL"), "1");
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=? and FSL=1", {bill->billNo()}), 2);
}

// A scan reads the goods' stock in the bill's warehouse with the goods; goods weighed in between
// are checked against the stock after the weighing.
// A line entered from the look-up is not read back after its insert: it must show what the line
// view shows for it, by code, bar code or mnemonic, with or without a known category.
TEST_P(CheckoutBillTest, AnEnteredLineShowsWhatTheLineViewShowsForIt)
{
    Sql::exec(db(), "insert into ClsMsg(FNo, ClsName) values('0201', ?)", {QStringLiteral("饮料")});
    Goods drink{"D1"};
    drink.barcode = QStringLiteral("6900000000011");
    drink.mnemonic = QStringLiteral("KEL");
    addGoods(drink);
    Goods uncategorised{"U1"};
    uncategorised.category = QStringLiteral("9999");
    addGoods(uncategorised);
    settings.setText("ZK_ZKGuZe", "单品折扣优先");

    for (const char *typed : {"D1", "6900000000011", "KEL", "U1"}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(bill->AddGoodsLine(typed), CheckoutBill::Entry::Added);
        bill->ApplyDiscount();
        const DataSet &entered = bill->lines();
        DataSet asStored(db());
        asStored.setSql("select * from XS_OutDepot_DV where id=:id");
        asStored.setParam("id", entered.value("id"));
        asStored.open();
        ASSERT_EQ(asStored.rowCount(), 1);
        for (const QString &field : asStored.fieldNames())
            EXPECT_EQ(entered.text(field), asStored.text(field)) << field.toStdString();
    }
    EXPECT_EQ(bill->lines().rowCount(), 4);
}

TEST_P(CheckoutBillTest, AScannedLineIsCheckedAgainstTheStockOfTheBillsWarehouseAsItIsNow)
{
    settings.setText("CG_FuKuCun", "开启");
    TillTest::addGoods("1001", "0101", "5", "1");
    Sql::exec(db(), "insert into DepotMsg(FNo, FName) values ('02', '分仓')");
    Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FJQJ) values ('1002', 'B', 'X', '0101', 1)");
    Sql::exec(db(), "insert into NowDepot(Fincode, DepotNo, FSL) values ('1002', '02', 5)");
    TillTest::addGoods("1003", "0101", "5", "1");
    Sql::exec(db(), "update Goods set isJZ=1 where FIncode='1003'");
    bill->weigh = [&](const QString &, const QString &) {
        Sql::run(db(), "update NowDepot set FSL=0.5 where Fincode='1003'"); // another till sold some meanwhile
        return std::optional<QString>("1");
    };

    EXPECT_EQ(bill->AddGoodsLine("1001"), CheckoutBill::Entry::Added);
    EXPECT_EQ(bill->AddGoodsLine("1002"), CheckoutBill::Entry::Refused);
    EXPECT_EQ(bill->AddGoodsLine("1003"), CheckoutBill::Entry::Refused);
    EXPECT_EQ(prompt.texts(), (QStringList{"库存不足！当前库存为：0", "库存不足！当前库存为：0.5"}));
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {bill->billNo()}), 1);
}

TEST_P(CheckoutBillTest, CardsAreRefusedOrAttached)
{
    addCard({"8001"});
    addCard({"8002", "禁用"});
    addCard({"8003", "挂失"});
    Card expired{"8004"};
    expired.validUntil = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    addCard(expired);
    Card lastDay{"8005"};
    lastDay.validUntil = QDate::currentDate().toString("yyyy-MM-dd");
    addCard(lastDay);
    Card withPassword{"8006"};
    withPassword.password = "123";
    withPassword.innerCode = "A0000008006";
    addCard(withPassword);

    using Kind = MemberCardCheck::Outcome::Kind;
    struct Case
    {
        const char *card;
        const char *password;
        Kind kind;
        const char *message;
        bool clearCard;
        bool clearPassword;
    };
    const Case cases[] = {
        {"", "", Kind::Nothing, "", false, false},
        {"9999", "", Kind::Refused, "没有此卡信息！", false, false},
        {"8002", "", Kind::Refused, "此卡已禁用！", true, false},
        {"8003", "", Kind::Refused, "此卡已挂失！", true, false},
        {"8004", "", Kind::Refused, "此卡有效期已过！", true, false},
        {"8006", "", Kind::NeedsPassword, "", false, false},
        {"A0000008006", "12", Kind::Refused, "密码错误！", false, true},
        {"A0000008006", "123", Kind::Accepted, "", false, false},
        {"8005", "", Kind::Accepted, "", false, false},
        {"8001", "", Kind::Accepted, "", false, false},
    };
    for (const Case &c : cases) {
        prompt.messages.clear();
        const MemberCardCheck::Outcome outcome = bill->ReadMemberCard(c.card, c.password);
        EXPECT_EQ(outcome.kind, c.kind) << c.card;
        EXPECT_EQ(prompt.texts().join('|'), QString::fromUtf8(c.message)) << c.card;
        EXPECT_EQ(outcome.clearCard, c.clearCard) << c.card;
        EXPECT_EQ(outcome.clearPassword, c.clearPassword) << c.card;
        if (c.kind == Kind::Accepted) {
            EXPECT_EQ(bill->attachedCard()->cardNo, QString::fromUtf8(c.card).startsWith('A') ? "8006" : c.card);
        }
    }
    ASSERT_TRUE(bill->attachedCard());
    EXPECT_EQ(bill->attachedCard()->storedValue.toString(), "50");
    bill->SetXSD();
    EXPECT_FALSE(bill->attachedCard()); // the card belongs to the bill it was read for
}

TEST_P(CheckoutBillTest, ACardReadAfterTheLinesPricesThemAll)
{
    addGoods({"P1"});
    addGoods({"P2", "20"});
    addCard({"8001", "启用", "启用", "85"});
    settings.setText("ZK_ZKGuZe", "会员折扣优先");
    bill->AddGoodsLine("P1");
    bill->AddGoodsLine("P2");
    bill->ReadMemberCard("8001", {});
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select sum(FJE) from XS_OutDepot_D where DH=? and FZK=85", {bill->billNo()})).toString(), "25.5");
    EXPECT_EQ(bill->header().text("FJE"), "25.5");
}

TEST_P(CheckoutBillTest, VoidingLeavesABillSettledMeanwhile)
{
    addGoods({"P1"});
    bill->AddGoodsLine("P1");
    const QString dh = bill->billNo();
    Sql::exec(db(), "update XS_OutDepot_M set isFlag=1 where DH=?", {dh}); // another window settled it
    bill->DeleteXSD();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where DH=?", {dh}), 1);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {dh}), 1);

    bill->SetXSD();
    bill->AddGoodsLine("P1");
    const QString open = bill->billNo();
    bill->DeleteXSD();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where DH=?", {open}), 0);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {open}), 0);
}

// The bill's amount follows its lines on the header at once and is stored when the bill is left,
// so that the shift's other bills and the next one read it as the lines add up.
TEST_P(CheckoutBillTest, TheBillsAmountIsStoredWhenTheBillIsLeft)
{
    addGoods({"P1"});
    const auto stored = [&](const QString &dh) {
        return Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_M where DH=?", {dh})).toString();
    };
    QString first;
    struct Case
    {
        const char *leave;
        std::function<void()> steps;
    };
    const Case cases[] = {
        {"a new sale", [&] { bill->SetXSD(); }},
        {"a new return", [&] { bill->SetTHD(); }},
        {"suspended", [&] { bill->suspend(); }},
        {"the bill before", [&] { bill->priorBill(); }},
        {"another bill resumed", [&] { bill->resume(first); }},
        {"the checkout closed", [&] { bill->discardIfEmpty(); }},
    };
    for (const Case &c : cases) {
        bill->SetXSD();
        bill->AddGoodsLine("P1");
        bill->AddGoodsLine("P1");
        const QString dh = bill->billNo();
        if (first.isEmpty())
            first = dh;
        EXPECT_EQ(bill->header().text("FJE"), "20") << c.leave;
        c.steps();
        EXPECT_EQ(stored(dh), "20") << c.leave;
    }

    // A till stopped before the amount was stored: the bill reached again takes its lines' sum.
    Sql::exec(db(), "update XS_OutDepot_M set FJE=999 where DH=?", {first});
    ASSERT_TRUE(bill->resume(first));
    EXPECT_EQ(bill->header().text("FJE"), "20");
    bill->SetXSD();
    EXPECT_EQ(stored(first), "20");

    // A voided bill goes with the amount it held.
    bill->AddGoodsLine("P1");
    const QString voided = bill->billNo();
    bill->DeleteXSD();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M where DH=?", {voided}), 0);
    EXPECT_NO_THROW(bill->SetXSD());
    EXPECT_EQ(stored(bill->billNo()), "0");
}

INSTANTIATE_DB_TEST_SUITE(CheckoutBillTest);

// What the price, quantity and discount boxes refuse leaves the line as stored: a bar code
// scanned into the quantity box is no quantity, and the next scan enters its line.
TEST_P(CheckoutBillTest, ABoxRefusesWhatIsNoNumberOfItsKindAndTheLineStaysAsStored)
{
    addGoods({"P1"});
    settings.setText("ZK_ZKGuZe", "单品折扣优先");
    struct Case
    {
        char box; // 'P' price, 'Q' quantity, 'D' discount, 'B' whole-bill discount
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {'Q', "6901234567890", "数量有误！"}, {'Q', "1.23456", "数量有误！"}, {'Q', "-2", "数量有误！"},
        {'Q', "1,5", "数量有误！"},           {'Q', "", "数量有误！"},        {'P', "1e9", "单价有误！"},
        {'P', "-1", "单价有误！"},            {'P', "abc", "单价有误！"},     {'D', "150", "折扣有误！"},
        {'D', "NaN", "折扣有误！"},           {'B', "-5", "折扣有误！"},
    };
    ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(1, c.box) + " " + c.text);
        prompt.messages.clear();
        const QString text = QString::fromUtf8(c.text);
        const bool taken = c.box == 'P' ? bill->setPrice(text)
            : c.box == 'Q'              ? bill->setQuantity(text)
            : c.box == 'D'              ? bill->SetLineDiscount(text)
                                        : bill->setBillDiscount(text);
        EXPECT_FALSE(taken);
        EXPECT_EQ(prompt.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(bill->lines().isEditing());
        EXPECT_EQ(line(), "1|10|100|10|10");
    }
    prompt.messages.clear();
    EXPECT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=? and FSL=1", {bill->billNo()}), 2);
    EXPECT_TRUE(prompt.messages.isEmpty());
}

// A quantity whose amount is beyond the range of numbers stops with the error, and leaves no
// half-made edit behind for the next scan to write or be refused by.
TEST_P(CheckoutBillTest, AnAmountBeyondRangeLeavesNoPendingLine)
{
    addGoods({"P1", "99999999"});
    ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    EXPECT_THROW(bill->setQuantity("999999"), DecimalOverflow);
    EXPECT_FALSE(bill->lines().isEditing());
    EXPECT_EQ(line(), "1|99999999|100|99999999|99999999");
    EXPECT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    EXPECT_EQ(bill->lines().rowCount(), 2);
}

TEST_P(CheckoutBillTest, TheAmountOfABillWithoutLinesOrOfLinesSummingToZeroIsZero)
{
    EXPECT_EQ(bill->header().text("FJE"), "0");
    addGoods({"P1"});
    ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    EXPECT_EQ(bill->header().text("FJE"), "10");
    ASSERT_TRUE(bill->setPrice("0"));
    EXPECT_EQ(bill->header().text("FJE"), "0");
    ASSERT_TRUE(bill->deleteCurrentLine());
    EXPECT_EQ(bill->header().text("FJE"), "0");
    // A bill left by an older till without its amount takes the sum of its lines.
    bill->writeTotal();
    Sql::exec(db(), "update XS_OutDepot_M set FJE=null where DH=?", {bill->billNo()});
    ASSERT_TRUE(bill->resume(bill->billNo()));
    EXPECT_EQ(bill->header().text("FJE"), "0");
}

// A line the line rule refuses ends the whole-bill discount and the pricing of the lines when a
// card is attached: the lines after it keep their prices and the refusal is said once.
TEST_P(CheckoutBillTest, ARefusedLineEndsTheStepOverTheBillsLines)
{
    addGoods({"P1"});
    addGoods({"P2"});
    Sql::exec(db(), "update Goods set FJQJ=9 where FIncode='P2'"); // cost 9: no discount below 90
    addCard({"8001", "启用", "启用", "60"});
    settings.setText("ZK_ZKGuZe", "会员折扣优先");
    settings.setText("XS_DChengBen", "启用");
    for (const char *code : {"P1", "P2", "P1"})
        ASSERT_EQ(bill->AddGoodsLine(code), CheckoutBill::Entry::Added);
    const auto discounts = [&] {
        QStringList seen;
        QSqlQuery q = Sql::exec(db(), "select FZK from XS_OutDepot_D where DH=? order by id", {bill->billNo()});
        while (q.next())
            seen << Decimal::fromVariant(q.value(0)).toString();
        return seen;
    };

    settings.setText("ZK_ZKGuZe", "单品折扣优先");
    EXPECT_FALSE(bill->setBillDiscount("50"));
    EXPECT_EQ(discounts(), (QStringList{"50", "100", "100"}));
    EXPECT_EQ(prompt.texts(), QStringList{SaleLineChecks::BelowCostMessage});

    prompt.messages.clear();
    settings.setText("ZK_ZKGuZe", "会员折扣优先");
    ASSERT_EQ(bill->ReadMemberCard("8001", {}).kind, MemberCardCheck::Outcome::Kind::Accepted);
    EXPECT_EQ(discounts(), (QStringList{"60", "100", "100"}));
    EXPECT_EQ(prompt.texts(), QStringList{SaleLineChecks::BelowCostMessage});
    EXPECT_EQ(bill->header().text("FJE"), "26");
}

// A bill that another workstation settled or voided takes no more changes from this checkout:
// its lines and amounts stay as they were settled, and the cashier is told.
TEST_P(CheckoutBillTest, ABillSettledOrVoidedElsewhereTakesNoMoreChanges)
{
    addGoods({"P1"});
    addGoods({"P2"});
    ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    const QString dh = bill->billNo();
    Sql::exec(db(), "update XS_OutDepot_M set isFlag=1, FJE=9, YS_JE=10, YH_JE=1 where DH=?", {dh});

    EXPECT_EQ(bill->AddGoodsLine("P2"), CheckoutBill::Entry::Refused);
    EXPECT_FALSE(bill->setQuantity("3"));
    EXPECT_FALSE(bill->deleteCurrentLine());
    bill->writeTotal();
    EXPECT_EQ(prompt.texts(), QStringList(4, TFM_Data::BillClosedMessage));
    EXPECT_FALSE(bill->lines().isEditing());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=? and Fincode='P1' and FSL=1", {dh}), 1);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {dh}), 1);
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from XS_OutDepot_M where DH=?", {dh})).toString(), "9");

    prompt.messages.clear();
    bill->SetXSD();
    ASSERT_EQ(bill->AddGoodsLine("P1"), CheckoutBill::Entry::Added);
    const QString voided = bill->billNo();
    Sql::exec(db(), "delete from XS_OutDepot_M where DH=?", {voided});
    Sql::exec(db(), "delete from XS_OutDepot_D where DH=?", {voided});
    EXPECT_EQ(bill->AddGoodsLine("P2"), CheckoutBill::Entry::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{TFM_Data::BillClosedMessage});
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where DH=?", {voided}), 0);
}
