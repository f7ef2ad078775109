#include "CardFixture.h"

#include "backoffice/cards/CardStatus.h"
#include "backoffice/cards/CardUse.h"

namespace {

// Cards 8001 (inner code A1, stored value put there by hand), 8002 (inner code A2) and 8003 (no inner
// code); nothing names them yet.
class CardUseTest : public CardTest
{
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,CardStat,HY_Name) "
                        "values('8002','A2','VIP','启用','赵六'),('8003','','VIP','启用','孙八')");
    }
    QVariant id(const char *card) const { return Sql::scalar(db(), "select id from ICCardMsg where CardNo=?", {QString::fromLatin1(card)}); }
};

// A card is in use when anything keeps money or history under either of its numbers, whether an
// audit marked it or not (the till never does).
TEST_P(CardUseTest, ACardIsInUseWhenAnythingNamesIt)
{
    struct Case
    {
        const char *what, *sql;
    };
    const Case cases[] = {
        {"a till bill", "insert into XS_OutDepot_M(DH,FType,BCID,FCardNo,isFlag) values('P1','POS销售','B1','8002',1)"},
        {"an open recharge by inner code", "insert into ICChuZhi(DH,FCardNo,isFlag) values('CZ1','A2',0)"},
        {"a points movement", "insert into ICJiFen(DH,FCardNo,isFlag) values('JF1','8002',1)"},
        {"a count top-up", "insert into ICJiCi_M(DH,FCardNo,isFlag) values('JC1','8002',0)"},
        {"a count balance", "insert into ICJiCi_N(FCardNo,Fincode,FSL) values('8002','G1',0)"},
        {"a consumption", "insert into ICXiaoFei_M(DH,FCardNo,isFlag) values('XF1','A2',0)"},
        {"a ledger row", "insert into ShouKuan(FDH,FClientNO,FJE,isFlag) values('P2','8002',5,1)"},
        {"the mark of an audit", "update ICCardMsg set isFlag=1 where CardNo='8002'"},
    };
    for (const Case &c : cases) {
        for (const char *table : {"XS_OutDepot_M", "ICChuZhi", "ICJiFen", "ICJiCi_M", "ICJiCi_N", "ICXiaoFei_M", "ShouKuan"})
            Sql::exec(db(), QStringLiteral("delete from %1").arg(QLatin1String(table)));
        Sql::exec(db(), "update ICCardMsg set isFlag=0");
        EXPECT_FALSE(CardUse::inUse(db(), id("8002"))) << c.what;
        Sql::exec(db(), QString::fromUtf8(c.sql));
        EXPECT_TRUE(CardUse::inUse(db(), id("8002"))) << c.what;
        EXPECT_FALSE(CardStatus::editorMayChangeStatus(db(), id("8002"))) << c.what;
        EXPECT_FALSE(CardUse::inUse(db(), id("8003"))) << c.what;
    }
    EXPECT_FALSE(CardUse::inUse(db(), id("8001"))); // a balance alone names nothing
    EXPECT_FALSE(CardUse::inUse(db(), QVariant()));
    EXPECT_TRUE(CardStatus::editorMayChangeStatus(db(), QVariant())); // a new card
}

// A document with no card names no card, not even one without an inner code.
TEST_P(CardUseTest, ADocumentWithoutACardNamesNone)
{
    Sql::exec(db(), "insert into ICChuZhi(DH,FCardNo,isFlag) values('CZ1','',0)");
    Sql::exec(db(), "insert into ICXiaoFei_M(DH,FCardNo,isFlag) values('XF1',null,0)");
    EXPECT_FALSE(CardUse::inUse(db(), id("8003")));
    EXPECT_FALSE(CardUse::inUse(db(), id("8002")));
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(CardUseTest);
