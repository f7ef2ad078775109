// Saving and deleting report definitions: the checks, the numbers, the module rows and the
// operators' rights that name a report.

#include "backoffice/reports/ReportDefinitions.h"
#include "backoffice/reports/ReportRights.h"
#include "common/db/Sql.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/Workstations.h"

#include <QSet>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <mutex>

namespace RD = ReportDefinitions;

namespace {

// Default source table for saved heads. The refusal cases show that a table outside the catalogue
// is refused, so this table must be catalogued for any save here to pass.
const QString SalesLines = QStringLiteral("V_XS_OutDepot_D");

class ReportDefinitionsTest : public DbTest
{
protected:
    // A number of 0 asks for a new report, and an existing number saves over that report. The
    // group string is always the same one, and it comes back in LaiYuan.
    RD::Saved save(const QString &title, int number = 0, const QString &table = SalesLines)
    {
        return RD::saveHead(db(), {number, title, table, QStringLiteral("销售管理")});
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return Sql::scalar(db(), sql, params).toInt();
    }
    QString text(const QString &sql, const QVariantList &params = {})
    {
        return Sql::scalar(db(), sql, params).toString();
    }
    // Rights are a comma-separated list of single-quoted entries, as the rename and delete tests
    // write them. The name is built from the number, so "01" gives 员工01.
    void addOperator(const QString &number, const QString &rights)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,M_QuanXian,D_QuanXian) values(?,?,?,?,'完全权限')",
                  {number, "员工" + number, "YG", rights});
    }
    QString rightsOf(const QString &number)
    {
        return text("select M_QuanXian from PerMsg where FNo=?", {number});
    }
    // saveHead writes the report number as text into 组件, so this counts the reports that have a
    // module row.
    int reportModules() { return count("select count(*) from ModuleMsg where 组件 is not null"); }
};

struct TitleCase
{
    const char *title;
    const char *table;
    QString refusal;
};

// The counts are checked after every case. A case that wrote a row would therefore also fail every
// case after it. A title of only spaces counts as empty. A single quote, a comma or a double quote
// makes a title unfit.
TEST_P(ReportDefinitionsTest, RefusedHeadsWriteNothingAndRegisterNothing)
{
    const TitleCase cases[] = {
        {"", "V_XS_OutDepot_D", RD::TitleEmpty},
        {"   ", "V_XS_OutDepot_D", RD::TitleEmpty},
        {"张'三", "V_XS_OutDepot_D", RD::TitleUnfit},
        {"日报,月报", "V_XS_OutDepot_D", RD::TitleUnfit},
        {"日报\"月报", "V_XS_OutDepot_D", RD::TitleUnfit},
        {"日报", "", RD::TableEmpty},
        {"日报", "PerMsg", RD::TableEmpty}, // outside the catalogue
    };
    for (const TitleCase &c : cases) {
        // Puts the title into any failure message, because one loop covers all the cases.
        SCOPED_TRACE(c.title);
        const RD::Saved saved = save(QString::fromUtf8(c.title), 0, QString::fromUtf8(c.table));
        EXPECT_EQ(saved.refusal, c.refusal);
        EXPECT_EQ(count("select count(*) from OutReport"), 0);
        EXPECT_EQ(reportModules(), 0);
    }
}

// With an empty OutReport the next number is 1. The surrounding spaces of the title are trimmed
// before storing. The module name is indented by four spaces and carries the "报表:" entry, and its
// 系统名称 stays null on a first save.
TEST_P(ReportDefinitionsTest, ANewReportTakesTheNextNumberAndItsModuleRowWithoutGroup)
{
    EXPECT_EQ(RD::GetReport_ID(db()), 1);
    const RD::Saved first = save("  日报  ");
    ASSERT_EQ(first.refusal, "");
    EXPECT_EQ(first.number, 1);
    EXPECT_EQ(text("select Field_BName from OutReport where GUID=1 and Node='表'"), "日报");
    EXPECT_EQ(text("select LaiYuan from OutReport where GUID=1"), "销售管理");
    EXPECT_EQ(text("select OutValue from OutReport where GUID=1"), "进销存");
    EXPECT_EQ(text("select 模块名称 from ModuleMsg where 组件='1'"), "    报表:日报");
    EXPECT_TRUE(Sql::scalar(db(), "select 系统名称 from ModuleMsg where 组件='1'").isNull());

    // This row is not a head, yet it raises the next number from 2 to 8. Numbering therefore
    // follows the highest GUID over rows of every node, not just heads.
    Sql::exec(db(), "insert into OutReport(GUID,Node,Field_BName) values(7,'输出','金额')");
    EXPECT_EQ(save("月报").number, 8);
    // Saving an existing report again keeps its number and now sets its group.
    EXPECT_EQ(save("日报", 1).number, 1);
    EXPECT_EQ(text("select 系统名称 from ModuleMsg where 组件='1'"), "进销存");
    // Resaving report 1 updates its head in place rather than adding a second one.
    EXPECT_EQ(count("select count(*) from OutReport where Node='表'"), 2);
}

