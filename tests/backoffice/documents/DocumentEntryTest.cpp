// The document datasets' rules and what a clerk does with a document short of auditing it.

#include "DocumentFixture.h"

#include "common/text/Decimal.h"

#include <functional>

namespace {

class DocumentEntryTest : public DocumentTest
{
};

// The first line gives the header its number, kind and stamp, for every kind, receipt or return.
TEST_P(DocumentEntryTest, TheFirstLineNumbersAndStampsTheDocument)
{
    struct Case
    {
        DocPage page;
        bool isReturn;
        const char *number;
        const char *type; // FType; nullptr where the kind has none
    };
    const Case cases[] = {
        {DocPage::Purchase, false, "CG-101-20100800001", "采购入库"},
        {DocPage::Purchase, true, "CT-101-20100800001", "采购退货"},
        {DocPage::Sales, false, "XS-101-20100800001", "销售出库"},
        {DocPage::Sales, true, "XT-101-20100800001", "销售退货"},
        {DocPage::Transfer, false, "TD-101-20100800001", nullptr},
        {DocPage::Stocktake, false, "PD-101-20100800001", nullptr},
        {DocPage::PriceAdjustment, false, "TJ-101-20100800001", nullptr},
        {DocPage::DirectShip, false, "TX-101-20100800001", "调货销售"},
        {DocPage::DirectShip, true, "TT-101-20100800001", "调货销售退货"},
        {DocPage::OtherReceipt, false, "QG-101-20100800001", nullptr},
        {DocPage::OtherIssue, false, "QO-101-20100800001", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(documentKind(c.page).pageName.toStdString() + (c.isReturn ? " return" : ""));
        auto entry = entryFor(c.page, c.isReturn);
        fillHeader(*entry);
        EXPECT_TRUE(entry->number().isEmpty());
        ASSERT_TRUE(entry->appendLine(line("G1(可乐)", "2", "3")));
        EXPECT_EQ(entry->number(), c.number);
        const QString table = entry->kind().headerTable;
        EXPECT_EQ(count("select count(*) from " + table + " where DH=?", {c.number}), 1);
        EXPECT_EQ(text("select QiJian from " + table + " where DH=?", {c.number}), "201008");
        EXPECT_EQ(text("select FCZY from " + table + " where DH=?", {c.number}), "张三");
        EXPECT_FALSE(text("select FDate from " + table + " where DH=?", {c.number}).isEmpty());
        if (c.type) {
            EXPECT_EQ(text("select FType from " + table + " where DH=?", {c.number}), c.type);
        }
        EXPECT_EQ(count("select count(*) from " + entry->kind().linesTable + " where DH=? and Fincode='G1'", {c.number}), 1);
        EXPECT_TRUE(entry->createdHere());
        // The second line keeps the number.
        ASSERT_TRUE(entry->appendLine(line("G2", "1", "4")));
        EXPECT_EQ(entry->number(), c.number);
        EXPECT_EQ(entry->lines().rowCount(), 2);
    }
}

// Each kind's checks refuse the header with their message; nothing is saved.
TEST_P(DocumentEntryTest, RequiredHeaderFieldsRefuseTheFirstLine)
{
    struct Case
    {
        DocPage page;
        const char *missing;
        const char *message;
    };
    const Case cases[] = {
        {DocPage::Purchase, "FDepot", "仓库不能为空！请选择！"},
        {DocPage::Sales, "FDepotNO", "仓库不能为空！请选择！"},
        {DocPage::Transfer, "YDepotNo", "调出仓库不能为空！请选择！"},
        {DocPage::Transfer, "MDepotNo", "调入仓库不能为空！请选择！"},
        {DocPage::Stocktake, "FDepotNO", "仓库不能为空！请选择！"},
        {DocPage::DirectShip, "FDepot", "仓库不能为空！请选择！"},
        {DocPage::DirectShip, "FProvider", "供货商不能为空！"},
        {DocPage::DirectShip, "FClientNO", "客户不能为空！"},
        {DocPage::OtherReceipt, "FDepotNO", "仓库不能为空！请选择！"},
        {DocPage::OtherIssue, "FDepotNO", "仓库不能为空！请选择！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(documentKind(c.page).pageName.toStdString() + " " + c.missing);
        prompt.messages.clear();
        auto entry = entryFor(c.page);
        fillHeader(*entry);
        entry->header().setValue(c.missing, "  ");
        EXPECT_FALSE(entry->appendLine(line("G1", "1", "1")));
        ASSERT_EQ(prompt.texts(), QStringList{c.message});
        EXPECT_FALSE(prompt.messages.first().insideTransaction);
        EXPECT_EQ(count("select count(*) from " + entry->kind().headerTable), 0);
        EXPECT_EQ(count("select count(*) from " + entry->kind().linesTable), 0);
        EXPECT_TRUE(entry->header().isEditing()); // the clerk corrects it and goes on
    }
}

// A price adjustment needs no warehouse.
TEST_P(DocumentEntryTest, APriceAdjustmentSavesWithoutAWarehouse)
{
    auto entry = entryFor(DocPage::PriceAdjustment);
    entry->startNew();
    ASSERT_TRUE(entry->appendLine({"G1", {{"FSL", "10"}, {"FYDJ", "2.5"}, {"FXDJ", "2"}}}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from TiaoJia_D")), Decimal::parse(u"-5"));
}

// Line amounts follow each kind's rule; nothing is rounded beyond the column's scale.
TEST_P(DocumentEntryTest, LineAmountsFollowTheKind)
{
    auto purchase = entryFor(DocPage::Purchase);
    fillHeader(*purchase);
    ASSERT_TRUE(purchase->appendLine(line("G1", "3", "0.1")));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from CG_GoDepot_D")), Decimal::parse(u"0.3"));

    auto ship = entryFor(DocPage::DirectShip);
    fillHeader(*ship);
    ASSERT_TRUE(ship->appendLine({"G2", {{"FSL", "2.5"}, {"FDJ", "6"}, {"FJJ", "4.02"}}}));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from TiaoXiao_D")), Decimal(15));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FCBJE from TiaoXiao_D")), Decimal::parse(u"10.05"));

    auto returned = entryFor(DocPage::Purchase, true);
    fillHeader(*returned);
    ASSERT_TRUE(returned->appendLine(line("G1", "-2", "5")));
    EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), "select FJE from CG_GoDepot_D where FSL<0")), Decimal(-10));
}

