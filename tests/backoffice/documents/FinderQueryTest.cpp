// The finder's search: which headers each condition, the kind and the warehouse rights let through.

#include "DocumentFixture.h"

#include "backoffice/documents/FinderQuery.h"
#include "backoffice/documents/FoundDocuments.h"

namespace {

// The date every seeded "day" row carries, and the default from and to of each case, so a row
// dated one day earlier drops out unless a case widens the range.
const QDate Day(2024, 3, 5);

class FinderQueryTest : public DocumentTest
{
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        // Returns when the base fixture has skipped the test, so no rows are inserted into a
        // database that is not there.
        if (IsSkipped())
            return;
        const QString day = "2024-03-05";
        const QString before = "2024-03-04";
        // CG1 is audited (isFlag 1), CG2 is open and sits in warehouse 02 under 王五, CG3 is dated
        // the day before, and CT1 is a return; so the plain purchase-entry query for the day
        // yields CG1 and CG2.
        headers("CG_GoDepot_M", "DH,FDate,FDepot,FProvider,FFZR,FCZY,isFlag,FType",
                {{"CG1", day, "01", "P1", "01", "张三", 1, "采购入库"},
                 {"CG2", day, "02", "P2", "02", "王五", 0, "采购入库"},
                 {"CG3", before, "01", "P1", "01", "张三", 0, "采购入库"},
                 {"CT1", day, "01", "P1", "01", "张三", 0, "采购退货"}});
        // POS1 and POS2 are till bills on the sales table; the sales cases expect them never to be
        // listed.
        headers("XS_OutDepot_M", "DH,FDate,FDepotNO,FClientNO,FFZR,FCZY,isFlag,FType",
                {{"XS1", day, "01", "C1", "01", "张三", 0, "销售出库"},
                 {"XS2", day, "02", "C2", "01", "张三", 1, "销售出库"},
                 {"XT1", day, "01", "C1", "01", "张三", 0, "销售退货"},
                 {"POS1", day, "01", "C1", "01", "张三", 1, "POS销售"},
                 {"POS2", day, "01", "C1", "01", "张三", 1, "POS退货"}});
        // Transfers run 01 to 02, 01 to 03 and 03 to 01; with rights '01','02' only TD1 comes
        // back, because both its source and its target lie within those rights.
        headers("TiaoDepot_M", "DH,FDate,YDepotNo,MDepotNo,FFZR,FCZY",
                {{"TD1", day, "01", "02", "01", "张三"},
                 {"TD2", day, "01", "03", "01", "张三"},
                 {"TD3", day, "03", "01", "01", "张三"}});
        // This table has no warehouse column, so even empty rights list both rows.
        headers("TiaoJia_M", "DH,FDate,FFZR,FCZY", {{"TJ1", day, "01", "张三"}, {"TJ2", day, "02", "王五"}});
        // Only FType tells a direct-ship sale from its return; the caption picks which one is
        // listed.
        headers("TiaoXiao_M", "DH,FDate,FDepot,FProvider,FClientNO,FFZR,FCZY,FType",
                {{"TX1", day, "01", "P1", "C1", "01", "张三", "调货销售"},
                 {"TT1", day, "01", "P1", "C2", "01", "张三", "调货销售退货"}});
        headers("QT_GoDepot_M", "DH,FDate,FDepotNo,FBMNo,FFZR,FCZY",
                {{"QG1", day, "01", "B1", "01", "张三"}, {"QG2", day, "02", "B2", "01", "张三"}});
    }

    // Builds one placeholder per column and binds each row by position, e.g. "DH,FDate,FFZR,FCZY"
    // has three commas and gives "?,?,?,?"; each row must list its values in column order and in
    // the same count.
    void headers(const QString &table, const QString &columns, const QList<QVariantList> &rows)
    {
        const QString marks = QStringList(columns.count(',') + 1, "?").join(',');
        for (const QVariantList &row : rows)
            Sql::exec(db(), QString("insert into %1(%2) values(%3)").arg(table, columns, marks), row);
    }

