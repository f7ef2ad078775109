/*
 * Tests the PrinterSet table of per-document print settings from three sides. seedPrinterSet adds
 * one row per document kind, and PrinterSetRows::read turns a row, whether missing or partly
 * empty, into a PrinterSetRow with defaults. The TFM_PrintSet window edits the row of one kind.
 * The window tests find its widgets by object name, stub the list of installed printers and check
 * the window's messages through a RecordingPrompt. The seeding and window fixtures empty
 * PrinterSet first, so those tests see only the rows they create.
 */
#include "tests/support/RecordingPrompt.h"

#include "common/db/Sql.h"
#include "common/ui/PrinterSetRows.h"
#include "common/ui/TFM_PrintSet.h"
#include "db/PrinterSetSeeds.h"
#include "tests/support/TestDatabase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString Sales = QStringLiteral("销售出库");
const QString Receipt = QStringLiteral("POS销售单");

// Counts the rows with the given MName, bound as a parameter. The window tests use it to show that
// a save adds at most one row.
int rowsNamed(QSqlDatabase db, const QString &name)
{
    return Sql::scalar(db, QStringLiteral("select count(*) from PrinterSet where MName=?"), {name}).toInt();
}

// Seeding starts from a database whose print settings were never set.
class PrinterSetSeedTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // IsSkipped is true when the base SetUp skipped the test, and then there is no database to
        // clean.
        if (!IsSkipped())
            Sql::exec(db(), "delete from PrinterSet");
    }
};

TEST_P(PrinterSetSeedTest, OneRowPerDocumentKindWithItsTitle)
{
    // Seeding an empty table gives 21 rows.
    seedPrinterSet(db());
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from PrinterSet")).toInt(), 21);

    struct Case
    {
        QString name;
        QString title;
        bool pos;
    };
    // An empty title means the kind is seeded without a title.
    const QList<Case> cases = {
        {"采购入库", "入库单", false},    {"销售出库", "销售单", false},       {"仓库调拨", "调拨单", false},
        {"其它入库", "", false},          {"会员卡消费单", "会员卡消费单", false}, {"费用支出单", "费用支出单", false},
        {"POS销售单", "销售单", true},    {"POS销售汇总", "商品销售汇总表", true}, {"POS交班单", "交班单", true},
    };
    for (const Case &c : cases) {
        const PrinterSetRow row = PrinterSetRows::read(db(), c.name);
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_TRUE(row.stored);
        EXPECT_EQ(row.printer, QStringLiteral("<系统默认打印机>"));
        EXPECT_EQ(row.printer2, QStringLiteral("禁用"));
        EXPECT_FALSE(row.usesSecondPrinter());
        EXPECT_EQ(row.printMode, QStringLiteral("预览后打印"));
        EXPECT_EQ(row.copies, 1);
        EXPECT_EQ(row.title, c.title);
        QSqlQuery query = Sql::exec(db(), QStringLiteral("select PosPrint,PosPort from PrinterSet where MName=?"), {c.name});
        ASSERT_TRUE(query.next());
        // Only the kinds marked pos get PosPrint and PosPort values; the other kinds' fields read
        // back as empty strings.
        EXPECT_EQ(query.value(0).toString(), c.pos ? QStringLiteral("启用") : QString());
        EXPECT_EQ(query.value(1).toString(), c.pos ? QStringLiteral("LPT1") : QString());
    }
}

TEST_P(PrinterSetSeedTest, KeepsRowsAlreadyThere)
{
    // A Sales row already exists before seeding, with printer Kitchen and 3 copies.
    Sql::exec(db(), QStringLiteral("insert into PrinterSet(MName,Printer,PCount) values(?,?,?)"), {Sales, "Kitchen", 3});
    seedPrinterSet(db());
    seedPrinterSet(db()); // a second run adds nothing
    // The existing row counts among the 21: seeding adds only the kinds that are missing, and the
    // second run finds none missing.
    EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select count(*) from PrinterSet")).toInt(), 21);
    const PrinterSetRow row = PrinterSetRows::read(db(), Sales);
    EXPECT_EQ(row.printer, QStringLiteral("Kitchen"));
    EXPECT_EQ(row.copies, 3);
    // The kept row gets no title, although a seeded Sales row carries one.
    EXPECT_TRUE(row.title.isEmpty());
}

INSTANTIATE_DB_TEST_SUITE(PrinterSetSeedTest);