// A line names existing goods; an empty or unknown code is refused and nothing is added.
TEST_P(DocumentEntryTest, ALineNamesExistingGoods)
{
    auto entry = entryFor(DocPage::Purchase);
    fillHeader(*entry);
    EXPECT_FALSE(entry->appendLine(line("  (x)", "1", "1")));
    EXPECT_FALSE(entry->appendLine(line("NOPE(什么)", "1", "1")));
    EXPECT_FALSE(entry->appendLine(line("g1", "1", "1")));
    EXPECT_EQ(prompt.texts(), QStringList({"编号不能为空！", "商品“NOPE”不存在！", "商品“g1”不存在！"}));
    EXPECT_EQ(count("select count(*) from CG_GoDepot_D"), 0);
    EXPECT_FALSE(entry->lines().isEditing());
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "1")));
    EXPECT_EQ(entry->lines().rowCount(), 1);
}

// A quantity the column keeps as 0 (four places) is no quantity: such a line is refused, whatever
// its price, on every page that takes a typed quantity. A price adjustment's quantity is the
// stock, which may be nothing.
TEST_P(DocumentEntryTest, ALineWhoseQuantityRoundsToZeroIsRefused)
{
    for (const DocPage page : {DocPage::Purchase, DocPage::Sales, DocPage::Transfer, DocPage::Stocktake, DocPage::DirectShip,
                               DocPage::OtherReceipt, DocPage::OtherIssue}) {
        SCOPED_TRACE(int(page));
        auto entry = entryFor(page);
        fillHeader(*entry);
        for (const char *quantity : {"0.00004", "-0.00004", "0", "0.000049"}) {
            prompt.messages.clear();
            EXPECT_FALSE(entry->appendLine(line("G1", quantity, "3"))) << quantity;
            EXPECT_EQ(prompt.texts(), QStringList{DocumentEntry::QuantityTooSmall}) << quantity;
        }
        EXPECT_EQ(count(QStringLiteral("select count(*) from %1").arg(entry->kind().linesTable)), 0);
        ASSERT_TRUE(entry->appendLine(line("G1", "0.00005", "3")));
        EXPECT_EQ(Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select FSL from %1").arg(entry->kind().linesTable))),
                  Decimal::parse(u"0.0001"));
    }
    auto adjustment = entryFor(DocPage::PriceAdjustment);
    adjustment->startNew();
    EXPECT_TRUE(adjustment->appendLine({"G1", {{"FSL", "0"}, {"FYDJ", "2"}, {"FXDJ", "3"}}}));
}

