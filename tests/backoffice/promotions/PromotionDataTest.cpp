// The data module's searches, lines and deletes, as the promotions window runs them.

#include "PromotionFixture.h"

#include "common/ui/ErrorGuard.h"

namespace {

QStringList numbersOf(DataSet &rows)
{
    // All rows are fetched first, so the CXBH numbers come back complete and in result order.
    rows.fetchAll();
    QStringList numbers;
    for (int row = 0; row < rows.rowCount(); ++row)
        numbers << rows.text(row, rows.fieldIndex("CXBH"));
    return numbers;
}

class PromotionSearches : public PromotionTest
{
};

TEST_P(PromotionSearches, ListByKindStateLastDayAndKeyword)
{
    addScheme("CX-1-00001", "全场折扣", "春节大促", dayText(0));
    addScheme("CX-1-00002", "全场折扣", "元宵折扣", dayText(1));
    addScheme("CX-1-00003", "全场折扣", "春季清仓", dayText(30), false);
    addScheme("CX-1-00004", "特价促销", "春节特价", dayText(0));
    addScheme("CX-1-00005", "特价促销", "旧特价", dayText(-1));
    addScheme("CX-1-00006", "特价促销", "100%好价", dayText(5));
    struct Case
    {
        const char *name;
        PromotionPage page;
        QString keyword;
        bool showAll;
        QStringList expected;
    };
    const PromotionPage D = PromotionPage::Discount;
    const PromotionPage S = PromotionPage::SpecialPrice;
    // With last day today, discount 00001 is no longer running while special price 00004 still is.
    // showAll adds the stopped 00003 and the past 00005.
    const QList<Case> cases = {
        {"a discount ends before its last day", D, "", false, {"CX-1-00002"}},
        {"a special price runs on its last day", S, "", false, {"CX-1-00004", "CX-1-00006"}},
        {"the box shows stopped and past schemes", D, "", true, {"CX-1-00001", "CX-1-00002", "CX-1-00003"}},
        {"the box on special prices", S, "", true, {"CX-1-00004", "CX-1-00005", "CX-1-00006"}},
        {"part of a name", D, "春", true, {"CX-1-00001", "CX-1-00003"}},
        {"part of a name among the running", D, "春", false, {}},
        {"the number exactly", S, "CX-1-00005", true, {"CX-1-00005"}},
        {"part of a number is no match", S, "00005", true, {}},
        {"a quote is only text", S, "春'节", true, {}},
        {"a percent sign is only text", S, "%", true, {"CX-1-00006"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        data->search({c.page, c.keyword, c.showAll});
        EXPECT_EQ(numbersOf(data->schemes(c.page)), c.expected);
    }
    // No search showed a message, the quote case included.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(PromotionSearches, TheLinesFollowTheSpecialPriceShown)
{
    addScheme("CX-1-00001", "特价促销", "甲", dayText(3));
    addScheme("CX-1-00002", "特价促销", "乙", dayText(3));
    addLine("CX-1-00001", "G1");
    addLine("CX-1-00002", "G1");
    addLine("CX-1-00002", "G2");
    data->search({PromotionPage::SpecialPrice, {}, false});
    DataSet &lines = data->ADO_TeJia_D();
    // The first scheme shown, CX-1-00001, has only G1. FName and FHYJ come from the goods data the
    // fixture provides.
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(lines.text("FName"), "可乐");
    EXPECT_EQ(lines.text("FHYJ"), "2.8");
    // Moving to the next scheme reloads the lines for CX-1-00002, which has two.
    data->ADO_TeJia().next();
    EXPECT_EQ(lines.rowCount(), 2);
}

INSTANTIATE_DB_TEST_SUITE(PromotionSearches);

class PromotionLines : public PromotionTest
{
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        if (IsSkipped())
            return;
        // One running special price is shown, so each line test has a current scheme to add lines
        // to.
        addScheme("CX-1-00001", "特价促销", "周末特价", dayText(3));
        data->search({PromotionPage::SpecialPrice, {}, false});
    }
};

TEST_P(PromotionLines, AGoodsItemIsListedOnceUnlimited)
{
    DataSet &lines = data->ADO_TeJia_D();
    EXPECT_EQ(data->addGoodsLine("G1"), TFM_CXData::LineAdded::Added);
    EXPECT_EQ(data->addGoodsLine("G2"), TFM_CXData::LineAdded::Added);
    EXPECT_EQ(lines.rowCount(), 2);
    // The line just added becomes current and carries the defaults shown: no quantity limit and
    // the goods' FLSJ.
    EXPECT_EQ(lines.text("Fincode"), "G2") << "the new line is the current one";
    EXPECT_EQ(lines.text("FXLFangShi"), "不限量");
    EXPECT_EQ(lines.text("FLSJ"), "3.5");

    EXPECT_EQ(data->addGoodsLine("G1"), TFM_CXData::LineAdded::AlreadyListed);
    EXPECT_EQ(prompt.texts(), QStringList{"列表中存在此商品！不能重复添加！"});
    // Only the two accepted lines are in CuXiao_D, so each added line is written at once and the
    // refused duplicate writes nothing.
    EXPECT_EQ(count("select count(*) from CuXiao_D where CXBH='CX-1-00001'"), 2);
    expectNothingSaidInsideTransaction();
}

TEST_P(PromotionLines, TypedPricesAndLimitsAreSavedAndALineIsDeletedAlone)
{
    DataSet &lines = data->ADO_TeJia_D();
    data->addGoodsLine("G1");
    data->addGoodsLine("G2");
    // first() makes G1 current before the typed price and limits are saved.
    lines.first();
    lines.setValue("FTeJia", "2.55");
    lines.setValue("FXLFangShi", "每日限量");
    lines.setValue("FXL_GSL", "10");
    ASSERT_TRUE(data->saveLine());
    EXPECT_EQ(text("select FXLFangShi from CuXiao_D where Fincode='G1'"), "每日限量");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FTeJia from CuXiao_D where Fincode='G1'")).toString(), "2.55");
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FXL_GSL from CuXiao_D where Fincode='G1'")).toString(), "10");

    // deleteLine removes only the current G1 line and leaves G2 in both the list and the table.
    data->deleteLine();
    EXPECT_EQ(lines.rowCount(), 1);
    EXPECT_EQ(text("select Fincode from CuXiao_D"), "G2");
}

// A special price is saved as a discount rate is: only one the till can sell at. A refused price
// is told, writes nothing and stays typed; an empty one is no price yet.
TEST_P(PromotionLines, ASpecialPriceOutsideWhatATillSellsAtIsRefused)
{
    DataSet &lines = data->ADO_TeJia_D();
    data->addGoodsLine("G1");
    // Negative, too large and non-numeric prices are each refused the same way.
    for (const char *price : {"-5", "-0.01", "100000000", "abc"}) {
        SCOPED_TRACE(price);
        prompt.messages.clear();
        lines.setValue("FTeJia", QString::fromLatin1(price));
        EXPECT_FALSE(data->saveLine());
        EXPECT_EQ(prompt.texts(), QStringList{PromotionValues::PriceOutOfRange});
        // The refused line stays in edit with the typed price, and the column stays null.
        EXPECT_TRUE(lines.isEditing());
        EXPECT_TRUE(Sql::scalar(db(), "select FTeJia from CuXiao_D where Fincode='G1'").isNull());
        expectNothingSaidInsideTransaction();
    }
    // An empty price is accepted as no price yet. 0 and 99999999.5 are accepted, while -0.01 and
    // 100000000 are not.
    for (const char *price : {"", "0", "99999999.5"}) {
        SCOPED_TRACE(price);
        lines.setValue("FTeJia", QString::fromLatin1(price));
        EXPECT_TRUE(data->saveLine());
    }
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FTeJia from CuXiao_D where Fincode='G1'")).toString(), "99999999.5");
}

TEST_P(PromotionLines, NoSchemeShownTakesNoLine)
{
    // A search that matches nothing leaves no current scheme for a line to join.
    data->search({PromotionPage::SpecialPrice, "none such", true});
    EXPECT_EQ(data->addGoodsLine("G1"), TFM_CXData::LineAdded::NoScheme);
    EXPECT_EQ(count("select count(*) from CuXiao_D"), 0);
}

INSTANTIATE_DB_TEST_SUITE(PromotionLines);

class PromotionDeletes : public PromotionTest
{
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        if (IsSkipped())
            return;
        addScheme("CX-1-00001", "特价促销", "甲", dayText(3));
        addScheme("CX-1-00002", "特价促销", "乙", dayText(3));
        addLine("CX-1-00001", "G1");
        addLine("CX-1-00001", "G2");
        addLine("CX-1-00002", "G1");
        data->search({PromotionPage::SpecialPrice, {}, false});
    }

    void refuseSchemeDeletes()
    {
        // The trigger aborts every delete on CuXiao. SQLite raises inside the trigger body, while
        // the other engine needs a PL/pgSQL function for its trigger to call.
        if (database().engine() == SqlDialect::Engine::Sqlite) {
            Sql::run(db(), "create trigger keep_scheme before delete on CuXiao begin select raise(abort, 'kept'); end");
            return;
        }
        Sql::run(db(), "create function keep_scheme() returns trigger language plpgsql as $$ begin raise exception 'kept'; end $$");
        Sql::run(db(), "create trigger keep_scheme before delete on CuXiao for each row execute function keep_scheme()");
    }
};

TEST_P(PromotionDeletes, ASpecialPriceGoesWithItsOwnLines)
{
    // Deletes the scheme shown first, CX-1-00001.
    data->deleteScheme(PromotionPage::SpecialPrice);
    EXPECT_EQ(count("select count(*) from CuXiao where CXBH='CX-1-00001'"), 0);
    EXPECT_EQ(count("select count(*) from CuXiao_D where CXBH='CX-1-00001'"), 0);
    EXPECT_EQ(count("select count(*) from CuXiao_D where CXBH='CX-1-00002'"), 1);
    // The list moves on to the remaining scheme and loads its one line.
    EXPECT_EQ(data->ADO_TeJia().text("CXBH"), "CX-1-00002");
    EXPECT_EQ(data->ADO_TeJia_D().rowCount(), 1) << "the lines of the scheme now shown";
}

TEST_P(PromotionDeletes, ASchemeThatCannotGoKeepsEveryLine)
{
    refuseSchemeDeletes();
    // guarded reports false because the delete raised an error, and one error prompt is shown.
    EXPECT_FALSE(guarded([&] { data->deleteScheme(PromotionPage::SpecialPrice); }));
    EXPECT_EQ(count("select count(*) from CuXiao"), 2);
    // Both lines of the kept scheme are still there, so a scheme that cannot be deleted loses none
    // of its lines.
    EXPECT_EQ(count("select count(*) from CuXiao_D where CXBH='CX-1-00001'"), 2);
    EXPECT_EQ(data->ADO_TeJia().rowCount(), 2);
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, "error");
    expectNothingSaidInsideTransaction();
}

TEST_P(PromotionDeletes, ADiscountIsDeletedAlone)
{
    addScheme("CX-1-00003", "全场折扣", "丙", dayText(3));
    data->search({PromotionPage::Discount, {}, false});
    // Only CX-1-00003 goes, and all three special-price lines stay.
    data->deleteScheme(PromotionPage::Discount);
    EXPECT_EQ(count("select count(*) from CuXiao"), 2);
    EXPECT_EQ(count("select count(*) from CuXiao_D"), 3);
}

INSTANTIATE_DB_TEST_SUITE(PromotionDeletes);

class PromotionTargets : public PromotionTest
{
};

TEST_P(PromotionTargets, EverybodyMembersAndEachCardTypeByNumberAndName)
{
    // The two fixed targets come first, then one "number|name" entry per card type.
    EXPECT_EQ(data->targetList(), QStringList({"全部客户", "全部会员", "02|普通卡", "VIP|贵宾卡"}));
}

INSTANTIATE_DB_TEST_SUITE(PromotionTargets);

} // namespace
