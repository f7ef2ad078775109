// The amounts of card documents are a quantity times a price rounded once to four places:
// 1.5091 x 75.489 = 113.92044990 is 113.9204, where rounding first to six places would give
// 113.9205.

#include "CardFixture.h"

#include "backoffice/cards/ConsumptionAudit.h"

namespace {

// The single four-place rounding of 1.5091 x 75.489 = 113.92044990.
const char *const Exact = "113.9204";

class CardAmountRounding : public CardTest
{
protected:
    // Posts a header for card 8001 first, then appends one G1 line carrying the given values. The
    // line is posted inside a TransactionGuard, which is committed only after that post succeeds.
    // Each ASSERT returns from the helper at the first failure.
    void addLine(DataSet &header, const QString &headerTable, DataSet &lines, const QVariantMap &values)
    {
        openEmpty(header, headerTable);
        header.append();
        header.setValue("FCardNo", "8001");
        ASSERT_TRUE(post(header));
        TransactionGuard tx(db());
        ASSERT_TRUE(lines.append());
        lines.setValue("Fincode", "G1");
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            lines.setValue(it.key(), it.value());
        ASSERT_TRUE(lines.post());
        tx.commit();
    }
};

TEST_P(CardAmountRounding, LinesStoreTheirAmountsRoundedOnce)
{
    data->reloadJiCiLines();
    addLine(data->ICJiCi_M(), "ICJiCi_M", data->ICJiCi_D(), {{"FSL", "1.5091"}, {"FDJ", "75.489"}});
    EXPECT_EQ(number("select FJE from ICJiCi_D"), Exact) << "a count top-up";

    data->reloadXiaoFeiLines();
    addLine(data->ICXiaoFei_M(), "ICXiaoFei_M", data->ICXiaoFei_D(),
            {{"FYSDJ", "80"}, {"FDJ", "75.489"}, {"FSL", "1.5091"}});
    EXPECT_EQ(number("select FJE from ICXiaoFei_D"), Exact) << "a consumption";
}

// The consumption's cost is the lines' quantities times their costs.
TEST_P(CardAmountRounding, AConsumptionAuditStampsItsCostRoundedOnce)
{
    // G1's cost is 1 x 75.489 = 75.489, and G2's is 1.5091 x 75.489 = 113.92044990, rounded once
    // to 113.9204. The audit's FCB_JE is therefore 189.4094.
    Sql::exec(db(), "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                    "values('XF1','2010-08-05','8001','普通消费',10,0,10,10,0,0,'张三',0)");
    Sql::exec(db(), "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values('XF1','G1',10,100,10,1,10,75.489)");
    Sql::exec(db(), "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) values('XF1','G2',0,100,0,1.5091,0,75.489)");
    ASSERT_EQ(auditConsumption(db(), context(), "XF1", PointsSettings{}), CardAuditResult::Audited);
    EXPECT_EQ(number("select FCB_JE from ICXiaoFei_M where DH='XF1'"), "189.4094") << "75.489 + 1.5091 x 75.489";
}

INSTANTIATE_DB_TEST_SUITE(CardAmountRounding);

} // namespace
