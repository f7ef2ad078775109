/*
 * Checks StockAlarm's queries against seeded stock: which stock rows fall above their upper limit
 * or below their lower one, filtered by kind, keyword and category. seed() builds two warehouses,
 * two categories and five goods with different limit combinations. rows() opens whatever query a
 * StockAlarm call returns on a fresh DataSet and lists each row as warehouse/code in result order,
 * which is what each expectation compares.
 */
#include "MasterDataFixture.h"

#include "backoffice/masterdata/StockAlarm.h"
#include "common/db/SqlDialect.h"

namespace {

class StockAlarmTest : public MasterDataTest
{
protected:
    void seed() override
    {
        addCategories({"0101", "0102"});
        addDepot("01", "主仓");
        addDepot("02", "分仓01");
        addGoods({"A", "可乐", "KL", "0101"});
        addGoods({"B", "雪碧", "XB", "0102"});
        addGoods({"C", "无限", "WX", "0101"});
        addGoods({"D", "半限", "BX", "0102"});
        addGoods({"E", "高01", "G", "0101"});
        for (const char *code : {"A", "B", "E"})
            setLimits(code, "10", "2");
        setLimits("C", "", "");   // no limits: never an alarm
        setLimits("D", "", "5");  // only a lower limit
        addStock("A", "01", 15);  // high
        addStock("A", "02", 1);   // low
        addStock("B", "01", 5);   // within
        addStock("B", "02", 0);   // low
        // C has no limits, so neither 999 nor -3 counts as an alarm.
        addStock("C", "01", 999);
        addStock("C", "02", -3);
        addStock("D", "01", 4);   // low
        addStock("D", "02", 100); // no upper limit: not high
        // E only has stock in warehouse 02, so it can only show up there.
        addStock("E", "02", 50);  // high
    }

    // "warehouse/code" of every row listed.
    QStringList rows(const ListQuery &query)
    {
        DataSet list(db());
        query.applyTo(list);
        list.open();
        QStringList result;
        // rowCount is read after fetchAll, so the list covers every row of the query.
        list.fetchAll();
        for (int r = 0; r < list.rowCount(); ++r)
            result << list.text(r, list.fieldIndex("DepotName")) + u'/' + list.text(r, list.fieldIndex("FIncode"));
        return result;
    }
};

TEST_P(StockAlarmTest, RowsOutsideTheirLimitsByRadioAndKeyword)
{
    using K = StockAlarm::Kind;
    struct Case
    {
        K kind;
        QString keyword;
        QStringList rows;
    };
    const QList<Case> cases = {
        {K::All, {}, {"主仓/A", "主仓/D", "分仓01/A", "分仓01/B", "分仓01/E"}},
        {K::High, {}, {"主仓/A", "分仓01/E"}},
        {K::Low, {}, {"主仓/D", "分仓01/A", "分仓01/B"}},
        {K::Low, "01", {"分仓01/A", "分仓01/B"}}, // below the limit and "01" in the warehouse name
        {K::All, "01", {"分仓01/A", "分仓01/B", "分仓01/E"}},
        {K::All, "雪", {"分仓01/B"}},
        {K::All, "零食", {"主仓/D", "分仓01/B"}}, // category name
        {K::High, "分仓", {"分仓01/E"}},
        {K::All, "%", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rows(StockAlarm::query(SqlDialect::of(db()), c.kind, c.keyword)), c.rows) << int(c.kind) << " " << c.keyword.toStdString();
    // onShow lists the same rows as kind All with no keyword.
    EXPECT_EQ(rows(StockAlarm::onShow()), cases[0].rows);
}

TEST_P(StockAlarmTest, CategoryClickListsItsSubtree)
{
    EXPECT_EQ(rows(StockAlarm::ofCategory("0101")), (QStringList{"主仓/A", "分仓01/A", "分仓01/E"}));
    EXPECT_EQ(rows(StockAlarm::ofCategory("0102")), (QStringList{"主仓/D", "分仓01/B"}));
    // Category 01 is the parent of 0101 and 0102, so its subtree holds all five alarm rows.
    EXPECT_EQ(rows(StockAlarm::ofCategory("01")).size(), 5);
    // No category lies under 02, so the list is empty.
    EXPECT_EQ(rows(StockAlarm::ofCategory("02")), QStringList{});
}

INSTANTIATE_DB_TEST_SUITE(StockAlarmTest);

} // namespace
