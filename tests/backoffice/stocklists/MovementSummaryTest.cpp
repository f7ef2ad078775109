// The stock movement summary and the detail lists of the window, on a hand-made journal and
// hand-made audited documents.

#include "StockListFixture.h"

#include "backoffice/stocklists/ListGridModel.h"
#include "common/posting/StockPosting.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/DataGrid.h"

#include <QBrush>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// Parses a decimal literal written in the tests. The result of Decimal::parse is dereferenced
// directly, so only well-formed numbers are passed.
Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

const QDate March1(2026, 3, 1);
const QDate March31(2026, 3, 31);

// The first field keys rowsOf. The rest follow the order the A1 expectation below lines up: the
// opening before the range, 期初 entered inside it, then 采购, 盘盈, 盘亏, 调入, 调出, 其它入库, 其它出库, 销售, and the
// closing.
const QStringList SummaryFields = {"Fincode", "qcsl", "qclr", "bqcg", "bqpy", "bqpk", "bqdr", "bqdc", "qtrk", "qtck", "bqxs", "qmsl"};

class MovementSummaryTest : public StockListTest
{
protected:
    // Every kind once, each on its own day of March 2026, around it rows before and after the
    // range, and the range's first and last second.
    void SetUp() override
    {
        // Seeding only happens when the base SetUp did not skip the test.
        StockListTest::SetUp();
        if (IsSkipped())
            return;
        // These three rows fall before March 1, so a March summary sums them into A1's opening of
        // 10 + 5 - 1 = 14, whatever their kind.
        journal("2026-02-10 10:00:00", "A1", "采购", "10");
        journal("2026-02-20 08:00:00", "A1", "期初", "5");
        journal("2026-02-28 23:59:59", "A1", "销售", "-1");
        journal("2026-03-01 00:00:00", "A1", "采购", "7");
        // Warehouse 02, so a 02-only summary sees this 期初 as its 3 entered late and has no opening
        // at all.
        journal("2026-03-05 09:00:00", "A1", "期初", "3", "02");
        journal("2026-03-06 09:00:00", "A1", "盘盈", "2");
        journal("2026-03-07 09:00:00", "A1", "盘亏", "-1");
        journal("2026-03-08 09:00:00", "A1", "调出", "-4");
        // Same second as the 调出 above but in warehouse 02. Over all warehouses, a day holding just
        // these two nets to zero.
        journal("2026-03-08 09:00:00", "A1", "调入", "4", "02");
        journal("2026-03-09 09:00:00", "A1", "其它入库", "6");
        journal("2026-03-10 09:00:00", "A1", "其它出库", "-2");
        journal("2026-03-31 23:59:59", "A1", "销售", "-3");
        // The first second after March 31, so it must stay out of a March summary and alone makes
        // up April 1's sales.
        journal("2026-04-01 00:00:00", "A1", "销售", "-100");
        // B2's only movement is in warehouse 01, so any view limited to warehouse 02 has no B2
        // row.
        journal("2026-03-02 12:00:00", "B2", "采购", "1");
        // A till sale, posted as the till posts its bills: dated by the till's clock.
        TransactionGuard tx(db());
        StockPostingOptions till;
        till.refuseNegativeStock = false;
        till.operatorName = "收银员";
        // 15 March lies inside the range. The summary is expected to count this line as a 销售 of
        // -2, which puts A1's 销售 at -3 - 2 = -5.
        till.journalTime = QDateTime(QDate(2026, 3, 15), QTime(12, 30));
        till.saleCreatesRowAtPrice = false;
        StockLine line;
        line.move = StockMove::Sale;
        line.goodsCode = "A1";
        line.goodsName = "苹果";
        line.warehouse = "01";
        line.quantity = dec("2");
        line.unitPrice = dec("9");
        line.amount = dec("18");
        StockPosting(db(), till).post(line);
        tx.commit();
    }
};

