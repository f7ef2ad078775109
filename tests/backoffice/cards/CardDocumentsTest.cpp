/*
 * Tests the header datasets of the four card documents: recharges, points, count top-ups and
 * consumptions. The first test covers what appending a header stamps. The second covers which
 * amount texts posting refuses. The third covers the card number being required and the number a
 * header gets. Each case opens the header on an empty table with openEmpty, appends a row, sets
 * fields and calls post. The result is read from post's return value and from the texts the prompt
 * recorded, which are cleared before each post so every case sees only its own messages.
 */
#include "CardFixture.h"

#include "common/db/ServerClock.h"

namespace {

class CardDocuments : public CardTest
{
};

TEST_P(CardDocuments, NewHeadersAreStampedWithServerDateOperatorPeriodAndKind)
{
    // Today is taken from the server clock, not the local one, because append stamps FDate with
    // the server's date and a workstation whose clock is off would otherwise fail the comparison.
    const QString today = serverNow(db()).date().toString("yyyy-MM-dd");
    DataSet &recharge = data->ICChuZhi_M();
    openEmpty(recharge, "ICChuZhi");
    recharge.append();
    // The period is compared with a fixed value while FDate is today's date, so the period stamped
    // on a new header does not follow the date.
    EXPECT_EQ(recharge.text("QiJian"), "201008");
    EXPECT_EQ(recharge.text("FDate"), today);
    EXPECT_EQ(recharge.text("FCZY"), QStringLiteral("张三"));
    EXPECT_EQ(recharge.text("FType"), QStringLiteral("后台储值"));

    DataSet &points = data->ICJiFen_M();
    openEmpty(points, "ICJiFen");
    points.append();
    EXPECT_EQ(points.text("QiJian"), "201008");
    EXPECT_EQ(points.text("FType"), QStringLiteral("消费积分"));

    DataSet &topUp = data->ICJiCi_M();
    openEmpty(topUp, "ICJiCi_M");
    topUp.append();
    EXPECT_EQ(topUp.text("FDate"), today);
    EXPECT_EQ(topUp.text("FCZY"), QStringLiteral("张三"));

    DataSet &consumption = data->ICXiaoFei_M();
    openEmpty(consumption, "ICXiaoFei_M");
    consumption.append();
    // A new consumption starts with every one of its six amount fields at zero, so totals computed
    // from them never meet a blank.
    for (const char *field : {"FYS_JinE", "FSS_JinE", "FYH_JinE", "FXJ_JE", "FCZ_JE", "FJC_JE"})
        EXPECT_EQ(consumption.text(field), "0") << field;
}

// Amounts are checked as numbers: blank and any zero are refused, and a negative credit; a negative
// consumption takes points off.
TEST_P(CardDocuments, ZeroAndNegativeAmountsAreRefused)
{
    // Each case holds the amount text, whether the recharge posts, what the recharge prompt says,
    // and what the points prompt says. An empty points text on a failing case means points posts
    // anyway, so "-5" is refused as a negative recharge but posts as points.
    const QList<std::tuple<const char *, bool, const char *, const char *>> cases = {
        {"", false, "储值金额不能为空或零！请选择！", "消费金额不能为空或零！请输入！"},
        {"0", false, "储值金额不能为空或零！请选择！", "消费金额不能为空或零！请输入！"},
        {" 0", false, "储值金额不能为空或零！请选择！", "消费金额不能为空或零！请输入！"},
        {"0.00", false, "储值金额不能为空或零！请选择！", "消费金额不能为空或零！请输入！"},
        {"-5", false, "储值金额不能为负数！", ""}, // a negative consumption takes points off
        {"20", true, "", ""}};
    for (const auto &[amount, passes, rechargeSaid, pointsSaid] : cases) {
        // Every case appends a fresh row on a freshly opened empty set, so a row posted by an
        // earlier case never carries its values into the next one.
        DataSet &recharge = data->ICChuZhi_M();
        openEmpty(recharge, "ICChuZhi");
        recharge.append();
        recharge.setValue("FCardNo", "8001");
        // fromLatin1 is enough here because every amount text in the cases is plain ASCII.
        recharge.setValue("FCZ_JinE", QString::fromLatin1(amount));
        prompt.messages.clear();
        EXPECT_EQ(post(recharge), passes) << '"' << amount << '"';
        EXPECT_EQ(prompt.texts(), passes ? QStringList() : QStringList(QString::fromUtf8(rechargeSaid)))
            << '"' << amount << '"';

        DataSet &points = data->ICJiFen_M();
        openEmpty(points, "ICJiFen");
        points.append();
        points.setValue("FCardNo", "8001");
        points.setValue("FXF_JinE", QString::fromLatin1(amount));
        prompt.messages.clear();
        // Points pass when the recharge passes, or when no points message is expected: for "20"
        // both pass, and for "-5" only points pass.
        const bool pointsPass = passes || QString::fromUtf8(pointsSaid).isEmpty();
        EXPECT_EQ(post(points), pointsPass) << '"' << amount << '"';
        EXPECT_EQ(prompt.texts(), pointsPass ? QStringList() : QStringList(QString::fromUtf8(pointsSaid)))
            << '"' << amount << '"';
    }
    expectNothingSaidInsideTransaction();
}

TEST_P(CardDocuments, EveryHeaderNeedsACardAndIsNumberedOnceWithItsPrefix)
{
    // Each header comes with its table and the stem its first number must start with, the letters
    // in the stem differing per document kind.
    const QList<std::tuple<DataSet *, QString, QString>> headers = {
        {&data->ICChuZhi_M(), "ICChuZhi", "CZ-101-201008"},
        {&data->ICJiFen_M(), "ICJiFen", "JF-101-201008"},
        {&data->ICJiCi_M(), "ICJiCi_M", "JC-101-201008"},
        {&data->ICXiaoFei_M(), "ICXiaoFei_M", "XF-101-201008"},
    };
    for (const auto &[set, table, stem] : headers) {
        openEmpty(*set, table);
        set->append();
        // A card number made only of spaces is refused like an empty one, so the check trims
        // before testing.
        set->setValue("FCardNo", "  ");
        // The value "10" goes into the header's amount field where it has one, otherwise into
        // FMemo. This keeps the top-up and consumption headers clear of any amount refusal, so
        // only the card check can fail.
        set->setValue(set->hasField("FCZ_JinE") ? "FCZ_JinE" : set->hasField("FXF_JinE") ? "FXF_JinE" : "FMemo", "10");
        prompt.messages.clear();
        EXPECT_FALSE(post(*set)) << table.toStdString();
        EXPECT_EQ(prompt.texts(), QStringList(QStringLiteral("会员卡号不能为空！请选择！"))) << table.toStdString();
        set->setValue("FCardNo", "A1");
        ASSERT_TRUE(post(*set)) << table.toStdString();
        const QString number = set->text("DH");
        EXPECT_TRUE(number.startsWith(stem)) << number.toStdString();

        // A second post after an edit must keep the number already given, since a saved document
        // is updated and not numbered again.
        set->setValue("FMemo", "again");
        ASSERT_TRUE(post(*set));
        EXPECT_EQ(set->text("DH"), number) << "a saved document keeps its number";
        // The count of one row shows that the second post updated the saved row instead of
        // inserting another one.
        EXPECT_EQ(text(QStringLiteral("select count(*) from %1").arg(table)), "1");
    }
}

INSTANTIATE_DB_TEST_SUITE(CardDocuments);

} // namespace
