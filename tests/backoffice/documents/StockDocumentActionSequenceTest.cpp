// The transfer, stocktake, price-adjustment, direct-ship, other receipt and other issue pages
// driven through seeded random sequences of what a clerk (and a second workstation) can do, with
// the store's rules checked after every step.

#include "DocumentSequenceFixture.h"

namespace {

const SequencePage Transfer{DocPage::Transfer, {}, {}, {"YDepotNo", "MDepotNo", "FFZR"}, {}, {}, {}, {LineRole::Quantity}, 3000};
const SequencePage Stocktake{DocPage::Stocktake, {}, {}, {"FDepotNO", "FFZR"}, {}, {}, {}, {LineRole::Quantity}, 4000};
const SequencePage PriceAdjustment{DocPage::PriceAdjustment, {}, {}, {"FFZR"}, {}, {}, {}, {LineRole::NewCost}, 5000};
const SequencePage DirectShip{DocPage::DirectShip,
                              "调货销售单",
                              "调货销售退单",
                              {"FProvider", "FDepot", "FFZR", "FClientNO"},
                              {"FKJinE", "SKJinE"},
                              {},
                              {"FKJinE", "FKJZJE", "SKJinE", "SKJZJE"},
                              {LineRole::Quantity, LineRole::Cost, LineRole::Price},
                              6000,
                              4};
const SequencePage OtherReceipt{DocPage::OtherReceipt, {}, {}, {"FType", "FDepotNO", "FBMNo", "FFZR"}, {}, {}, {},
                                {LineRole::Quantity, LineRole::Price}, 7000};
const SequencePage OtherIssue{DocPage::OtherIssue, {}, {}, {"FType", "FDepotNO", "FBMNo", "FFZR"}, {}, {}, {},
                              {LineRole::Quantity}, 8000};

class StockDocumentActionSequenceTest : public DocumentSequenceTest
{
protected:
    // On these pages stock moves only with the audited transfers, stocktakes and other receipts
    // and issues: a price adjustment revalues it, a direct ship passes it by.
    void run(const SequencePage &target, int steps = 150)
    {
        DocumentSequenceTest::run(target, ActionSequence::steps(steps),
                                  [](StoreInvariants &store) { return store.stockFollowsAuditedMovements(); });
    }

