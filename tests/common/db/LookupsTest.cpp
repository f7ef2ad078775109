/*
 * Tests the Lookups helpers and WarehouseRights. `parse` turns the stored rights text into either
 * full rights or a list of warehouse codes, and `inClause` adds those codes as bound values. The
 * lookups read one value, a sum, a column list, key|name lines, or combo and pick lists. Each is
 * filtered by a `Where` (condition text with its bound values) and, where given, by rights.
 * `isColumnExpression` decides which column texts the lookups will accept. The fixture seeds three
 * depots out of number order, one of them with its name padded by spaces.
 */
#include "common/db/Lookups.h"

#include "common/db/Sql.h"
#include "common/db/WarehouseRights.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace Lookups;

namespace {

TEST(WarehouseRights, ParsesTheStoredForms)
{
    struct Case
    {
        QString text;
        bool full;
        QStringList codes;
    };
    // Full rights are recognised with or without surrounding spaces. Quotes and spaces around each
    // code are dropped, a doubled quote becomes one, a trailing comma adds nothing, and an empty
    // text gives no codes and no full rights.
    const Case cases[] = {
        {QStringLiteral("完全权限"), true, {}},
        {QStringLiteral(" 完全权限 "), true, {}},
        {QStringLiteral("'01','02'"), false, {"01", "02"}},
        {QStringLiteral(" '01' , ' 02 ' "), false, {"01", "02"}},
        {QStringLiteral("01, 02,"), false, {"01", "02"}},
        {QStringLiteral("'O''Neil'"), false, {"O'Neil"}},
        {QString(), false, {}},
        // Whatever follows the quoted numbers is not a number and is dropped.
        {QStringLiteral("'01') or 1=1 --'"), false, {"01"}},
    };
    for (const Case &c : cases) {
        const WarehouseRights rights = WarehouseRights::parse(c.text);
        EXPECT_EQ(rights.full, c.full) << c.text.toStdString();
        EXPECT_EQ(rights.codes, c.codes) << c.text.toStdString();
    }
}

TEST(WarehouseRights, InClauseBindsEachNumber)
{
    QVariantList params{QStringLiteral("before")};
    // The placeholders are appended after the values the caller already bound ("before" stays
    // first), one `?` per code.
    EXPECT_EQ(WarehouseRights::parse("'01','02'").inClause(&params), "(?,?)");
    EXPECT_EQ(params, QVariantList({"before", "01", "02"}));

    QVariantList none;
    // With no codes the clause is "(null)", and a SQL `IN (null)` is never true, so nothing
    // matches and nothing is bound.
    EXPECT_EQ(WarehouseRights::parse("").inClause(&none), "(null)");
    EXPECT_TRUE(none.isEmpty());
}

TEST(Lookups, ColumnExpressions)
{
    struct Case
    {
        const char *text;
        bool accepted;
    };
    // Accepted: plain column names (non-ASCII too), arithmetic, parentheses, unary minus and
    // decimal literals. Refused: empty text, a dangling operator, unbalanced parentheses, calls,
    // commas, extra words, comments, string literals and semicolons.
    const Case cases[] = {
        {"FSL", true},
        {"值", true},
        {"FSL*FJJ", true},
        {"(FSL + 1) * -FDJ / 2.5", true},
        {"", false},
        {"FSL*", false},
        {"(FSL", false},
        {"FSL)", false},
        {"sum(FSL)", false},
        {"FSL,PassWord", false},
        {"FName from PerMsg", false},
        {"FSL -- x", false},
        {"FSL/*x*/", false},
        {"'a'", false},
        {"FSL;drop table Goods", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isColumnExpression(QString::fromUtf8(c.text)), c.accepted) << c.text;
}

class LookupsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base setup skipped the test, nothing is seeded.
        if (IsSkipped())
            return;
        // Inserted out of number order, so the server's order differs from the ordered one.
        addDepot("03", " 门店 ");
        addDepot("01", "总仓");
        addDepot("02", "分仓");
    }
    void addDepot(const QString &no, const QString &name)
    {
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values(?,?)", {no, name});
    }
    void addStock(const QString &code, const QString &depot, const QVariant &qty, const QVariant &price)
    {
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FDJ) values(?,?,?,?)", {code, depot, qty, price});
    }
};

TEST_P(LookupsTest, ReadFieldValueGivesTheFirstRowOrNothing)
{
    addStock("G1", "01", "12.5000", "2");
    EXPECT_EQ(readFieldValue(db(), "DepotMsg", "FName", {"FNo=?", {"01"}}), "总仓");
    EXPECT_EQ(queryFieldValue(db(), "DepotMsg", "FName", {"FNo=?", {"09"}}), "");
    // 12.5000 comes back as "12.5", without trailing zeros.
    EXPECT_EQ(readFieldValue(db(), "NowDepot", "FSL", {"Fincode=?", {"G1"}}), "12.5");
    // A quote in a value stays part of the value.
    EXPECT_EQ(readFieldValue(db(), "DepotMsg", "FName", {"FNo=?", {"01' or '1'='1"}}), "");
}

