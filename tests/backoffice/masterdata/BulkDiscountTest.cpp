/*
 * Tests the bulk discount applied to a listed set of goods, the check that turns typed text into a
 * rate, the direct-ship sale price choice and the registry of pick targets. The bulk-discount
 * fixture seeds four goods and opens a DataSet on category 0101 only, with the goods rules
 * attached. After each apply it checks both the stored rows and the prompt log. Only the three
 * listed items may change, and a refusal on any row must leave all of them as stored.
 */
#include "MasterDataFixture.h"

#include "backoffice/masterdata/BulkDiscount.h"
#include "backoffice/masterdata/GoodsFilter.h"
#include "backoffice/masterdata/MasterDataRules.h"
#include "backoffice/masterdata/PickCaller.h"
#include "common/db/SqlDialect.h"
#include "common/settings/Settings.h"
#include "tests/support/RecordingPrompt.h"

namespace {

// Each case pairs the typed text with the expected rate, or nullopt when refused. Leading zeros
// pass ("050" gives 50). A sign, a space, a letter, an empty text or any value over 100 is
// refused.
TEST(BulkDiscountRate, AWholeNumberFrom0To100)
{
    const QList<std::pair<QString, std::optional<int>>> cases = {
        {"0", 0}, {"100", 100}, {"80", 80}, {"050", 50}, {"101", std::nullopt}, {"", std::nullopt},
        {"5a", std::nullopt}, {"-1", std::nullopt}, {" 5", std::nullopt}, {"1000", std::nullopt},
    };
    for (const auto &[text, rate] : cases)
        EXPECT_EQ(BulkDiscount::rate(text), rate) << text.toStdString();
}

class BulkDiscountTest : public MasterDataTest
{
protected:
    void seed() override
    {
        // W1 sits in another category, so the filtered list leaves it out and it shows whether
        // apply touches rows that are not listed.
        addCategories({"0101", "0201"});
        addGoods({"A1", "甲", "J", "0101"});
        addGoods({"A2", "乙", "Y", "0101"});
        addGoods({"A3", "丙", "B", "0101"});
        addGoods({"W1", "洗车", "XC", "0201"});
    }

    void SetUp() override
    {
        MasterDataTest::SetUp();
        // When the base setup skipped this database, the test body will not run, so the DataSet is
        // not built.
        if (IsSkipped())
            return;
        // The list the bulk action works on is Goods filtered by goodsQuery to category 0101, with
        // the goods rules attached so each row apply writes passes through them.
        goods = std::make_unique<DataSet>(db());
        goods->setUpdateTable("Goods");
        MasterDataRules::attachGoods(*goods, {nullptr, &settings, {}});
        GoodsFilter filter;
        filter.category = "0101";
        goodsQuery(SqlDialect::of(db()), filter).applyTo(*goods);
        goods->open();
    }
    void TearDown() override
    {
        // The DataSet is released first so nothing still uses the database when the base teardown
        // runs.
        goods.reset();
        MasterDataTest::TearDown();
    }

    // "code:FisZK:FZKValue" of every goods item in the database.
    QStringList stored() const
    {
        QSqlQuery q = Sql::exec(db(), "select FIncode, FisZK, FZKValue from Goods order by FIncode");
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + u':' + q.value(1).toString() + u':'
                        + DataSet::displayText(q.value(2), true);
        return rows;
    }