class PrinterSetRowTest : public DbTest
{
};

TEST_P(PrinterSetRowTest, EmptyFieldsReadAsTheirDefaults)
{
    const QString insert = QStringLiteral(
        "insert into PrinterSet(MName,Printer,Printer2,P_MoShi,PCount,PosPrint,PosPort) values(?,?,?,?,?,?,?)");
    // A null QVariant of string type, bound as SQL NULL. Row A also stores a null integer count
    // and empty POS fields.
    const QVariant null{QMetaType(QMetaType::QString)};
    Sql::exec(db(), insert, {"A", null, null, null, QVariant(QMetaType(QMetaType::Int)), "", ""});
    Sql::exec(db(), insert, {"B", "HP", "Epson", "直接打印", 2, "禁用", "USB002"});
    Sql::exec(db(), insert, {"C", "<系统默认打印机>", "", "预览后打印", 0, null, null});

    struct Case
    {
        QString name;
        bool stored;
        int copies;
        QString posPrint;
        QString posPort;
        bool atOnce;
        bool defaultPrinter;
        bool secondPrinter;
    };
    // Null, empty or zero fields read as defaults: one copy, POS printing enabled on LPT1, the
    // system default printer and no second printer. Row B stores every field, so its values come
    // back as given, and its print mode means printing at once.
    const QList<Case> cases = {
        {"A", true, 1, "启用", "LPT1", false, true, false},
        {"B", true, 2, "禁用", "USB002", true, false, true},
        {"C", true, 1, "启用", "LPT1", false, true, false}, // no copies is one copy
        {"never set", false, 1, "启用", "LPT1", false, true, false},
    };
    // A name with no row reads with stored set to false, but with the same defaults and the name
    // that was asked for.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const PrinterSetRow row = PrinterSetRows::read(db(), c.name);
        EXPECT_EQ(row.stored, c.stored);
        EXPECT_EQ(row.name, c.name);
        EXPECT_EQ(row.copies, c.copies);
        EXPECT_EQ(row.posPrint, c.posPrint);
        EXPECT_EQ(row.posPort, c.posPort);
        // rawToPort follows PosPrint and is true exactly when PosPrint holds the enabled value.
        EXPECT_EQ(row.rawToPort(), c.posPrint == QStringLiteral("启用"));
        EXPECT_EQ(row.printsAtOnce(), c.atOnce);
        EXPECT_EQ(row.usesDefaultPrinter(), c.defaultPrinter);
        EXPECT_EQ(row.usesSecondPrinter(), c.secondPrinter);
    }
    // titleOr returns its argument when the row has no title.
    EXPECT_EQ(PrinterSetRows::read(db(), "A").titleOr("销售单"), QStringLiteral("销售单"));
}

TEST_P(PrinterSetRowTest, TheDocumentNameIsABoundValue)
{
    // Quotes and an or-clause in the name are plain data: the row is found only under exactly that
    // name, and the second such name matches no row.
    Sql::exec(db(), QStringLiteral("insert into PrinterSet(MName,PCount) values(?,?)"), {"x' or '1'='1", 4});
    EXPECT_EQ(PrinterSetRows::read(db(), "x' or '1'='1").copies, 4);
    EXPECT_FALSE(PrinterSetRows::read(db(), "' or ''='").stored);
}

INSTANTIATE_DB_TEST_SUITE(PrinterSetRowTest);

class PrintSetWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        // Every kind starts unset here; a new database carries seeded rows.
        Sql::exec(db(), "delete from PrinterSet");
        // The window is built on the test database.
        window = std::make_unique<TFM_PrintSet>(db());
        // A fixed printer list keeps the combo items independent of the printers on the machine.
        window->installedPrinters = [] { return QStringList{"HP LaserJet", "Epson TM"}; };
    }
    void TearDown() override
    {
        // The window is destroyed before the base tear-down handles the database the window was
        // built on.
        window.reset();
        DbTest::TearDown();
    }

    // Finds a child widget by object name. A missing widget fails the test, and nullptr is
    // returned.
    template<typename T>
    T *find(const char *name) const
    {
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox *combo(const char *name) const { return find<QComboBox>(name); }
    void click(const char *name) const { find<QPushButton>(name)->click(); }
    QStringList items(const char *name) const
    {
        QStringList list;
        for (int i = 0; i < combo(name)->count(); ++i)
            list << combo(name)->itemText(i);
        return list;
    }

    // prompt.texts() lists the messages the window showed during the test.
    RecordingPrompt prompt;
    std::unique_ptr<TFM_PrintSet> window;
};