// An amount printed for quantity × price rounded to cents is the line's amount; one further off
// is no rounding of it, and the line keeps its product.
TEST_P(DocumentEntryTest, APrintedAmountStandsForItsRoundedProduct)
{
    struct Case
    {
        const char *quantity;
        const char *price;
        const char *printed;
        const char *amount;
    };
    const Case cases[] = {{"1235", "0.335", "413.73", "413.73"}, {"63", "2.345", "147.74", "147.74"},
                          {"1234", "0.333", "410.92", "410.92"}, {"10", "2", "20.01", "20"}};
    for (const Case &c : cases) {
        auto entry = entryFor(DocPage::Purchase);
        fillHeader(*entry);
        ASSERT_TRUE(entry->appendLine(line("G1", c.quantity, c.price), Decimal::parse(QString::fromLatin1(c.printed))));
        EXPECT_EQ(entry->lines().decimal("FJE"), *Decimal::parse(QString::fromLatin1(c.amount))) << c.printed;
    }
}

TEST_P(DocumentEntryTest, DeletingALineKeepsTheOthersAndRefusesAnAuditedDocument)
{
    auto entry = entryFor(DocPage::Sales);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "3")));
    ASSERT_TRUE(entry->appendLine(line("G2", "1", "6")));
    entry->lines().first();
    ASSERT_TRUE(entry->deleteCurrentLine());
    EXPECT_EQ(text("select Fincode from XS_OutDepot_D"), "G2");
    EXPECT_EQ(entry->lines().rowCount(), 1);

    // Audited by another workstation after this one read it.
    Sql::exec(db(), "update XS_OutDepot_M set isFlag=1");
    EXPECT_FALSE(entry->deleteCurrentLine());
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 1);
    ASSERT_TRUE(entry->load(entry->number()));
    EXPECT_TRUE(entry->isAudited());
    EXPECT_FALSE(entry->deleteCurrentLine());
    EXPECT_EQ(prompt.texts(), QStringList({"单据已审核，不能删除！", "单据已审核，不能删除！"}));
}

TEST_P(DocumentEntryTest, VoidingDeletesHeaderAndLinesButNeverAnAuditedDocument)
{
    auto entry = entryFor(DocPage::Transfer);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "2")));
    ASSERT_TRUE(entry->appendLine(line("G2", "1", "4")));
    EXPECT_EQ(entry->voidDocument(), DocumentEntry::VoidResult::Voided);
    EXPECT_EQ(count("select count(*) from TiaoDepot_M"), 0);
    EXPECT_EQ(count("select count(*) from TiaoDepot_D"), 0);
    EXPECT_FALSE(entry->hasDocument());

    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "2")));
    Sql::exec(db(), "update TiaoDepot_M set isFlag=1"); // audited elsewhere meanwhile
    EXPECT_EQ(entry->voidDocument(), DocumentEntry::VoidResult::Audited);
    EXPECT_EQ(count("select count(*) from TiaoDepot_D"), 1);
    ASSERT_TRUE(entry->load(entry->number()));
    EXPECT_EQ(entry->voidDocument(), DocumentEntry::VoidResult::Audited);
}