// A title clashes both with another report's head title and with another report's column caption.
// The same words are accepted when they belong to the report being saved.
TEST_P(ReportDefinitionsTest, ATitleAnotherReportCarriesIsRefused)
{
    ASSERT_EQ(save("日报").number, 1);
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName) values(1,'输出','金额','销售金额')");
    const struct
    {
        const char *title;
        int number;
        QString refusal;
    } cases[] = {
        {"日报", 0, RD::TitleTaken},     // another report's title
        {"销售金额", 0, RD::TitleTaken}, // another report's column caption
        {"日报", 1, ""},                 // the report's own title
        {"销售金额", 1, ""},             // a caption of its own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(save(QString::fromUtf8(c.title), c.number).refusal, c.refusal);
    }
    // The refused saves wrote nothing, so there is still only report 1's head and module row.
    EXPECT_EQ(count("select count(*) from OutReport where Node='表'"), 1);
    EXPECT_EQ(reportModules(), 1);
}

// Operator 01 holds both '报表:日报' and '报表:日报表'. Only the exact quoted old entry becomes '报表:周报',
// and the longer one sharing its prefix stays. A rights value without quotes, like 03's, is left
// as it is.
TEST_P(ReportDefinitionsTest, RenamingReplacesExactlyTheQuotedRightOfTheOldTitle)
{
    ASSERT_EQ(save("日报").number, 1);
    ASSERT_EQ(save("日报表").number, 2);
    addOperator("01", "'销售出库','报表:日报','报表:日报表'");
    addOperator("02", "'报表:日报表'");
    addOperator("03", "完全权限");
    ASSERT_EQ(save("周报", 1).refusal, "");
    EXPECT_EQ(text("select 模块名称 from ModuleMsg where 组件='1'"), "    报表:周报");
    EXPECT_EQ(rightsOf("01"), "'销售出库','报表:周报','报表:日报表'");
    EXPECT_EQ(rightsOf("02"), "'报表:日报表'");
    EXPECT_EQ(rightsOf("03"), "完全权限");
}

// Report 1 has head, condition and output rows; all of them go, along with its module row.
// Operator 02's only grant leaves an empty string. Report 2's head row is untouched.
TEST_P(ReportDefinitionsTest, DeletingRemovesTheRowsTheModuleAndEveryGrant)
{
    ASSERT_EQ(save("日报").number, 1);
    ASSERT_EQ(save("日报表").number, 2);
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,OtherXX) values(1,'条件','日期','固定'),(1,'输出','金额','固定')");
    addOperator("01", "'报表:日报','销售出库','报表:日报表'");
    addOperator("02", "'报表:日报'");
    RD::deleteReport(db(), 1);
    EXPECT_EQ(count("select count(*) from OutReport where GUID=1"), 0);
    EXPECT_EQ(count("select count(*) from ModuleMsg where 组件='1'"), 0);
    EXPECT_EQ(rightsOf("01"), "'销售出库','报表:日报表'");
    EXPECT_EQ(rightsOf("02"), "");
    EXPECT_EQ(count("select count(*) from OutReport where GUID=2"), 1);
}