TEST_P(PrintSetWindowTest, ANewKindShowsEmptyFieldsAndItsFirstSaveCreatesTheRow)
{
    // The second tab is selected first so the test can check that openFor switches back to the
    // first.
    find<QTabWidget>("PageControl1")->setCurrentIndex(1);
    window->openFor(Sales, false);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("打印参数设置-销售出库"));
    EXPECT_EQ(find<QTabWidget>("PageControl1")->currentIndex(), 0);
    EXPECT_EQ(find<QTabWidget>("PageControl1")->tabText(0), QStringLiteral("打印"));
    EXPECT_EQ(find<QTabWidget>("PageControl1")->tabText(1), QStringLiteral("单据格式"));
    // The stubbed printers come first and the system default printer entry last. The second
    // printer's list ends with the entry that disables it.
    EXPECT_EQ(items("DBComboBoxEh1"), QStringList({"HP LaserJet", "Epson TM", "<系统默认打印机>"}));
    EXPECT_EQ(items("DBComboBoxEh5"), QStringList({"HP LaserJet", "Epson TM", "禁用"}));
    EXPECT_EQ(items("DBComboBoxEh2"), QStringList({"直接打印", "预览后打印"}));
    for (const char *name : {"DBComboBoxEh1", "DBComboBoxEh5", "DBComboBoxEh2"})
        EXPECT_EQ(combo(name)->currentIndex(), -1) << name;
    EXPECT_TRUE(find<QLineEdit>("DBEditEh3")->text().isEmpty());
    // A false second argument to openFor keeps the POS group hidden.
    EXPECT_TRUE(find<QGroupBox>("GroupBox4")->isHidden());

    combo("DBComboBoxEh1")->setCurrentText("Epson TM");
    find<QLineEdit>("DBEditEh3")->setText("2");
    find<QLineEdit>("DBEditEh1")->setText("销 售 单");
    find<QPlainTextEdit>("DBMemo2")->setPlainText("谢谢惠顾\n欢迎再来");
    // Button1 saves the fields to the kind's row.
    click("Button1");

    EXPECT_EQ(prompt.texts(), QStringList{"保存成功！"});
    ASSERT_EQ(rowsNamed(db(), Sales), 1);
    const PrinterSetRow row = PrinterSetRows::read(db(), Sales);
    EXPECT_EQ(row.printer, QStringLiteral("Epson TM"));
    EXPECT_EQ(row.copies, 2);
    EXPECT_EQ(row.title, QStringLiteral("销 售 单"));
    EXPECT_EQ(row.pageFooter, QStringLiteral("谢谢惠顾\n欢迎再来"));
    // The second printer combo was left without a selection, so printer2 is stored empty.
    EXPECT_TRUE(row.printer2.isEmpty());

    // The second save updates the row that the first one created.
    click("Button1"); // saved again: still one row
    EXPECT_EQ(rowsNamed(db(), Sales), 1);
}

TEST_P(PrintSetWindowTest, SavingUnchangedFieldsOnlyConfirms)
{
    window->openFor(Sales, false);
    click("Button1");
    EXPECT_EQ(prompt.texts(), QStringList{"保存成功！"});
    // No field changed, so the save writes no row but still shows the confirmation.
    EXPECT_EQ(rowsNamed(db(), Sales), 0);
}

