/*
 * Checks that report definitions stored through the ReportTest fixture become one select with a
 * "?" per bound value, and that running it on the seeded rows gives known answers on each engine
 * the suite is instantiated for. Each case is written as definition rows by define(), built by
 * statementOf() and compared by text, values and the rows that rowsOf() returns. Further tests
 * cover the column order read back from definition rows, warehouse rights, definitions whose
 * fields carry statement text, run-time conditions added to the stored ones, date presets, and
 * turning "?" marks into named parameters.
 */
#include "ReportFixture.h"

#include "backoffice/reports/ReportQueryRuntime.h"

#include <functional>

namespace {

// One output row of a definition: the field, its aggregate word (empty for a plain column, "Group"
// for a grouping one) and its sort word, where empty means the column is not ordered.
struct Output
{
    QString field, oper, order;
};
// One stored condition. logic joins it to the condition after it, as the OR cases show, and kind
// 固定 puts it in the fixed bracket while 可变 gives it a bracket of its own joined by "and".
struct Condition
{
    QString field, oper, value, logic = QStringLiteral("AND"), kind = QStringLiteral("固定");
};
// One row of the table-driven test; rows hold each result row as its columns separated by "|", in
// the order the select returns them.
struct Case
{
    const char *name;
    QString table;
    QList<Output> outputs;
    QList<Condition> conditions;
    QString sql;          // the statement with a "?" per bound value
    QVariantList values;  // in order
    QStringList rows;     // the answer on the seeded rows
};

// The journal table most cases query; its seeded FSL values are -3, 2, 5 and 10, split over codes
// G1 (10, -3) and G2 (5, 2), which is why both groups sum to 7.
const QString J = QStringLiteral("JXCMX");

} // namespace

// Parameterised by engine through ReportTest; define() turns a whole Case into one stored
// definition whose guid statementOf() then reads back.
class ReportQueryTest : public ReportTest
{
protected:
    // Outputs and conditions are added in list order, which is the order the expected selects list
    // their columns and join their conditions.
    int define(const Case &c)
    {
        const int guid = addHead(c.table);
        for (const Output &o : c.outputs)
            addOutput(guid, o.field, o.oper, o.order);
        for (const Condition &k : c.conditions)
            addCondition(guid, k.field, k.oper, k.value, k.logic, k.kind);
        return guid;
    }
};