    // Runs the finder query for the page, the conditions and the parsed rights on a fresh data
    // set, fetches every row, and returns the trimmed DH numbers in the query's order; the cases
    // compare whole lists, so that order counts.
    QStringList found(DocPage page, const FinderConditions &conditions, const QString &rights)
    {
        DataSet list(db());
        finderQuery(page, conditions, WarehouseRights::parse(rights)).applyTo(list);
        list.open();
        list.fetchAll();
        QStringList numbers;
        for (int row = 0; row < list.rowCount(); ++row)
            numbers << list.text(row, list.fieldIndex("DH")).trimmed();
        return numbers;
    }
};

// One table row of the case list: rights is the raw text handed to WarehouseRights::parse, and
// choose changes the conditions after the date and caption defaults are set.
struct Case
{
    const char *name;
    DocPage page;
    const char *caption;
    const char *rights;
    std::function<void(FinderConditions &)> choose;
    QStringList expected;
};

// Leaves the defaults as they are, so only the page, caption and rights decide the result.
const auto nothing = [](FinderConditions &) {};

TEST_P(FinderQueryTest, EachConditionAndTheRightsNarrowTheList)
{
    // The case with the quoted provider expects no rows, so the quote and the text after it are
    // matched as part of the provider value.
    const Case cases[] = {
        {"today, every state", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", nothing, {"CG1", "CG2"}},
        {"returns by caption", DocPage::Purchase, "采购管理-【采购退货查询】", "完全权限", nothing, {"CT1"}},
        {"audited", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.audit = AuditState::Audited; }, {"CG1"}},
        {"open", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.audit = AuditState::Open; }, {"CG2"}},
        {"the day before too", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.from = Day.addDays(-1); }, {"CG1", "CG2", "CG3"}},
        {"warehouse chosen", DocPage::Purchase, "采购管理-【采购入库查询】", "'01'", [](auto &c) { c.warehouse = "02"; }, {"CG2"}},
        {"全部 with restricted rights", DocPage::Purchase, "采购管理-【采购入库查询】", "'01'", nothing, {"CG1"}},
        {"全部 with empty rights", DocPage::Purchase, "采购管理-【采购入库查询】", "", nothing, {}},
        {"provider", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.provider = "P2"; }, {"CG2"}},
        {"responsible", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.responsible = "02"; }, {"CG2"}},
        {"operator by name", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.operatorName = "王五"; }, {"CG2"}},
        {"a quote is a value", DocPage::Purchase, "采购管理-【采购入库查询】", "完全权限", [](auto &c) { c.provider = "P1' or '1'='1"; }, {}},
        {"sales without till bills", DocPage::Sales, "销售管理-【销售出库查询】", "完全权限", nothing, {"XS1", "XS2"}},
        {"sales returns without till bills", DocPage::Sales, "销售管理-【销售退货查询】", "完全权限", nothing, {"XT1"}},
        {"client", DocPage::Sales, "销售管理-【销售出库查询】", "完全权限", [](auto &c) { c.client = "C2"; }, {"XS2"}},
        {"sales rights", DocPage::Sales, "销售管理-【销售出库查询】", "'02'", nothing, {"XS2"}},
        {"transfers, full rights", DocPage::Transfer, "仓库管理-【仓库调拨查询】", "完全权限", nothing, {"TD1", "TD2", "TD3"}},
        {"transfers: source and target within rights", DocPage::Transfer, "仓库管理-【仓库调拨查询】", "'01','02'", nothing, {"TD1"}},
        {"transfers: source chosen, target within rights", DocPage::Transfer, "仓库管理-【仓库调拨查询】", "'01','03'", [](auto &c) { c.warehouse = "01"; }, {"TD2"}},
        {"transfers: target chosen", DocPage::Transfer, "仓库管理-【仓库调拨查询】", "完全权限", [](auto &c) { c.targetWarehouse = "01"; }, {"TD3"}},
        {"price adjustments know no warehouse", DocPage::PriceAdjustment, "仓库管理-【存货调价查询】", "", nothing, {"TJ1", "TJ2"}},
        {"price adjustments by responsible", DocPage::PriceAdjustment, "仓库管理-【存货调价查询】", "完全权限", [](auto &c) { c.responsible = "01"; }, {"TJ1"}},
        {"direct-ship return caption", DocPage::DirectShip, "销售管理-【调货销售退单查询】", "完全权限", nothing, {"TT1"}},
        {"direct-ship sale caption", DocPage::DirectShip, "销售管理-【调货销售查询】", "完全权限", nothing, {"TX1"}},
        {"direct-ship client", DocPage::DirectShip, "销售管理-【调货销售退单查询】", "完全权限", [](auto &c) { c.client = "C1"; }, {}},
        {"department", DocPage::OtherReceipt, "仓库管理-【其它入库查询】", "完全权限", [](auto &c) { c.department = "B2"; }, {"QG2"}},
    };
    for (const Case &c : cases) {
        // Labels any failed expectation with the case name, since every case runs inside one test.
        SCOPED_TRACE(c.name);
        FinderConditions conditions;
        conditions.from = Day;
        conditions.to = Day;
        // The caption is decoded as UTF-8 because the query takes the document kind from it.
        conditions.caption = QString::fromUtf8(c.caption);
        c.choose(conditions);
        EXPECT_EQ(found(c.page, conditions, QString::fromUtf8(c.rights)), c.expected);
    }
}