    // An audited price adjustment revalued the stock of each of its goods, in every warehouse, and
    // the goods themselves, to the new cost typed on its last line of them, and to no other.
    void expectRevaluedAsTyped(const QString &number)
    {
        QHash<QString, std::pair<qint64, Decimal>> last; // per goods: its last line and new cost
        QSqlQuery lines = Sql::exec(db(), "select id, Fincode, FXDJ from TiaoJia_D where DH=? order by id", {number});
        while (lines.next()) {
            const qint64 id = lines.value(0).toLongLong();
            const QString typed = typedLines.value(id).value(QStringLiteral("FXDJ")).trimmed();
            const auto value = Decimal::parse(typed);
            if (typedLines.contains(id) && (!value || (*value != Decimal::fromVariant(lines.value(2)) && value->rounded(4) != Decimal::fromVariant(lines.value(2)))))
                violation += QStringLiteral("%1 audited line %2 at the new cost %3, its box showed '%4'\n")
                                 .arg(number, lines.value(0).toString(), lines.value(2).toString(), typed);
            last.insert(lines.value(1).toString(), {id, Decimal::fromVariant(lines.value(2))});
        }
        for (auto it = last.cbegin(); it != last.cend(); ++it) {
            const Decimal cost = it.value().second;
            QSqlQuery rows = Sql::exec(db(), "select DepotNo, FDJ from NowDepot where Fincode=?", {it.key()});
            while (rows.next()) {
                if (Decimal::fromVariant(rows.value(1)) != cost)
                    violation += QStringLiteral("%1 left %2 in %3 at %4, not its new cost %5\n")
                                     .arg(number, it.key(), rows.value(0).toString(), rows.value(1).toString(), cost.toString());
            }
            const Decimal goodsCost = Decimal::fromVariant(Sql::scalar(db(), "select FJQJ from Goods where FIncode=?", {it.key()}));
            if (goodsCost != cost)
                violation += QStringLiteral("%1 left the goods %2 at %3, not its new cost %4\n")
                                 .arg(number, it.key(), goodsCost.toString(), cost.toString());
        }
    }
};

TEST_P(StockDocumentActionSequenceTest, TransferPageActionSequence)
{
    run(Transfer);
}

TEST_P(StockDocumentActionSequenceTest, StocktakePageActionSequence)
{
    run(Stocktake);
}

TEST_P(StockDocumentActionSequenceTest, PriceAdjustmentPageActionSequence)
{
    onAudited = [this](const QString &number) { expectRevaluedAsTyped(number); };
    run(PriceAdjustment);
}

// A direct ship's audit is seldom refused, so a refused one with a split typed comes late: more
// steps and more seeds.
TEST_P(StockDocumentActionSequenceTest, DirectShipPageActionSequence)
{
    run(DirectShip, 300);
}

TEST_P(StockDocumentActionSequenceTest, OtherReceiptPageActionSequence)
{
    run(OtherReceipt);
}

TEST_P(StockDocumentActionSequenceTest, OtherIssuePageActionSequence)
{
    run(OtherIssue);
}

INSTANTIATE_DB_TEST_SUITE(StockDocumentActionSequenceTest);

// The faults the sequences found, each on its own.
class DocumentSequenceFaultTest : public DocumentWindowTest
{
protected:
    void SetUp() override
    {
        DocumentWindowTest::SetUp();
        if (IsSkipped())
            return;
        other = database().openAnother(QStringLiteral("second-workstation"));
    }
    void TearDown() override
    {
        other = QSqlDatabase();
        DocumentWindowTest::TearDown();
    }
    void enter(const QString &goodsEdit, const QString &goods, const QString &quantityEdit, const QString &quantity)
    {
        type(goodsEdit, goods);
        QTest::keyClick(find<QLineEdit>(goodsEdit), Qt::Key_Return);
        type(quantityEdit, quantity);
        click("AppendButton");
    }
    // Another workstation deletes the last line of the document shown here.
    void deleteLastLineElsewhere()
    {
        DocumentEntry elsewhere(other, window->currentPage().entry().kind(), &DocumentTest::context);
        ASSERT_TRUE(elsewhere.load(window->currentPage().entry().number()));
        elsewhere.lines().setCurrentRow(elsewhere.lines().rowCount() - 1);
        ASSERT_TRUE(elsewhere.deleteCurrentLine());
    }
    Decimal ledgerOf(const QString &table, const QString &number) const
    {
        return Decimal::fromVariant(Sql::scalar(db(), QStringLiteral("select sum(FJE) from %1 where FDH=?").arg(table), {number}));
    }
    Decimal stored(const QString &sql, const QString &number) const { return Decimal::fromVariant(Sql::scalar(db(), sql, {number})); }

    QSqlDatabase other;
};

// A first save the header's checks refuse leaves the document new: it shows no number, and the
// next save numbers and stores it with what was chosen before.
TEST_P(DocumentSequenceFaultTest, ARefusedFirstSaveLeavesTheDocumentNew)
{
    JXCPage &page = open(DocPage::Transfer);
    click("NewButton");
    chooseFirst("DBComboBoxEh8"); // the target warehouse only
    type("Edit15", "G1");
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList{"调出仓库不能为空！请选择！"});
    EXPECT_TRUE(page.entry().number().isEmpty());
    EXPECT_EQ(count("select count(*) from TiaoDepot_M"), 0);

    prompt.messages.clear();
    chooseFirst("DBComboBoxEh9");
    type("Edit15", "G1");
    type("Edit19", "2");
    click("AppendButton");
    EXPECT_EQ(prompt.texts(), QStringList());
    EXPECT_FALSE(page.entry().number().isEmpty());
    EXPECT_EQ(text("select MDepotNo from TiaoDepot_M where DH=?", {page.entry().number()}), "01");
    EXPECT_EQ(count("select count(*) from TiaoDepot_D"), 1);
    closeWindow({false});
}