// Another workstation audits or voids the document between this one's reading and writing it:
// no line, header edit or delete of this one reaches the store, and the page shows what is stored.
TEST_P(DocumentEntryTest, NothingIsWrittenToADocumentClosedElsewhere)
{
    struct Case
    {
        const char *name;
        const char *elsewhere;
        std::function<bool(DocumentEntry &)> write;
        const char *said;
    };
    const Case cases[] = {
        {"line appended to an audited document", "update XS_OutDepot_M set isFlag=1",
         [this](DocumentEntry &e) { return e.appendLine(line("G2", "2", "6")); }, "此单据已经审核！"},
        {"header edit saved to an audited document", "update XS_OutDepot_M set isFlag=1",
         [](DocumentEntry &e) {
             e.header().setValue("XJ_JE", "1");
             return e.saveHeader();
         },
         "此单据已经审核！"},
        {"line appended to a voided document", "delete from XS_OutDepot_M",
         [this](DocumentEntry &e) { return e.appendLine(line("G2", "2", "6")); }, "此单据已不存在！"},
        {"cancel on closing an audited document", "update XS_OutDepot_M set isFlag=1",
         [](DocumentEntry &e) {
             e.closeDiscarding();
             return false;
         },
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sql::exec(db(), "delete from XS_OutDepot_M");
        Sql::exec(db(), "delete from XS_OutDepot_D");
        prompt.messages.clear();
        auto entry = entryFor(DocPage::Sales);
        fillHeader(*entry);
        ASSERT_TRUE(entry->appendLine(line("G1", "1", "3")));
        ASSERT_TRUE(entry->saveHeader());
        const QString cash = text("select XJ_JE from XS_OutDepot_M");
        Sql::exec(db(), c.elsewhere);
        EXPECT_FALSE(c.write(*entry));
        EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 1);
        EXPECT_EQ(count("select count(*) from XS_OutDepot_D where Fincode='G2'"), 0);
        if (count("select count(*) from XS_OutDepot_M") == 1) {
            EXPECT_EQ(text("select XJ_JE from XS_OutDepot_M"), cash);
        }
        if (c.said) {
            EXPECT_EQ(prompt.texts(), QStringList{c.said});
            EXPECT_TRUE(entry->isAudited() || !entry->hasDocument());
        }
    }
}

TEST_P(DocumentEntryTest, VoidingADocumentDeletedElsewhereSaysItIsGone)
{
    auto entry = entryFor(DocPage::Sales);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "3")));
    Sql::exec(db(), "delete from XS_OutDepot_M");
    EXPECT_EQ(entry->voidDocument(), DocumentEntry::VoidResult::Gone);
    EXPECT_FALSE(entry->hasDocument());
}