// The caption alone tells the kind, on the pages that have one.
TEST(FinderKindTest, TheCaptionTellsTheKind)
{
    // Captions of pages without kinds, such as transfers, give an empty kind.
    EXPECT_EQ(finderType(DocPage::Purchase, "采购管理-【采购入库查询】"), "采购入库");
    EXPECT_EQ(finderType(DocPage::Purchase, "采购管理-【采购退货查询】"), "采购退货");
    EXPECT_EQ(finderType(DocPage::Sales, "销售管理-【销售退货查询】"), "销售退货");
    EXPECT_EQ(finderType(DocPage::DirectShip, "销售管理-【调货销售退单查询】"), "调货销售退货");
    EXPECT_EQ(finderType(DocPage::DirectShip, "销售管理-【调货销售查询】"), "调货销售");
    EXPECT_EQ(finderType(DocPage::Transfer, "仓库管理-【仓库调拨查询】"), "");
    EXPECT_EQ(finderCaption(DocPage::DirectShip, true), "销售管理-【调货销售退单查询】");
    EXPECT_EQ(finderCaption(DocPage::OtherIssue, false), "库存管理-【其它出库查询】");
}

// Stepping stops at either end and moves only to listed numbers.
TEST(FoundDocumentsTest, StepsThroughTheListedNumbers)
{
    FoundDocuments found;
    // An empty list has nothing to step to.
    EXPECT_FALSE(found.next());
    found.set({"A", "B", "C"}, "B");
    EXPECT_EQ(found.previous(), "A");
    EXPECT_EQ(found.next(), "C");
    // Moving to the last number works, and next() then reports nothing past the end.
    EXPECT_TRUE(found.moveTo("C"));
    EXPECT_FALSE(found.next());
    // A number that is not listed is refused and leaves the current number as it was.
    EXPECT_FALSE(found.moveTo("X"));
    EXPECT_EQ(found.current(), "C");
    // When the current number is not in the new list, the first entry becomes current, and nothing
    // lies before it.
    found.set({"A", "B"}, "gone");
    EXPECT_EQ(found.current(), "A");
    EXPECT_FALSE(found.previous());
}

// Instantiates the parameterised suite; the TEST_P case runs only through this instantiation.
INSTANTIATE_DB_TEST_SUITE(FinderQueryTest);

} // namespace