TEST_P(LookupsTest, SumColumnIsZeroOverNoRowsAndNulls)
{
    addStock("G1", "01", "1.5", "2");
    addStock("G1", "02", "2.25", "4");
    addStock("G2", "01", QVariant(), "4");
    // For G1: 1.5 + 2.25 = 3.75. As FSL*FDJ it is 1.5×2 + 2.25×4 = 3 + 9 = 12.
    EXPECT_EQ(sumColumn(db(), "NowDepot", "FSL", {"Fincode=?", {"G1"}}), "3.75");
    EXPECT_EQ(sumColumn(db(), "NowDepot", "FSL*FDJ", {"Fincode=?", {"G1"}}), "12");
    // With no rows, or only a null quantity (G2), the sum is "0" rather than empty.
    EXPECT_EQ(sumColumn(db(), "NowDepot", "FSL", {"Fincode=?", {"G9"}}), "0");
    EXPECT_EQ(sumColumn(db(), "NowDepot", "FSL", {"Fincode=?", {"G2"}}), "0");
}

TEST_P(LookupsTest, ListColumnKeepsTheServerOrderUnlessOrdered)
{
    QStringList inserted;
    // Ordering by id gives the insertion order 03, 01, 02. The names are trimmed because
    // `listColumn` returns them trimmed.
    QSqlQuery byId = Sql::exec(db(), "select FName from DepotMsg order by id");
    while (byId.next())
        inserted << byId.value(0).toString().trimmed();
    EXPECT_EQ(listColumn(db(), "DepotMsg", "FName", false), inserted);
    EXPECT_EQ(listColumn(db(), "DepotMsg", "FNo", true), QStringList({"01", "02", "03"}));
    EXPECT_EQ(listColumn(db(), "DepotMsg", "FNo", true, {"FNo<>?", {"02"}}), QStringList({"01", "03"}));
    EXPECT_TRUE(listColumn(db(), "DepotMsg", "FNo", false, {"FNo=?", {"09"}}).isEmpty());
}

TEST_P(LookupsTest, ListKeyNameAppliesTheRightsAsBoundValues)
{
    // Sorted: with a condition the server may read through an index, in any order.
    const auto lines = [&](const Where &where, const WarehouseRights &rights) {
        // Each line is "key|name" with the name untrimmed, as in "03| 门店 ".
        QStringList found = listKeyName(db(), "DepotMsg", "FNo", where, "FName", rights, true);
        found.sort();
        return found;
    };
    EXPECT_EQ(lines({}, WarehouseRights::fullRights()).size(), 3);
    EXPECT_EQ(lines({}, WarehouseRights::parse("'01','03'")), QStringList({"01|总仓", "03| 门店 "}));
    EXPECT_TRUE(lines({}, WarehouseRights::parse("")).isEmpty());
    // A code holding SQL text is bound as a value, matches no depot, and gives no lines.
    EXPECT_TRUE(lines({}, WarehouseRights{false, {"01') or 1=1 --"}}).isEmpty());
    // An "or" in the caller's condition cannot lift the rights filter.
    EXPECT_EQ(lines({"FName=? or FName=?", {"总仓", "分仓"}}, WarehouseRights::parse("'02'")),
              QStringList({"02|分仓"}));
}

TEST_P(LookupsTest, ComboItemsApplyTheBackOfficeTableRules)
{
    Sql::exec(db(), "insert into PerMsg(FNo,FName,JName) values('01','张三','ZS')");
    const auto rights = WarehouseRights::parse("'01','02'");

    // On PerMsg with the last argument true, the seeded "管理员" row is left out. With false it is
    // listed. Table names match in any letter case.
    const auto staff = comboItems(db(), "PerMsg", {}, "FNo", "FName", rights, true);
    ASSERT_TRUE(staff);
    EXPECT_EQ(staff->items, QStringList({"张三"}));
    EXPECT_EQ(staff->keys, QStringList({"01"}));
    const auto allStaff = comboItems(db(), "permsg", {}, "FNo", "FName", rights, false);
    ASSERT_TRUE(allStaff);
    EXPECT_TRUE(allStaff->items.contains("管理员"));

    // On DepotMsg with the last argument true, the parsed rights limit the keys to 01 and 02.
    const auto depots = comboItems(db(), "depotmsg", {}, "FNo", "FName", rights, true);
    ASSERT_TRUE(depots);
    QStringList keys = depots->keys;
    keys.sort();
    EXPECT_EQ(keys, QStringList({"01", "02"}));
    const auto ownDepots = comboItems(db(), "DepotMsg", {}, "FNo", "FName", WarehouseRights::fullRights(), true);
    ASSERT_TRUE(ownDepots);
    // With full rights all three depots come back in server order, and their names are trimmed.
    EXPECT_EQ(ownDepots->items, QStringList({"门店", "总仓", "分仓"}));
}

TEST_P(LookupsTest, PickListsKeepBlanksAndFailuresGiveNothing)
{
    const auto pick = gridPickList(db(), "DepotMsg", {"FNo=?", {"03"}}, "FNo", "FName");
    ASSERT_TRUE(pick);
    // Unlike `comboItems`, a pick list keeps the spaces around a name.
    EXPECT_EQ(pick->items, QStringList({" 门店 "}));
    EXPECT_EQ(pick->keys, QStringList({"03"}));

    // An unknown column, a column text with "from" and a comment, or a table name with a semicolon
    // yields an empty result instead of a list.
    EXPECT_FALSE(gridPickList(db(), "DepotMsg", {}, "FNo", "NoSuchColumn"));
    EXPECT_FALSE(comboItems(db(), "DepotMsg", {}, "FNo", "FName from PerMsg --", WarehouseRights::fullRights(), true));
    EXPECT_FALSE(comboItems(db(), "DepotMsg;", {}, "FNo", "FName", WarehouseRights::fullRights(), false));
}

INSTANTIATE_DB_TEST_SUITE(LookupsTest);

} // namespace