// Every aggregate, order, condition type and operator: the statement, its values, and its answer
// on both engines.
TEST_P(ReportQueryTest, DefinitionsBecomeOneBoundSelectWithKnownAnswers)
{
    // LIKE wraps its value in % in the bound value, not in the text; numbers are cast in the
    // statement and normalised in the value, so 5.0 binds as 5; a date range to the 31st becomes a
    // half-open range below the 1st of the next month, keeping times on the last day; a date "<="
    // becomes "<" the next day, and ">" becomes ">=" the next day; "<>" on a date becomes the
    // outside of that one-day range.
    const QList<Case> cases{
        {"group and sum", J, {{"Fincode", "Group", "升序"}, {"FSL", "求和", {}}}, {},
         "select Fincode,sum(FSL) as FSL from JXCMX Group by Fincode order by Fincode", {}, {"G1|7", "G2|7"}},
        {"every aggregate", J,
         {{"FLB", "Group", "升序"}, {"FSL", "最大值", {}}, {"FJE", "最小值", {}}, {"Fincode", "计数", {}}},
         {},
         "select FLB,Max(FSL) as FSL,MIN(FJE) as FJE,Count(Fincode) as Fincode from JXCMX Group by FLB order by FLB", {},
         {"采购|10|8|3", "销售|-3|-6|1"}},
        {"average", J, {{"FLB", "Group", "降序"}, {"FJE", "平均值", {}}}, {},
         "select FLB,AVG(FJE) as FJE from JXCMX Group by FLB order by FLB desc", {}, {"销售|-6", "采购|16"}},
        {"two sort columns", J, {{"Fincode", {}, "升序"}, {"FSL", {}, "降序"}}, {},
         "select Fincode,FSL from JXCMX order by Fincode,FSL desc", {}, {"G1|10", "G1|-3", "G2|5", "G2|2"}},
        {"text like", J, {{"FSL", {}, "升序"}}, {{"FLB", "LIKE", "销"}},
         "select FSL from JXCMX where 1=1  and (upper(FLB) like upper(?)) order by FSL", {"%销%"}, {"-3"}},
        {"text equal", J, {{"FSL", {}, "升序"}}, {{"Fincode", "=", "G2"}},
         "select FSL from JXCMX where 1=1  and (Fincode = ?) order by FSL", {"G2"}, {"2", "5"}},
        {"number greater", J, {{"FSL", {}, "升序"}}, {{"FSL", ">", "4"}},
         "select FSL from JXCMX where 1=1  and (FSL > cast(? as numeric)) order by FSL", {"4"}, {"5", "10"}},
        {"number at least, decimal", J, {{"FSL", {}, "升序"}}, {{"FSL", ">=", "5.0"}},
         "select FSL from JXCMX where 1=1  and (FSL >= cast(? as numeric)) order by FSL", {"5"}, {"5", "10"}},
        {"number not equal", J, {{"FSL", {}, "升序"}}, {{"FSL", "<>", "10"}},
         "select FSL from JXCMX where 1=1  and (FSL <> cast(? as numeric)) order by FSL", {"10"}, {"-3", "2", "5"}},
        {"date range keeps the last day's times", J, {{"FSL", {}, "升序"}}, {{"FDate", "范围", "从2010-08-01至2010-08-31"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?)) order by FSL", {"2010-08-01", "2010-09-01"},
         {"-3", "10"}},
        {"date range, unpadded", J, {{"FSL", {}, "升序"}}, {{"FDate", "范围", "从2010-8-1至2010-8-1"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?)) order by FSL", {"2010-08-01", "2010-08-02"},
         {"10"}},
        {"date equal", J, {{"FSL", {}, {}}}, {{"FDate", "=", "2010-08-31"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?))", {"2010-08-31", "2010-09-01"}, {"-3"}},
        {"date like a day", J, {{"FSL", {}, {}}}, {{"FDate", "LIKE", "2010-09-01"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?))", {"2010-09-01", "2010-09-02"}, {"5"}},
        {"date after", J, {{"FSL", {}, {}}}, {{"FDate", ">", "2010-08-31"}},
         "select FSL from JXCMX where 1=1  and (FDate >= ?)", {"2010-09-01"}, {"5"}},
        {"date from", J, {{"FSL", {}, "升序"}}, {{"FDate", ">=", "2010-08-31"}},
         "select FSL from JXCMX where 1=1  and (FDate >= ?) order by FSL", {"2010-08-31"}, {"-3", "5"}},
        {"date before", J, {{"FSL", {}, {}}}, {{"FDate", "<", "2010-08-01"}},
         "select FSL from JXCMX where 1=1  and (FDate < ?)", {"2010-08-01"}, {"2"}},
        {"date up to", J, {{"FSL", {}, "升序"}}, {{"FDate", "<=", "2010-08-01"}},
         "select FSL from JXCMX where 1=1  and (FDate < ?) order by FSL", {"2010-08-02"}, {"2", "10"}},
        {"date other than", J, {{"FSL", {}, "升序"}}, {{"FDate", "<>", "2010-08-31"}},
         "select FSL from JXCMX where 1=1  and ((FDate < ? or FDate >= ?)) order by FSL", {"2010-08-31", "2010-09-01"},
         {"2", "5", "10"}},
        {"date this month", J, {{"FSL", {}, "升序"}}, {{"FDate", "=", "<本月>"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?)) order by FSL", {"2010-08-01", "2010-09-01"},
         {"-3", "10"}},
        {"date this year", J, {{"FSL", {}, "升序"}}, {{"FDate", "=", "<本年>"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?)) order by FSL", {"2010-01-01", "2011-01-01"},
         {"-3", "2", "5", "10"}},
        {"date yesterday and tomorrow", J, {{"FSL", {}, {}}},
         {{"FDate", "=", "<昨天>", "OR"}, {"FDate", "=", "<明天>"}},
         "select FSL from JXCMX where 1=1  and ((FDate >= ? and FDate < ?) OR (FDate >= ? and FDate < ?))",
         {"2010-08-14", "2010-08-15", "2010-08-16", "2010-08-17"}, {}},
        {"logical yes", "XS_OutDepot_M", {{"DH", {}, {}}}, {{"isFlag", "=", "<是>"}},
         "select DH from XS_OutDepot_M where 1=1  and (isFlag = ?)", {1}, {"XS0001"}},
        {"logical not no", "XS_OutDepot_M", {{"DH", {}, {}}}, {{"isFlag", "<>", "<否>"}},
         "select DH from XS_OutDepot_M where 1=1  and (isFlag <> ?)", {0}, {"XS0001"}},
        {"all adds nothing and keeps its joining word", J, {{"FSL", {}, "升序"}},
         {{"FLB", "=", "销售", "OR"}, {"Fincode", "=", "<全部>", "AND"}, {"FDepotNo", "=", "02"}},
         "select FSL from JXCMX where 1=1  and (FLB = ? OR FDepotNo = ?) order by FSL", {"销售", "02"}, {"-3", "5"}},
        {"an OR of the fixed list stays inside it", J, {{"FSL", {}, "升序"}},
         {{"FLB", "=", "销售", "OR"}, {"Fincode", "=", "G2"}, {"FDepotNo", "=", "02", "AND", "可变"}},
         "select FSL from JXCMX where 1=1  and (FLB = ? OR Fincode = ?) and (FDepotNo = ?) order by FSL",
         {"销售", "G2", "02"}, {"5"}},
        {"the journal by month", "JXCMX_Month", {{"FMonth", "Group", "升序"}, {"FSL", "求和", {}}}, {},
         "select FMonth,sum(FSL) as FSL from JXCMX_Month Group by FMonth order by FMonth", {},
         {"2010-07|2", "2010-08|7", "2010-09|5"}},
        {"catalogue spelling is pasted, not the definition's", J, {{"fincode", "Group", "升序"}, {"fsl", "求和", {}}}, {},
         "select Fincode,sum(FSL) as FSL from JXCMX Group by Fincode order by Fincode", {}, {"G1|7", "G2|7"}},
    };
    // Each case adds a fresh head, so earlier heads stay in the database; the presets resolve
    // against the fixture's fixed today, which the yesterday and tomorrow case puts on 2010-08-15,
    // and <是> and <否> bind 1 and 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Field names are checked against the catalogue and pasted in its spelling, so "fincode"
        // and "fsl" in the last case come out as Fincode and FSL.
        const ReportStatement statement = statementOf(define(c));
        const SqlFragment sql = statement.sql();
        EXPECT_EQ(sql.text, c.sql);
        EXPECT_EQ(sql.values, c.values);
        // The same fragment is run, so the answer also checks the values that were bound, not only
        // the text.
        EXPECT_EQ(rowsOf(sql), c.rows);
    }
}

TEST_P(ReportQueryTest, DefinitionRowsGiveColumnsInSavedOrder)
{
    const int guid = addHead(J, "流水账");
    addOutput(guid, "FSL", "求和", {}, "求和");
    addOutput(guid, "Fincode", "Group", {}, "合计", 0);
    addOutput(guid, "FJE", {}, {}, "平均数");
    // Gives FJE saved place 0 and width 120 and FSL place 1, so the read order FJE, FSL, Fincode
    // differs from the insertion order FSL, Fincode, FJE.
    Sql::exec(db(), "update OutReport set FSort=0, FWidth=120 where HZField_Name='FJE'");
    Sql::exec(db(), "update OutReport set FSort=1 where HZField_Name='FSL'");
    // read takes the guid as text and returns the head's title and table with the outputs, each
    // carrying its width, footer and visibility.
    const ReportDefinition d = ReportQuery::read(db(), QString::number(guid));
    EXPECT_EQ(d.title, "流水账");
    EXPECT_EQ(d.table, "JXCMX");
    ASSERT_EQ(d.outputs.size(), 3);
    EXPECT_EQ(d.outputs[0].field, "FJE");
    EXPECT_EQ(d.outputs[0].width, 120);
    EXPECT_EQ(d.outputs[0].footer, "平均数");
    EXPECT_EQ(d.outputs[1].field, "FSL");
    EXPECT_EQ(d.outputs[2].field, "Fincode"); // no saved place: after those with one
    EXPECT_FALSE(d.outputs[2].visible);
    EXPECT_EQ(d.outputs[2].footer, "合计");
}

TEST_P(ReportQueryTest, NoOutputsRunNothing)
{
    const int guid = addHead(J);
    addCondition(guid, "FLB", "=", "销售");
    // A condition alone makes nothing to run: with no output column runs() is false.
    EXPECT_FALSE(statementOf(guid).runs());
}

// A table with a warehouse column shows only the operator's warehouses.
TEST_P(ReportQueryTest, WarehouseRightsRestrictTablesWithAWarehouse)
{
    struct RightsCase
    {
        QString rights;
        QStringList rows;
    };
    // The first rights string gives every row; a list of quoted warehouse codes keeps only rows in
    // those warehouses, so '02' leaves just 5; the empty string keeps no row.
    const QList<RightsCase> cases{{"完全权限", {"-3", "2", "5", "10"}}, {"'02'", {"5"}}, {"'01','02'", {"-3", "2", "5", "10"}}, {"", {}}};
    // The journal and sales heads are defined once and reused by every rights case below.
    const int journal = addHead(J);
    addOutput(journal, "FSL", {}, "升序");
    const int sales = addHead("XS_OutDepot_M", "销售");
    addOutput(sales, "DH", {}, "升序");
    for (const RightsCase &c : cases) {
        SCOPED_TRACE(c.rights.toStdString());
        EXPECT_EQ(rowsOf(statementOf(journal, WarehouseRights::parse(c.rights)).sql()), c.rows);
    }
    // The sales table is restricted as well: under '02' only XS0002 remains.
    EXPECT_EQ(rowsOf(statementOf(sales, WarehouseRights::parse("'02'")).sql()), QStringList{"XS0002"});
    const int transfers = addHead("TiaoDepot_M", "调拨");
    addOutput(transfers, "DH", {}, "升序");
    // Transfers are restricted too; with both codes both documents come back.
    EXPECT_EQ(rowsOf(statementOf(transfers, WarehouseRights::parse("'02'")).sql()), QStringList{"TD0002"});
    EXPECT_EQ(rowsOf(statementOf(transfers, WarehouseRights::parse("'01','02'")).sql()), (QStringList{"TD0001", "TD0002"}));

    // The column the catalogue names restricts the rows also where it is not offered as a field.
    const int months = addHead("JXCMX_Month", "月度");
    addOutput(months, "FSL", {}, "升序");
    // While the catalogue names no warehouse column for JXCMX_Month, rights of '02' filter
    // nothing.
    EXPECT_EQ(rowsOf(statementOf(months, WarehouseRights::parse("'02'")).sql()), (QStringList{"-3", "2", "5", "10"}));
    // Naming FDepotNo as the table's DepotField makes the same rights keep only 5, although
    // FDepotNo is neither output nor offered as a field.
    Sql::exec(db(), "update OutTable set DepotField='FDepotNo' where TName='JXCMX_Month'");
    EXPECT_EQ(rowsOf(statementOf(months, WarehouseRights::parse("'02'")).sql()), QStringList{"5"});
    // The default rights of statementOf still give every row.
    EXPECT_EQ(rowsOf(statementOf(months).sql()), (QStringList{"-3", "2", "5", "10"}));
}

// Whatever a stored definition holds, it reaches the database as a value or not at all.
TEST_P(ReportQueryTest, HostileDefinitionsStayValuesOrAreRefused)
{
    // spoil alters the fresh definition; refused means statementOf must throw
    // ReportDefinitionError, otherwise the built statement must run and return rows.
    struct Hostile
    {
        const char *name;
        std::function<void(int guid)> spoil;
        bool refused;
        QStringList rows;
    };
    // Table, field, operator, joining word and warehouse column must match the catalogue or a
    // known word, or the definition is refused; the title never reaches the statement and an
    // unknown aggregate leaves a plain column, so all four rows return; text and LIKE values are
    // bound and match no row; number and date values that do not parse are refused, as is a
    // logical word on a number field.
    const QList<Hostile> cases{
        {"table", [&](int g) { Sql::exec(db(), "update OutReport set HZField_Name='JXCMX; delete from Goods' where GUID=? and Node='表'", {g}); }, true, {}},
        {"uncatalogued table", [&](int g) { Sql::exec(db(), "update OutReport set HZField_Name='PerMsg' where GUID=? and Node='表'", {g}); }, true, {}},
        {"output field", [&](int g) { addOutput(g, "FSL) from PerMsg --"); }, true, {}},
        {"condition field", [&](int g) { addCondition(g, "FLB = FLB or 1", "=", "1"); }, true, {}},
        {"title", [&](int g) { Sql::exec(db(), "update OutReport set Field_BName='流水''; delete from JXCMX; --' where GUID=? and Node='表'", {g}); }, false, {"-3", "2", "5", "10"}},
        {"aggregate", [&](int g) { Sql::exec(db(), "update OutReport set Oper='sum(FSL)) from PerMsg --' where GUID=? and Node='输出'", {g}); }, false, {"-3", "2", "5", "10"}},
        {"text value", [&](int g) { addCondition(g, "FLB", "=", "x' or '1'='1"); }, false, {}},
        {"like value", [&](int g) { addCondition(g, "FLB", "LIKE", "' or 1=1 --"); }, false, {}},
        {"number value", [&](int g) { addCondition(g, "FSL", "=", "1 or 1=1"); }, true, {}},
        {"operator", [&](int g) { addCondition(g, "FLB", "= FLB or ''=", "x"); }, true, {}},
        {"joining word", [&](int g) {
             // An unknown joining word is refused even when a second condition follows it.
             addCondition(g, "FLB", "=", "销售", "OR 1=1 OR");
             addCondition(g, "FLB", "=", "采购");
         }, true, {}},
        {"date value", [&](int g) { addCondition(g, "FDate", "=", "2010-08-01' or '1'='1"); }, true, {}},
        {"logical value", [&](int g) { addCondition(g, "FSL", "=", "<是>"); }, true, {}},
        {"warehouse column", [&](int) { Sql::exec(db(), "update OutTable set DepotField='FDepotNo or 1=1' where TName='JXCMX'"); }, true, {}},
    };
    for (const Hostile &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh head per case keeps one case's changes out of the next; only the warehouse
        // column case touches the catalogue, and it comes last.
        const int guid = addHead(J, QString::fromUtf8(c.name));
        addOutput(guid, "FSL", {}, "升序");
        c.spoil(guid);
        if (c.refused) {
            // Refusal happens while the statement is built, before anything runs.
            EXPECT_THROW(statementOf(guid), ReportDefinitionError);
        } else {
            EXPECT_EQ(rowsOf(statementOf(guid).sql()), c.rows);
        }
    }
    // The journal still holds its four rows, so none of the delete texts in the cases was run.
    EXPECT_EQ(Sql::scalar(db(), "select count(*) from JXCMX").toInt(), 4);
}

TEST_P(ReportQueryTest, CatalogueRowsThatCannotBePastedAreNotOffered)
{
    // A catalogue row whose field name is not a plain name is not accepted, so a definition using
    // it is refused though the catalogue lists it.
    Sql::exec(db(), "insert into OutField(TName,FName,XType) values('JXCMX','FSL from PerMsg --','数字')");
    const int guid = addHead(J);
    addOutput(guid, "FSL from PerMsg --");
    EXPECT_THROW(statementOf(guid), ReportDefinitionError);
}

// Run-time conditions join the fixed conditions; the variable ones give way to them.
TEST_P(ReportQueryTest, RuntimeConditionsKeepTheFixedOnes)
{
    const int guid = addHead(J);
    addOutput(guid, "FSL", {}, "升序");
    addCondition(guid, "FLB", "=", "采购");
    addCondition(guid, "FDepotNo", "=", "01", "AND", "可变");
    // FixedOnly builds from the fixed conditions alone and drops the variable FDepotNo one, so the
    // 采购 rows give 2, 5 and 10.
    const ReportStatement withFixed = statementOf(guid, WarehouseRights::fullRights(), ReportQuery::Conditions::FixedOnly);
    EXPECT_EQ(rowsOf(withFixed.sql()), (QStringList{"2", "5", "10"}));

    // Field lookup ignores case: "fsl" finds FSL, and the clause uses the catalogue spelling.
    const ReportCatalogue catalogue = ReportCatalogue::read(db(), J);
    RuntimeConditions pending;
    pending.save(*ReportRuntime::numberCondition(catalogue.field("fsl"), "大于等于", "5"));
    pending.save(ReportRuntime::dateCondition(catalogue.field("FDate"), {{2010, 8, 1}, {2010, 8, 31}}));
    // Each pending clause is prefixed with " and " in save order; the date range ends below the
    // day after its last day.
    EXPECT_EQ(pending.pending().text, " and FSL >= cast(? as numeric) and (FDate >= ? and FDate < ?)");
    // Appended to the fixed statement: of the 采购 rows, only 10 is at least 5 and dated in that
    // month.
    EXPECT_EQ(rowsOf(withFixed.sql(pending.pending())), QStringList{"10"});
}

TEST_P(ReportQueryTest, RuntimeConditionsWithoutStoredOnesStartTheWhere)
{
    const int guid = addHead(J);
    addOutput(guid, "FSL", {}, "升序");
    RuntimeConditions pending;
    pending.save(*ReportRuntime::textCondition("FLB", "类似于", "售"));
    const SqlFragment sql = statementOf(guid).sql(pending.pending());
    // With no stored conditions "where 1=1" is still written, so the run-time " and" clause has
    // something to follow.
    EXPECT_EQ(sql.text, "select FSL from JXCMX where 1=1  and upper(FLB) like upper(?) order by FSL");
    EXPECT_EQ(rowsOf(sql), QStringList{"-3"});
}

// Runs every ReportQueryTest once per engine.
INSTANTIATE_DB_TEST_SUITE(ReportQueryTest);

// The run-time condition lines and clauses of each page and operator.
TEST(ReportRuntimeTest, EachPageBuildsItsLineAndClause)
{
    struct RuntimeCase
    {
        std::optional<RuntimeCondition> condition;
        QString summary, clause;
        QVariantList values;
    };
    // The summary quotes the value as typed, even a'b, while the clause binds it; numbers are
    // normalised in the value, 1.50 to 1.5; 类似于 wraps the text in %; 是 binds 1 and 否 0; a date
    // range binds the day after its last day.
    const QList<RuntimeCase> cases{
        {ReportRuntime::dateCondition("日期", {{2010, 8, 1}, {2010, 8, 31}}), "【日期】范围：从'2010-08-01'到'2010-08-31'",
         "(日期 >= ? and 日期 < ?)", {"2010-08-01", "2010-09-01"}},
        {ReportRuntime::numberCondition("FSL", "大于等于", "100"), "【FSL】 大于等于 '100'", "FSL >= cast(? as numeric)", {"100"}},
        {ReportRuntime::numberCondition("FSL", "等于", "1.50"), "【FSL】 等于 '1.50'", "FSL = cast(? as numeric)", {"1.5"}},
        {ReportRuntime::numberCondition("FSL", "不等于", "0"), "【FSL】 不等于 '0'", "FSL <> cast(? as numeric)", {"0"}},
        {ReportRuntime::numberCondition("FSL", "小于", "-2"), "【FSL】 小于 '-2'", "FSL < cast(? as numeric)", {"-2"}},
        {ReportRuntime::textCondition("名称", "等于", "abc"), "【名称】 等于 'abc'", "名称 = ?", {"abc"}},
        {ReportRuntime::textCondition("名称", "不等于", "a'b"), "【名称】 不等于 'a'b'", "名称 <> ?", {"a'b"}},
        {ReportRuntime::textCondition("名称", "类似于", "abc"), "【名称】 类似于 'abc'", "upper(名称) like upper(?)", {"%abc%"}},
        {ReportRuntime::logicalCondition("isFlag", "等于", "是"), "【isFlag】 等于 '是'", "isFlag = ?", {1}},
        {ReportRuntime::logicalCondition("isFlag", "不等于", "否"), "【isFlag】 不等于 '否'", "isFlag <> ?", {0}},
    };
    for (const RuntimeCase &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        ASSERT_TRUE(c.condition);
        EXPECT_EQ(c.condition->summary, c.summary);
        EXPECT_EQ(c.condition->clause.text, c.clause);
        EXPECT_EQ(c.condition->clause.values, c.values);
    }
    // Values that do not parse as numbers, unknown operator words, a logical value other than the
    // two words, and 类似于 on a logical field each give no condition.
    EXPECT_FALSE(ReportRuntime::numberCondition("FSL", "等于", "1 or 1=1"));
    EXPECT_FALSE(ReportRuntime::numberCondition("FSL", "大约", "1"));
    EXPECT_FALSE(ReportRuntime::textCondition("FSL", "like", "1"));
    EXPECT_FALSE(ReportRuntime::logicalCondition("isFlag", "等于", "1 or 1=1"));
    EXPECT_FALSE(ReportRuntime::logicalCondition("isFlag", "类似于", "是"));
}

TEST(ReportRuntimeTest, DatePresets)
{
    using P = ReportRuntime::DatePreset;
    struct PresetCase
    {
        P preset;
        QDate today, first, last;
    };
    // Weeks run Monday to Sunday: a Sunday's week starts the Monday before, a Monday's ends the
    // next Sunday; Default gives the same day as Today; a month ends on its real last day, the
    // 29th in a leap February.
    const QList<PresetCase> cases{
        {P::Today, {2010, 8, 15}, {2010, 8, 15}, {2010, 8, 15}},
        {P::Default, {2010, 8, 15}, {2010, 8, 15}, {2010, 8, 15}},
        {P::Yesterday, {2010, 3, 1}, {2010, 2, 28}, {2010, 2, 28}},
        {P::ThisWeek, {2010, 8, 15}, {2010, 8, 9}, {2010, 8, 15}}, // a Sunday
        {P::ThisWeek, {2010, 8, 16}, {2010, 8, 16}, {2010, 8, 22}}, // a Monday
        {P::ThisMonth, {2010, 12, 31}, {2010, 12, 1}, {2010, 12, 31}},
        {P::ThisMonth, {2012, 2, 10}, {2012, 2, 1}, {2012, 2, 29}},
    };
    for (const PresetCase &c : cases) {
        const DayRange range = ReportRuntime::presetRange(c.preset, c.today);
        EXPECT_EQ(range.first, c.first) << c.today.toString().toStdString();
        EXPECT_EQ(range.last, c.last) << c.today.toString().toStdString();
    }
    // This overload takes the stored preset text rather than the enum and returns an optional
    // range.
    const auto december = ReportQuery::presetRange("<本月>", {2010, 12, 5});
    ASSERT_TRUE(december);
    EXPECT_EQ(december->last, QDate(2010, 12, 31));
    const auto year = ReportQuery::presetRange("<本年>", {2010, 12, 5});
    EXPECT_EQ(year->first, QDate(2010, 1, 1));
    EXPECT_EQ(year->last, QDate(2010, 12, 31));
}

// The summary list shows what the next refresh applies: a field saved again replaces its line
// and its clause, and clearing empties both.
TEST(ReportRuntimeTest, SavingAFieldAgainReplacesItAndResetClearsAll)
{
    RuntimeConditions pending;
    pending.save(*ReportRuntime::textCondition("FLB", "等于", "采购"));
    pending.save(*ReportRuntime::numberCondition("FSL", "大于", "1"));
    // "flb" replaces the earlier FLB condition in its first position, with the new spelling, so
    // two lines remain.
    pending.save(*ReportRuntime::textCondition("flb", "等于", "销售"));
    EXPECT_EQ(pending.summary(), (QStringList{"【flb】 等于 '销售'", "【FSL】 大于 '1'"}));
    EXPECT_EQ(pending.pending().text, " and flb = ? and FSL > cast(? as numeric)");
    EXPECT_EQ(pending.pending().values, (QVariantList{"销售", "1"}));
    // clear empties both the summary lines and the pending clause.
    pending.clear();
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_TRUE(pending.pending().isEmpty());
}

TEST(ReportRuntimeTest, NamedValuesFollowTheMarks)
{
    const SqlFragment sql{"select a from t where b = ? and c < ?", {"x", 2}};
    QHash<QString, QVariant> named;
    // namedText numbers the "?" marks from p1 in order and fills the hash with the bound values
    // under those names.
    EXPECT_EQ(sql.namedText(&named), "select a from t where b = :p1 and c < :p2");
    EXPECT_EQ(named.value("p1"), "x");
    EXPECT_EQ(named.value("p2"), 2);
}