// Four connections save new heads at the same moment. Distinct numbers and four module rows show
// that no two saves took the same number.
TEST_P(ReportDefinitionsTest, WorkstationsSavingAtOnceGetDistinctNumbers)
{
    constexpr int Workstations = 4;
    std::mutex guard;
    QList<int> numbers;
    QStringList refusals;
    const QStringList failures = runWorkstationsAtOnce(database(), Workstations, [&](int index, QSqlDatabase conn) {
        const RD::Saved saved =
            RD::saveHead(conn, {0, QStringLiteral("报表%1").arg(index), SalesLines, QStringLiteral("报表管理")});
        // The callbacks may run on different threads, so the shared lists are only appended under
        // the mutex.
        const std::lock_guard lock(guard);
        numbers << saved.number;
        refusals << saved.refusal;
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(refusals, QStringList(Workstations, QString()));
    // Compared as sets, because the order in which the workstations finish is not fixed.
    EXPECT_EQ(QSet<int>(numbers.begin(), numbers.end()), QSet<int>({1, 2, 3, 4}));
    EXPECT_EQ(reportModules(), Workstations);
}

// Two connections save the same title together. Exactly one may succeed, and the other must get
// TitleTaken.
TEST_P(ReportDefinitionsTest, WorkstationsSavingOneTitleAtOnceKeepOneReport)
{
    std::mutex guard;
    QStringList refusals;
    const QStringList failures = runWorkstationsAtOnce(database(), 2, [&](int, QSqlDatabase conn) {
        const RD::Saved saved = RD::saveHead(conn, {0, QStringLiteral("日报"), SalesLines, QStringLiteral("报表管理")});
        const std::lock_guard lock(guard);
        refusals << saved.refusal;
    });
    ASSERT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    // Sorting puts the empty refusal first, so the comparison does not depend on which workstation
    // won.
    refusals.sort();
    EXPECT_EQ(refusals, QStringList({"", RD::TitleTaken}));
    EXPECT_EQ(count("select count(*) from OutReport where Node='表'"), 1);
}

// Instantiates the parameterised tests above through the suite's database macro.
INSTANTIATE_DB_TEST_SUITE(ReportDefinitionsTest);

// Entries match only whole and with their quotes, so '报表:日' is never touched. When the new name is
// already present, renaming drops the duplicate: "'报表:周报','报表:日报'" becomes "'报表:周报'". Removing the
// only entry leaves an empty string.
TEST(ReportRightsTest, EntriesAreMatchedWholeWithTheirQuotes)
{
    const struct
    {
        const char *rights;
        const char *renamed; // 报表:日报 → 报表:周报
        const char *removed; // without 报表:日报
    } cases[] = {
        {"'报表:日报'", "'报表:周报'", ""},
        {"'销售出库','报表:日报','报表:日报表'", "'销售出库','报表:周报','报表:日报表'", "'销售出库','报表:日报表'"},
        {"'报表:日报表','报表:日'", "'报表:日报表','报表:日'", "'报表:日报表','报表:日'"},
        {"'报表:周报','报表:日报'", "'报表:周报'", "'报表:周报'"},
        {"完全权限", "完全权限", "完全权限"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        const QString rights = QString::fromUtf8(c.rights);
        EXPECT_EQ(ReportRights::replaceEntry(rights, "报表:日报", "报表:周报"), QString::fromUtf8(c.renamed));
        EXPECT_EQ(ReportRights::removeEntry(rights, "报表:日报"), QString::fromUtf8(c.removed));
    }
}

// Each column type gets its own comparison operators and special values. An empty type falls back
// to the same lists as 字符, with "<全部>" as the only value.
TEST(ReportConditionTest, ComparisonsAndValuesFollowTheColumnsType)
{
    const struct
    {
        const char *type;
        QStringList operators;
        QStringList values;
    } cases[] = {
        {"日期", {"LIKE", "范围", "=", ">", ">=", "<", "<=", "<>"}, {"<全部>", "<今天>", "<昨天>", "<本月>", "<本年>"}},
        {"逻辑", {"=", "<>"}, {"<全部>", "<是>", "<否>"}},
        {"数字", {"=", ">", ">=", "<", "<=", "<>"}, {"<全部>"}},
        {"字符", {"LIKE", "="}, {"<全部>"}},
        {"", {"LIKE", "="}, {"<全部>"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const RD::Choices choices = RD::choicesFor(QString::fromUtf8(c.type));
        EXPECT_EQ(choices.operators, c.operators);
        EXPECT_EQ(choices.values, c.values);
    }
}

// rangeValue writes both dates as yyyy-MM-dd between 从 and 至. parseRange gives nothing when either
// marker is missing or a side is not a date.
TEST(ReportConditionTest, ADateRangeIsWrittenAndReadBackInTheShortDateForm)
{
    const QString value = RD::rangeValue(QDate(2010, 8, 1), QDate(2010, 8, 31));
    EXPECT_EQ(value, "从2010-08-01至2010-08-31");
    const auto dates = RD::parseRange(value);
    ASSERT_TRUE(dates);
    EXPECT_EQ(dates->first, QDate(2010, 8, 1));
    EXPECT_EQ(dates->second, QDate(2010, 8, 31));
    for (const char *other : {"<全部>", "从2010-08-01", "2010-08-01至2010-08-31", "从甲至乙"})
        EXPECT_FALSE(RD::parseRange(QString::fromUtf8(other))) << other;
}

} // namespace