TEST_P(PrintSetWindowTest, EditsTheStoredRowAndCancelLeavesItUnchanged)
{
    seedPrinterSet(db());
    Sql::exec(db(), QStringLiteral("update PrinterSet set Printer=? where MName=?"), {"Old Printer", Sales});
    window->openFor(Sales, false);
    // "Old Printer" is not among the stubbed printers, yet it still shows as the current item.
    EXPECT_EQ(combo("DBComboBoxEh1")->currentText(), QStringLiteral("Old Printer")) << "a removed printer still shows";
    EXPECT_EQ(combo("DBComboBoxEh5")->currentText(), QStringLiteral("禁用"));
    EXPECT_EQ(combo("DBComboBoxEh2")->currentText(), QStringLiteral("预览后打印"));
    EXPECT_EQ(find<QLineEdit>("DBEditEh3")->text(), QStringLiteral("1"));
    EXPECT_EQ(find<QLineEdit>("DBEditEh1")->text(), QStringLiteral("销售单"));

    find<QLineEdit>("DBEditEh3")->setText("5");
    // Button2 cancels: the dialog is rejected, the 5 typed copies are not stored and no message
    // appears.
    click("Button2");
    EXPECT_EQ(window->result(), int(QDialog::Rejected));
    EXPECT_EQ(PrinterSetRows::read(db(), Sales).copies, 1);
    EXPECT_TRUE(prompt.texts().isEmpty());

    window->openFor(Sales, false);
    // Reopening reloads the stored value, so the cancelled edit is gone.
    EXPECT_EQ(find<QLineEdit>("DBEditEh3")->text(), QStringLiteral("1"));
    combo("DBComboBoxEh2")->setCurrentText("直接打印");
    combo("DBComboBoxEh5")->setCurrentText("HP LaserJet");
    click("Button1");
    const PrinterSetRow row = PrinterSetRows::read(db(), Sales);
    EXPECT_TRUE(row.printsAtOnce());
    EXPECT_EQ(row.printer2, QStringLiteral("HP LaserJet"));
    // A field left alone keeps its stored value when other fields are saved.
    EXPECT_EQ(row.printer, QStringLiteral("Old Printer"));
    EXPECT_EQ(rowsNamed(db(), Sales), 1);
}

TEST_P(PrintSetWindowTest, TwoKindsNeverShareARow)
{
    window->openFor(Sales, false);
    find<QLineEdit>("DBEditEh3")->setText("2");
    click("Button1");
    window->openFor(Receipt, true);
    // The second kind has no row yet, so its copies field starts empty even though the first kind
    // was saved with 2.
    EXPECT_TRUE(find<QLineEdit>("DBEditEh3")->text().isEmpty());
    find<QLineEdit>("DBEditEh3")->setText("3");
    click("Button1");
    EXPECT_EQ(PrinterSetRows::read(db(), Sales).copies, 2);
    EXPECT_EQ(PrinterSetRows::read(db(), Receipt).copies, 3);
}

TEST_P(PrintSetWindowTest, TheTillReceiptShowsItsPortGroup)
{
    seedPrinterSet(db());
    // A true second argument opens the window for a POS document and shows GroupBox4. The window
    // is shown so that isVisible can be true.
    window->openFor(Receipt, true);
    window->show();
    EXPECT_TRUE(find<QGroupBox>("GroupBox4")->isVisible());
    EXPECT_EQ(find<QGroupBox>("GroupBox4")->title(), QStringLiteral("POS打印设置"));
    EXPECT_EQ(items("DBComboBoxEh3"), QStringList({"启用", "禁用"}));
    EXPECT_EQ(items("DBComboBoxEh4"), QStringList({"LPT1", "LPT2", "LPT3", "USB001", "USB002", "USB003"}));
    EXPECT_EQ(combo("DBComboBoxEh3")->currentText(), QStringLiteral("启用"));
    EXPECT_EQ(combo("DBComboBoxEh4")->currentText(), QStringLiteral("LPT1"));
    EXPECT_NE(window->findChild<QLabel *>("Label7"), nullptr);
    EXPECT_EQ(window->findChild<QLabel *>("Label7")->text(), QStringLiteral("注：此选项只适合支持ESCPOS指令的POS打印机"));

    // Typed keys choose nothing.
    for (const char *name : {"DBComboBoxEh1", "DBComboBoxEh3", "DBComboBoxEh4"}) {
        QComboBox *box = combo(name);
        EXPECT_FALSE(box->isEditable()) << name;
        const int before = box->currentIndex();
        // E, U and H begin items in these lists (Epson TM, USB001, HP LaserJet), so an unchanged
        // index shows that typed keys select nothing.
        QTest::keyClicks(box, "EUH");
        EXPECT_EQ(box->currentIndex(), before) << name;
    }

    combo("DBComboBoxEh4")->setCurrentText("USB001");
    click("Button1");
    EXPECT_EQ(PrinterSetRows::read(db(), Receipt).posPort, QStringLiteral("USB001"));

    window->openFor(Sales, false);
    // Reopening the window for a non-POS kind hides the group again.
    EXPECT_FALSE(find<QGroupBox>("GroupBox4")->isVisible());
}

INSTANTIATE_DB_TEST_SUITE(PrintSetWindowTest);

} // namespace