    // Captures every message or question the code under test raises, so tests can check what the
    // user would have seen.
    RecordingPrompt prompt;
    Settings settings;
    std::unique_ptr<DataSet> goods;
};

TEST_P(BulkDiscountTest, EveryListedGoodsItemAndNoOther)
{
    // Rate 80 with flag 禁用: the three listed goods take both values, while W1 keeps its stored
    // 启用:100.
    EXPECT_EQ(BulkDiscount::apply(*goods, "禁用", 80), BulkDiscount::Result::Done);
    EXPECT_EQ(stored(), (QStringList{"A1:禁用:80", "A2:禁用:80", "A3:禁用:80", "W1:启用:100"}));
    EXPECT_TRUE(prompt.messages.isEmpty());
    // Each row went through the goods rule: stamped and its category in use.
    EXPECT_EQ(count("select count(*) from Goods where UpTime is not null"), 3);
    EXPECT_EQ(count("select isFlag from ClsMsg where FNo='0101'"), 1);
}

TEST_P(BulkDiscountTest, ARowTheRuleRefusesKeepsTheWholeListAsItWas)
{
    // Emptying A2's mnemonic directly in the table and refreshing the list makes the goods rule
    // refuse that one row partway through apply.
    Sql::exec(db(), "update Goods set FjName='' where FIncode='A2'");
    goods->refresh();
    EXPECT_EQ(BulkDiscount::apply(*goods, "禁用", 0), BulkDiscount::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"助记码不能为空，请重新输入！"});
    // Every row is back to 启用:100, including those the rule did not refuse, so the change is all
    // or nothing.
    EXPECT_EQ(stored(), (QStringList{"A1:启用:100", "A2:启用:100", "A3:启用:100", "W1:启用:100"}));
    // The DataSet is left browsing on the refused row, and row 0 shows the stored flag rather than
    // the one apply had set.
    EXPECT_EQ(goods->state(), DataSet::State::Browse);
    EXPECT_EQ(goods->text("FIncode"), "A2"); // where it stopped
    EXPECT_EQ(goods->text(0, goods->fieldIndex("FisZK")), "启用"); // the list shows what is stored
}

// Repeats each parameterised test above for every database parameter the macro supplies.
INSTANTIATE_DB_TEST_SUITE(BulkDiscountTest);

TEST(DirectShipSalePrice, TheSettingChoosesThePriceAndZeroFallsBackToRetail)
{
    const Decimal retail = *Decimal::parse(u"9.5");
    // price builds a getter rather than a value, because directShipSalePrice takes the last sale
    // and last client prices as callables. An empty std::function stands for no client chosen.
    const auto price = [](const char *text) { return [text] { return *Decimal::parse(QString::fromLatin1(text)); }; };
    struct Case
    {
        QString setting;
        std::function<Decimal()> lastSale, lastClient;
        QString expected;
    };
    // 最近售价 takes the last sale price and 客户跟踪 the last price to the client. Any other setting, an
    // empty callable or a zero price falls back to retail. For example, the second case yields 9.5
    // because its last sale is 0.
    const QList<Case> cases = {
        {"最近售价", price("8"), price("7"), "8"},
        {"最近售价", price("0"), price("7"), "9.5"}, // no earlier sale line (a service item)
        {"客户跟踪", price("8"), price("7"), "7"},
        {"客户跟踪", price("8"), {}, "9.5"},         // no client chosen
        {"客户跟踪", price("8"), price("0"), "9.5"},
        {"预设", price("8"), price("7"), "9.5"},
        {"", price("8"), price("7"), "9.5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(directShipSalePrice(c.setting, retail, c.lastSale, c.lastClient).toString(), c.expected)
            << c.setting.toStdString();
}

TEST(PickTargets, FoundByContextAndKindUntilRemoved)
{
    // One target registers for two kinds under Purchase, so a single remove drops both entries
    // while the Sales entry stays.
    PickTarget purchase, sales;
    PickTargets targets;
    targets.add(PickCallers::Purchase, PickKind::Goods, &purchase);
    targets.add(PickCallers::Purchase, PickKind::Provider, &purchase);
    targets.add(PickCallers::Sales, PickKind::Client, &sales);
    EXPECT_EQ(targets.find(PickCallers::Purchase, PickKind::Goods), &purchase);
    EXPECT_EQ(targets.find(PickCallers::Purchase, PickKind::Provider), &purchase);
    EXPECT_EQ(targets.find(PickCallers::Purchase, PickKind::Client), nullptr);
    // A kind is found only under the caller it was added for, and an empty caller finds nothing.
    EXPECT_EQ(targets.find(PickCallers::Sales, PickKind::Goods), nullptr); // edits instead
    EXPECT_EQ(targets.find({}, PickKind::Goods), nullptr);
    targets.remove(&purchase);
    EXPECT_EQ(targets.find(PickCallers::Purchase, PickKind::Goods), nullptr);
    EXPECT_EQ(targets.find(PickCallers::Sales, PickKind::Client), &sales);
}

} // namespace
