/*
 * Checks the list queries behind the goods catalogue and the staff and trading-unit pickers. Each
 * query is applied to a fresh DataSet, opened and read whole, and one column of the returned rows
 * is compared with the expected values. The fixture seeds five goods over three categories: one
 * stopped, two with bar codes, one service item, and one whose code and name carry the % and _
 * wildcards.
 */
#include "MasterDataFixture.h"

#include "backoffice/masterdata/GoodsFilter.h"
#include "common/db/SqlDialect.h"

namespace {

class GoodsFilterTest : public MasterDataTest
{
protected:
    void seed() override
    {
        addCategories({"0101", "0102", "0201"});
        addGoods({"SP001", "可口可乐", "KKKL", "0101", false, "6901"});
        addGoods({"SP002", "雪碧", "XB", "0101", true, "6902"});
        addGoods({"SP003", "薯片", "SP", "0102"});
        // A code and a name containing % and _ let the keyword cases show that these characters
        // match only themselves.
        addGoods({"SP10%", "百分_号", "BFH", "0102"});
        addGoods({"FW001", "洗车服务", "XCFW", "0201"});
    }

    SqlDialect dialect() const { return SqlDialect::of(db()); }
    QStringList codes(const ListQuery &query)
    {
        DataSet rows(db());
        query.applyTo(rows);
        rows.open();
        return column(rows, "FIncode");
    }
};

TEST_P(GoodsFilterTest, GoodsQueryBindsEveryConditionTheCatalogueSets)
{
    struct Case
    {
        GoodsFilter filter;
        QStringList codes;
    };
    // Filter fields follow brace order: keyword, showStopped, stockOnly, category. Expected codes
    // are in code order, so FW001 comes first.
    const QList<Case> cases = {
        {{}, {"FW001", "SP001", "SP003", "SP10%"}},                       // stopped goods hidden
        {{"SP002"}, {}},                                                   // even when the code matches
        {{"SP002", true}, {"SP002"}},                                      // unless asked for
        {{"kkkl"}, {"SP001"}},                                             // mnemonic, any letter case
        {{"SP"}, {"SP001", "SP003", "SP10%"}},                             // code or mnemonic contains it
        {{"薯"}, {"SP003"}},                                               // name contains it
        {{"6901"}, {"SP001"}},                                             // the bar code equals it
        {{"690"}, {}},                                                     // ... and only equals
        {{"%"}, {"SP10%"}},                                                // wildcards match themselves
        {{"_"}, {"SP10%"}},
        {{"' or 1=1 --"}, {}},                                             // typed text is only a value
        {{{}, false, true}, {"SP001", "SP003", "SP10%"}},                  // purchase picker: stock goods
        {{{}, false, false, "0201"}, {"FW001"}},                           // category click
        {{{}, true, false, "01"}, {"SP001", "SP002", "SP003", "SP10%"}},   // a root takes its subtree
        {{"SP", false, true, "0102"}, {"SP003", "SP10%"}},
    };
    for (const Case &c : cases) {
        const ListQuery query = goodsQuery(dialect(), c.filter);
        EXPECT_EQ(codes(query), c.codes) << c.filter.keyword.toStdString() << " stopped " << c.filter.showStopped
                                         << " stock " << c.filter.stockOnly << " category " << c.filter.category.toStdString();
    }
    // goodsByCode finds a stopped item by its exact code, unlike the keyword query in the second
    // case.
    EXPECT_EQ(codes(goodsByCode("SP002")), QStringList{"SP002"});
}

// Both engines ignore the case of ASCII letters alone (SQLite's like compares so on its own), so a
// keyword finds the same goods on either.
TEST_P(GoodsFilterTest, KeywordsIgnoreTheCaseOfAsciiLettersAlike)
{
    // Full-width Ｘ and é are not ASCII, so only their exact case matches. ｘ光 and CAFé fail or pass
    // accordingly, while XGP and Xg match xgp in any case.
    addGoods({"SP004", "Ｘ光片 café", "xgp", "0102"});
    const QList<QPair<QString, QStringList>> cases = {
        {"XGP", {"SP004"}}, {"Xg", {"SP004"}},  {"Ｘ光", {"SP004"}}, {"ｘ光", {}},
        {"CAFé", {"SP004"}}, {"café", {"SP004"}}, {"CAFÉ", {}},
    };
    for (const auto &[keyword, found] : cases)
        EXPECT_EQ(codes(goodsQuery(dialect(), {keyword})), found) << keyword.toStdString();
}

TEST_P(GoodsFilterTest, OrderFollowsTheHeaderAndRefusesAnythingButAColumn)
{
    // orderedBy appends the column and direction to the SQL. Ascending by mnemonic gives BFH,
    // KKKL, SP, XCFW, with stopped SP002 left out. A field name that is not a column throws
    // instead of reaching the SQL.
    const ListQuery byName = goodsQuery(dialect(), {}).orderedBy("FName", false);
    EXPECT_TRUE(byName.sql().endsWith("order by FName desc")) << byName.sql().toStdString();
    EXPECT_EQ(codes(goodsQuery(dialect(), {}).orderedBy("FJName", true)), (QStringList{"SP10%", "SP001", "SP003", "FW001"}));
    EXPECT_ANY_THROW(goodsQuery(dialect(), {}).orderedBy("FName; delete from Goods", true));
}

TEST_P(GoodsFilterTest, StaffListsNeverShowTheAdministrator)
{
    // 王五's department 010201 lies under 0102, so department queries matching by number prefix take
    // in that sub-department.
    Sql::exec(db(), "insert into ClsygMsg(FNo,ClsName) values('0101','销售部'),('0102','仓储部')");
    addStaff("001", "张三", "0101");
    addStaff("002", "李四", "0102");
    addStaff("003", "王五", "010201");
    auto names = [this](const ListQuery &q) {
        DataSet rows(db());
        q.applyTo(rows);
        rows.open();
        return column(rows, "FName");
    };
    EXPECT_EQ(names(staffQuery(dialect(), {})), (QStringList{"张三", "李四", "王五"}));
    // Only the three added staff ever come back, whatever the keyword. 管理 finds nobody, while 00
    // matches all three by number.
    EXPECT_EQ(names(staffQuery(dialect(), "管理")), QStringList{});
    EXPECT_EQ(names(staffQuery(dialect(), "00")), (QStringList{"张三", "李四", "王五"}));
    // By number prefix, 0102 gives 李四 and 王五, and 01 gives all three.
    EXPECT_EQ(names(staffOfDepartment("0102")), (QStringList{"李四", "王五"}));
    EXPECT_EQ(names(staffOfDepartment("01")), (QStringList{"张三", "李四", "王五"}));
}

TEST_P(GoodsFilterTest, UnitListsByPageAndQuery)
{
    addUnit("KH01", "甲客户", "客户");
    addUnit("HS01", "甲供应商", "供应商");
    // HS02 is a provider flagged as also being a client, so it appears in both kinds of list.
    addUnit("HS02", "乙两用", "供应商", true);
    auto numbers = [this](const ListQuery &q) {
        DataSet rows(db());
        q.applyTo(rows);
        rows.open();
        return column(rows, "FNo");
    };
    struct Case
    {
        const char *what;
        ListQuery query;
        QStringList numbers;
    };
    // The client keyword query lists HS01 too, because it matches 甲 without being a client. Only
    // the on-show and provider lists keep to their kind, and allUnits on ProviderMsg returns every
    // unit.
    const QList<Case> cases = {
        {"clients on show", clientsOnShow(), {"HS02", "KH01"}},
        {"client query lists every unit that matches", clientsQuery(dialect(), "甲"), {"HS01", "KH01"}},
        {"client query without keyword", clientsQuery(dialect(), {}), {"HS01", "HS02", "KH01"}},
        {"providers on show", providersOnShow(), {"HS01", "HS02"}},
        {"provider query keeps to providers", providersQuery(dialect(), "甲"), {"HS01"}},
        {"provider refresh", allUnits("ProviderMsg"), {"HS01", "HS02", "KH01"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(numbers(c.query), c.numbers) << c.what;
}

// Repeats each parameterised test here for every database parameter the macro supplies.
INSTANTIATE_DB_TEST_SUITE(GoodsFilterTest);

} // namespace