TEST_P(MovementSummaryTest, EachKindLandsInItsOwnColumnAndTheClosingIsTheirSum)
{
    ASSERT_TRUE(summarize(March1, March31));
    const auto rows = rowsOf(*window->ADO_JXCHZ(), SummaryFields);
    // 期初 before the range is opening stock; inside it, entered late. The till's sale is a sale.
    EXPECT_EQ(rows.value("A1"), (QStringList{"14", "3", "7", "2", "-1", "4", "-4", "6", "-2", "-5", "24"}));
    // B2's single 采购 of 1 is both its movement and its closing, with nothing before the range.
    EXPECT_EQ(rows.value("B2"), (QStringList{"0", "0", "1", "0", "0", "0", "0", "0", "0", "0", "1"}));
    EXPECT_FALSE(rows.contains("C3")); // no journal row at all
    EXPECT_EQ(rows.size(), 2);

    DataSet &summary = *window->ADO_JXCHZ();
    ASSERT_TRUE(summary.locate("Fincode", "A1"));
    // Valued at the goods' current cost: 2.5 each.
    EXPECT_EQ(summary.decimal("qmje"), dec("60"));
    EXPECT_EQ(summary.decimal("bqcgje"), dec("17.5"));
    EXPECT_EQ(summary.decimal("bqqyje"), dec("5"));
    EXPECT_EQ(summary.decimal("bqxsje"), dec("-12.5"));
    EXPECT_EQ(summary.text("FName"), "苹果");
    // Every busy indicator shown during the run was hidden again, and at least one was shown.
    EXPECT_EQ(prompt.busyShown, prompt.busyHidden);
    EXPECT_GE(prompt.busyShown, 1);
}

TEST_P(MovementSummaryTest, TheRangeHoldsItsFirstAndLastSecondAndNothingBeyond)
{
    // Each case is a one-day range at a boundary second. The till sale of 15 March lies in none of
    // them, so only the journal rows decide.
    const struct
    {
        QDate from, to;
        QString purchased, sold;
    } cases[] = {
        {March31, March31, "0", "-3"},               // 23:59:59 of the last day counts
        {QDate(2026, 4, 1), QDate(2026, 4, 1), "0", "-100"}, // 00:00:00 belongs to its own day
        {March1, March1, "7", "0"},                  // 00:00:00 of the first day counts
        {QDate(2026, 2, 28), QDate(2026, 2, 28), "0", "-1"},
    };
    // The summaries run one after another in the same window. The streamed start date names the
    // failing case.
    for (const auto &c : cases) {
        ASSERT_TRUE(summarize(c.from, c.to));
        DataSet &summary = *window->ADO_JXCHZ();
        ASSERT_TRUE(summary.locate("Fincode", "A1")) << c.from.toString().toStdString();
        EXPECT_EQ(summary.text("bqcg"), c.purchased) << c.from.toString().toStdString();
        EXPECT_EQ(summary.text("bqxs"), c.sold) << c.from.toString().toStdString();
    }
}

TEST_P(MovementSummaryTest, OneWarehouseSeesItsOwnMovementsAndATransferNetsToZeroOverAll)
{
    // For warehouse 02 alone, A1 has no opening, 3 entered late (期初 of 5 March) and 4 transferred
    // in, closing at 3 + 4 = 7.
    ASSERT_TRUE(summarize(March1, March31, "02|分仓"));
    EXPECT_EQ(rowsOf(*window->ADO_JXCHZ(), SummaryFields).value("A1"),
              (QStringList{"0", "3", "0", "0", "0", "4", "0", "0", "0", "0", "7"}));

    // Only the transfer day: in and out cancel.
    ASSERT_TRUE(summarize(QDate(2026, 3, 8), QDate(2026, 3, 8)));
    DataSet &summary = *window->ADO_JXCHZ();
    ASSERT_TRUE(summary.locate("Fincode", "A1"));
    EXPECT_EQ(summary.text("bqdr"), "4");
    EXPECT_EQ(summary.text("bqdc"), "-4");
    // On 8 March only 调入 4 and 调出 -4 move and nothing is entered late. The closing therefore
    // equals the opening plus qclr.
    EXPECT_EQ(summary.decimal("qmsl"), summary.decimal("qcsl") + summary.decimal("qclr"));
}