// Closing: the purchase page drops a header without lines at once; the others ask. Cancel
// deletes only a document this opening created; a document shown from elsewhere stays.
TEST_P(DocumentEntryTest, ClosingKeepsOrDeletesTheDocument)
{
    auto purchase = entryFor(DocPage::Purchase);
    fillHeader(*purchase);
    ASSERT_TRUE(purchase->saveHeader());
    EXPECT_EQ(purchase->closeNeed(), DocumentEntry::CloseNeed::DeleteSilently);
    purchase->closeDiscarding();
    EXPECT_EQ(count("select count(*) from CG_GoDepot_M"), 0);

    auto sales = entryFor(DocPage::Sales);
    EXPECT_EQ(sales->closeNeed(), DocumentEntry::CloseNeed::Ask); // asked also with nothing entered
    fillHeader(*sales);
    ASSERT_TRUE(sales->appendLine(line("G1", "1", "3")));
    const QString number = sales->number();
    sales->header().setValue("FMemo", "typed, then left");
    EXPECT_EQ(sales->closeNeed(), DocumentEntry::CloseNeed::Ask);
    ASSERT_TRUE(sales->closeSaving());
    EXPECT_EQ(text("select FMemo from XS_OutDepot_M where DH=?", {number}), "typed, then left");

    // Opened again later (the finder): Cancel discards the edit and keeps the document.
    auto later = entryFor(DocPage::Sales);
    ASSERT_TRUE(later->load(number));
    later->header().setValue("FMemo", "discarded");
    later->closeDiscarding();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 1);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 1);
    EXPECT_EQ(text("select FMemo from XS_OutDepot_M"), "typed, then left");

    // Made in this opening: Cancel deletes lines and header.
    sales->closeDiscarding(); // the kept document stays kept
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 1);
    fillHeader(*sales);
    ASSERT_TRUE(sales->appendLine(line("G2", "1", "6")));
    sales->closeDiscarding();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 1);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D where Fincode='G2'"), 0);

    // A refused save keeps the window's document as it is.
    fillHeader(*sales);
    sales->header().setValue("FDepotNO", "");
    EXPECT_FALSE(sales->closeSaving());
    EXPECT_TRUE(sales->header().isEditing());
}

// A document made here and read again (after a failed audit) is still the one made here: Cancel
// on closing deletes it rather than leaving it behind with totals its lines no longer have.
TEST_P(DocumentEntryTest, ADocumentReadAgainIsStillTheOneMadeHere)
{
    auto sales = entryFor(DocPage::Sales);
    fillHeader(*sales);
    ASSERT_TRUE(sales->appendLine(line("G1", "1", "3")));
    ASSERT_TRUE(sales->load(sales->number()));
    EXPECT_TRUE(sales->createdHere());
    sales->closeDiscarding();
    EXPECT_EQ(count("select count(*) from XS_OutDepot_M"), 0);
    EXPECT_EQ(count("select count(*) from XS_OutDepot_D"), 0);
}

TEST_P(DocumentEntryTest, ReadOnlyRefusesEveryChange)
{
    auto entry = entryFor(DocPage::OtherReceipt);
    fillHeader(*entry);
    ASSERT_TRUE(entry->appendLine(line("G1", "1", "2")));
    const QString number = entry->number();

    auto shown = entryFor(DocPage::OtherReceipt);
    shown->setReadOnly(true);
    ASSERT_TRUE(shown->load(number));
    shown->startNew();
    EXPECT_EQ(shown->number(), number);
    EXPECT_FALSE(shown->appendLine(line("G2", "1", "1")));
    EXPECT_FALSE(shown->deleteCurrentLine());
    EXPECT_EQ(shown->voidDocument(), DocumentEntry::VoidResult::Refused);
    EXPECT_EQ(shown->closeNeed(), DocumentEntry::CloseNeed::Nothing);
    EXPECT_EQ(count("select count(*) from QT_GoDepot_D"), 1);
}

TEST_P(DocumentEntryTest, TheGoodsCodeIsTheTextBeforeTheBracket)
{
    EXPECT_EQ(DocumentEntry::goodsCodeOf("G1(可乐)"), "G1");
    EXPECT_EQ(DocumentEntry::goodsCodeOf(" G1 "), "G1");
    EXPECT_EQ(DocumentEntry::goodsCodeOf("G1(可乐/330ml)"), "G1");
    EXPECT_EQ(DocumentEntry::goodsCodeOf("(可乐)"), "");
}

INSTANTIATE_DB_TEST_SUITE(DocumentEntryTest);

} // namespace