// A direct ship's split is checked against its lines as stored: a line deleted elsewhere, or a
// split the page recalculated but never stored, is refused, and each side posts what its lines
// cost and sold for.
TEST_P(DocumentSequenceFaultTest, ADirectShipIsAuditedOnItsStoredLines)
{
    JXCPage &page = open(DocPage::DirectShip, "调货销售单");
    click("NewButton");
    chooseFirst("DBComboBoxEh15");
    chooseFirst("DBComboBoxEh16");
    chooseFirst("DBComboBoxEh18");
    enter("Edit12", "G1", "Edit42", "2"); // cost 2, price 3.5
    enter("Edit12", "G2", "Edit42", "1"); // cost 4, price 6
    const QString number = page.entry().number();
    deleteLastLineElsewhere();
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额与实付金额不符！"});
    EXPECT_FALSE(page.entry().isAudited());
    EXPECT_EQ(count("select count(*) from FuKuan"), 0);
    EXPECT_EQ(find<QLineEdit>("Field_FKJinE")->text(), "4"); // the page follows the stored lines

    // A line another workstation adds, with no page there to take the split again, leaves the
    // stored split behind the stored lines: its own audit is refused, and so is the first one here,
    // after which the page shows the split of the lines as stored.
    DocumentEntry elsewhere(other, page.entry().kind(), &DocumentTest::context);
    ASSERT_TRUE(elsewhere.load(number));
    ASSERT_TRUE(elsewhere.appendLine({"G1", {{"FSL", "1"}, {"FDJ", "5"}, {"FJJ", "3"}}}));
    prompt.messages.clear();
    EXPECT_EQ(DocumentAudit(elsewhere, context(), {true, {}}).run(), DocumentAudit::Result::Refused);
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额与实付金额不符！"});
    prompt.messages.clear();
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额与实付金额不符！"});
    EXPECT_EQ(find<QLineEdit>("Field_FKJinE")->text(), "7");

    prompt.messages.clear();
    click("AuditButton");
    ASSERT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(stored("select FKJinE from TiaoXiao_M where DH=?", number), Decimal(7));
    EXPECT_EQ(stored("select SKJinE from TiaoXiao_M where DH=?", number), Decimal(12));
    EXPECT_EQ(ledgerOf("FuKuan", number), Decimal());
    EXPECT_EQ(ledgerOf("ShouKuan", number), Decimal());
    closeWindow();
}

// A purchase's money is checked against its lines as stored: a line deleted elsewhere after the
// split was made is refused, and the split follows the lines left.
TEST_P(DocumentSequenceFaultTest, APurchaseIsAuditedOnItsStoredLines)
{
    settings.setText("CG_HuoKuanQueRen", "不需确认");
    JXCPage &page = open(DocPage::Purchase, "采 购 入 库");
    type("Edit1", "G1");
    type("Edit5", "10");
    type("Edit4", "10");
    click("AppendButton");
    type("Edit1", "G2");
    type("Edit5", "5");
    type("Edit4", "10");
    click("AppendButton");
    const QString number = page.entry().number();
    deleteLastLineElsewhere();
    click("AuditButton");
    EXPECT_EQ(prompt.texts(), QStringList{"付款金额与实付金额不符！"});
    EXPECT_EQ(count("select count(*) from JXCMX"), 0);
    EXPECT_EQ(find<QLineEdit>("Field_FK_JE")->text(), "100");

    prompt.messages.clear();
    click("AuditButton");
    ASSERT_EQ(prompt.texts(), QStringList{"审核成功！"});
    EXPECT_EQ(stored("select FJE from CG_GoDepot_M where DH=?", number), Decimal(100));
    EXPECT_EQ(ledgerOf("FuKuan", number), Decimal());
    closeWindow();
}

INSTANTIATE_DB_TEST_SUITE(DocumentSequenceFaultTest);

} // namespace