// Typed text is only ever a value: a quote or a percent sign finds what contains it, or nothing.
TEST_P(MovementSummaryTest, AKeywordMatchesTheGoodsTextsLiterally)
{
    // pg matches A1's FjName PG whatever the case, and 山东 matches its FChanDi. % matches only B2,
    // whose name holds a literal percent sign, so it acts as no wildcard. C3 has no journal rows
    // and never appears.
    const struct
    {
        QString keyword;
        QStringList codes;
    } cases[] = {
        {"苹", {"A1"}}, {"pg", {"A1"}}, {"50%", {"B2"}}, {"%", {"B2"}}, {"'", {}}, {"山东", {"A1"}}, {"' or '1'='1", {}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(summarize(March1, March31, TFM_JXCHZ::AllWarehouses, c.keyword)) << c.keyword.toStdString();
        EXPECT_EQ(column(*window->ADO_JXCHZ(), "Fincode"), c.codes) << c.keyword.toStdString();
    }
    // No error message was raised, so quotes in the keyword did not break the query.
    EXPECT_TRUE(prompt.messages.isEmpty());
}

TEST_P(MovementSummaryTest, TheWindowShowsItsControlsAndHidesTheAmounts)
{
    window->prepare(TFM_JXCHZ::SummaryPage, "商品进销存变动表");
    window->BookChange();
    auto *box = child<QComboBox>("ComboBox1");
    EXPECT_EQ(box->currentText(), "全部仓库");
    // The all-warehouses item plus one item per warehouse, written as code|name.
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(1), "01|总仓");
    EXPECT_EQ(window->ADO_JXCHZ()->isOpen(), false); // no query on show
    const ListGridModel &model = window->model(TFM_JXCHZ::SummaryPage);
    // The first test reads these amounts from the data set, yet the grid model gives them no
    // column.
    for (const char *amount : {"qcje", "qclrje", "bqcgje", "bqqyje", "bqpkje", "bqdrje", "bqdcje", "bqxsje", "qmje"})
        EXPECT_LT(model.columnOf(amount), 0) << amount;
    EXPECT_GE(model.columnOf("qmsl"), 0);
    ASSERT_TRUE(summarize(March1, March31));
    // After a run, the 销售 header and the first row's 盘亏 cell are painted red, while 采购 cells have
    // no foreground role at all.
    EXPECT_EQ(model.headerData(model.columnOf("bqxs"), Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_EQ(model.data(model.index(0, model.columnOf("bqpk")), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_FALSE(model.data(model.index(0, model.columnOf("bqcg")), Qt::ForegroundRole).isValid());
}

TEST_P(MovementSummaryTest, AnOperatorOfOneWarehouseNeverSeesAnotherOnAnyPage)
{
    // Each document kind goes once into each warehouse, so a view limited to one warehouse must
    // drop half of them.
    purchase("CG1", March31, "01", "A1", "5");
    purchase("CG2", March31, "02", "A1", "2");
    sale("XS1", March31, "01", "K1", "A1", "1");
    sale("XS2", March31, "02", "K1", "A1", "3");
    // A quoted list of warehouse codes, limiting this operator to warehouse 02.
    session.CurDepotRights = "'02'";

    ASSERT_TRUE(summarize(March1, March31));
    auto *box = child<QComboBox>("ComboBox1");
    // Only 02 follows the box's first item.
    EXPECT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(1), "02|分仓");
    // Even on the default item, the summary equals the 02-only one of the previous test.
    EXPECT_EQ(rowsOf(*window->ADO_JXCHZ(), SummaryFields).value("A1"),
              (QStringList{"0", "3", "0", "0", "0", "4", "0", "0", "0", "0", "7"}));
    // B2 moved only in 01, so it vanishes for this operator.
    EXPECT_FALSE(rowsOf(*window->ADO_JXCHZ(), SummaryFields).contains("B2"));

    for (TFM_JXCHZ::Page page : {TFM_JXCHZ::PurchasePage, TFM_JXCHZ::SalesPage}) {
        // The preset gives the action, the March range and goods A1 with no partner. Each detail
        // page must then list only its 02 document.
        window->applyPreset({page == TFM_JXCHZ::PurchasePage ? "A_CGGoDepotMX" : "A_XS_OutDepotMX", March1, March31, "A1", {}});
        window->prepare(page, "明细");
        window->BookChange();
        DataSet &rows = page == TFM_JXCHZ::PurchasePage ? *window->ADO_CGGoDepotMX() : *window->ADO_OutDepotMX();
        EXPECT_EQ(column(rows, "单号"), QStringList{page == TFM_JXCHZ::PurchasePage ? "CG2" : "XS2"});
    }
}

TEST_P(MovementSummaryTest, DetailListsMatchTheirFiltersAndAPresetPartnerExactly)
{
    purchase("CG1", March31, "01", "A1", "5");
    // CG2 is dated April 1, outside the range, and CG3 is B2's receipt on the range's first day.
    purchase("CG2", QDate(2026, 4, 1), "01", "A1", "2");
    purchase("CG3", March1, "01", "B2", "1");
    sale("XS1", March31, "01", "K1", "A1", "1");
    sale("XS2", March31, "01", "K2", "A1", "3");
    sale("XS3", March31, "01", "K2", "B2", "4");

    window->applyPreset({"A_CGGoDepotMX", March1, March31, {}, {}});
    window->prepare(TFM_JXCHZ::PurchasePage, "采购明细表");
    window->BookChange();
    EXPECT_EQ(column(*window->ADO_CGGoDepotMX(), "单号"), (QStringList{"CG1", "CG3"})); // newest first
    // Among the goods' texts, 中 appears only in B2's FGuGe, so this filter keeps CG3 alone.
    child<QLineEdit>("Edit3")->setText("中");
    ASSERT_TRUE(window->runPurchaseDetail());
    EXPECT_EQ(column(*window->ADO_CGGoDepotMX(), "单号"), QStringList{"CG3"});
    // Cleared so the filter does not carry into the later runs of this window.
    child<QLineEdit>("Edit3")->clear();

    // The document window's preset: one goods item, one client, matched exactly.
    window->applyPreset({"A_XS_OutDepotMX", March1, March31, "A1", "客户甲"});
    // A preset partner changes the caption beside the keyword field from 关键字 to 客户.
    EXPECT_EQ(child<QLabel>("Label13")->text(), "客户");
    window->prepare(TFM_JXCHZ::SalesPage, "销售明细表");
    window->BookChange();
    // XS2's client 客户甲乙 contains 客户甲 but is left out. XS3 is B2 and fails the A1 code.
    EXPECT_EQ(column(*window->ADO_OutDepotMX(), "单号"), QStringList{"XS1"});
    // The same text as a plain keyword finds every client whose name contains it.
    child<QLabel>("Label13")->setText(TFM_JXCHZ::KeywordCaption);
    ASSERT_TRUE(window->runSalesDetail());
    QStringList both = column(*window->ADO_OutDepotMX(), "单号");
    both.sort();
    EXPECT_EQ(both, (QStringList{"XS1", "XS2"}));
    // With the goods code cleared, 50% taken literally matches only B2's name, leaving XS3.
    child<QLineEdit>("Edit9")->setText("50%");
    child<QLineEdit>("Edit5")->clear();
    ASSERT_TRUE(window->runSalesDetail());
    EXPECT_EQ(column(*window->ADO_OutDepotMX(), "单号"), QStringList{"XS3"});

    // Closing forgets the presets; the model's text stays.
    window->show();
    window->hide();
    EXPECT_EQ(child<QLabel>("Label13")->text(), "关键字");
    EXPECT_EQ(child<QLabel>("Label10")->text(), "关键字");
    EXPECT_TRUE(child<QLineEdit>("Edit5")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>("Edit9")->text().isEmpty());
    // The pickers fall back to the server's date, not the local clock.
    const QDate today = SqlDates::toDate(data->ServerDate());
    for (const char *picker : {"DateTimePicker3", "DateTimePicker4", "DateTimePicker5", "DateTimePicker6"})
        EXPECT_EQ(child<QDateEdit>(picker)->date(), today) << picker;
}

TEST_P(MovementSummaryTest, ARowWhoseWarrantyEndedBeforeTodayIsRed)
{
    // A1 has a warranty of 0 months: its warranty date is the sale's date.
    const QDate today = QDate::currentDate();
    // Yesterday's sale of A1 has a warranty date of yesterday, which has ended before today.
    sale("XS1", today.addDays(-1), "01", "K1", "A1", "1");
    sale("XS2", today, "01", "K1", "A1", "1");
    sale("XS3", today.addDays(-1), "01", "K1", "C3", "1"); // no warranty
    window->applyPreset({"A_XS_OutDepotMX", today.addDays(-2), today, {}, {}});
    // The sales page is prepared with its third argument set, under the warranty title.
    window->prepare(TFM_JXCHZ::SalesPage, "质保期查询", true);
    window->BookChange();
    DataSet &rows = *window->ADO_OutDepotMX();
    rows.fetchAll();
    const ListGridModel &model = window->model(TFM_JXCHZ::SalesPage);
    QStringList red;
    // Only column 0 is checked. XS2's warranty ends today, so it is not yet red, and C3's empty
    // FZBQ gives no warranty date.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const bool isRed = model.data(model.index(row, 0), Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::red);
        if (isRed)
            red << rows.text(row, rows.fieldIndex("单号"));
    }
    EXPECT_EQ(red, QStringList{"XS1"});
}

TEST_P(MovementSummaryTest, AFailingQueryIsToldAndTheWindowStaysUsable)
{
    // PostgreSQL refuses to drop a table other objects depend on unless cascade is given. Other
    // dialects take the plain statement.
    Sql::run(db(), SqlDialect::of(db()).isPostgres() ? "drop table JXCMX cascade" : "drop table JXCMX");
    EXPECT_FALSE(summarize(March1, March31));
    ASSERT_EQ(prompt.messages.size(), 1);
    // Exactly one error message is shown, and the busy indicator is still balanced after the
    // failure.
    EXPECT_EQ(prompt.messages.first().kind, "error");
    EXPECT_EQ(prompt.busyShown, prompt.busyHidden);
    // The detail lists still work.
    window->prepare(TFM_JXCHZ::PurchasePage, "采购明细表");
    // The purchase detail does not need the dropped table and still runs after the failed summary.
    EXPECT_TRUE(window->runPurchaseDetail());
}

TEST_P(MovementSummaryTest, PrintCarriesTheCaptionAndTwoTitleLines)
{
    ASSERT_TRUE(summarize(March1, March31));
    QString printed;
    // The preview runner is replaced by a capture, so printPage hands its QTextDocument here
    // instead of opening a preview.
    window->setPreviewRunner([&](QTextDocument &document) { printed = document.toPlainText(); });
    window->printPage();
    EXPECT_TRUE(printed.contains("商品进销存变动表"));
    // The print date is the local current date. The operator shown is the session's CurOperName,
    // 张三.
    EXPECT_TRUE(printed.contains("打印日期：" + SqlDates::dateText(QDate::currentDate()) + "  制单：张三"));
    EXPECT_TRUE(printed.contains("统计日期：从2026-03-01到2026-03-31"));
    EXPECT_TRUE(printed.contains("苹果"));
}

} // namespace

// Instantiates each TEST_P of the suite through the project's macro. The dialect check above shows
// it can run on PostgreSQL.
INSTANTIATE_DB_TEST_SUITE(MovementSummaryTest);
