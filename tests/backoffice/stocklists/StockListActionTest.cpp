// The four main-window actions of the movement lists in Vantory assembled as main() assembles it:
// the real action table, real rights, and the stock and document windows that preset the lists.

#include "backoffice/app/BackOffice.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/stocklists/TFM_JXCHZ.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"
#include "tests/backoffice/app/VantoryStart.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the list window showed when it was open.
struct Shown
{
    QString title;
    // Index of the current page in Book(). It stays -1 when no list window was read.
    int page = -1;
    // Whether Label7 is visible, which the expectations tie to the warranty action only.
    bool noteShown = false;
    // Read from the purchase-page widgets on page 1 and from the sales-page widgets on every other
    // page.
    QString code, keyword, keywordLabel;
    QDate from, to;
    // Sorted after reading, so comparisons ignore the list's own order. Left empty for the summary
    // page.
    QStringList numbers; // 单号 of the detail list shown
};

class StockListActionTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓'),('02','分仓')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FGuGe,FUnit,FLeiBie,FJQJ,FZBQ) values"
                        "('A1','苹果','PG','大','个','0101',2.5,'12')");
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values"
                        "('P1','供应商甲','GYSJ','供应商'),('K1','客户甲','KHJ','客户'),('K2','客户甲乙','KHJY','客户')");
        // Stock on hand for the stock window: A1, 5 in 01 and 3 in 02, at 2.5.
        Sql::exec(db(), "insert into NowDepot(Fincode,DepotNo,FSL,FDJ) values('A1','01',5,2.5),('A1','02',3,2.5)");
        // Operator 05, whom start and restart use with clerk, holding two module rights and
        // warehouse 02 only.
        addOperator({"05", "店员乙", "DY", "clerk", "'采购明细表','当前库存'", "'02'"});
    }
    void TearDown() override
    {
        // Clears the save-dialog hook the clerk test installs, so it cannot carry over into later
        // tests.
        setSaveDialogRunner({});
        VantoryTest::TearDown();
    }

    // The database server's date, which the list windows use as their default and as the end of
    // preset ranges.
    QDate serverDate() { return SqlDates::toDate(backOffice->main().data()->ServerDate()); }

    // A one-line retail sale of one A1 at 5, with the warehouse written on both header and line.
    void sale(const QString &number, const QDate &date, const QString &warehouse, const QString &client)
    {
        Sql::exec(db(), "insert into XS_OutDepot_M(DH,FDate,FType,FDepotNO,FClientNO,isFlag,DJ_Type) "
                        "values(?,?,'销售出库',?,?,1,'零售单')",
                  {number, date, warehouse, client});
        Sql::exec(db(), "insert into XS_OutDepot_D(DH,Fincode,FSL,FDJ,FJE,FDepotNo,FZK) values(?,'A1',1,5,5,?,100)",
                  {number, warehouse});
    }
    // A purchase receipt from provider P1 of one A1 at 2.
    void purchase(const QString &number, const QDate &date, const QString &warehouse)
    {
        Sql::exec(db(), "insert into CG_GoDepot_M(DH,FDate,FType,FDepot,FProvider,isFlag) values(?,?,'采购入库',?,'P1',1)",
                  {number, date, warehouse});
        Sql::exec(db(), "insert into CG_GoDepot_D(DH,Fincode,FSL,FDJ,FJE) values(?,'A1',1,2,2)", {number});
    }

    // Reads the list window when it shows modally (scheduled before whatever opens it), then
    // runs `inside` in it and closes it.
    void readListWindowWhenShown(std::function<void(TFM_JXCHZ &)> inside = {})
    {
        // A zero-delay timer fires in the next event loop to run, which is the modal window's own
        // exec. It must therefore be scheduled before the call that opens the window blocks.
        QTimer::singleShot(0, &backOffice->main(), [this, inside] {
            auto *window = qobject_cast<TFM_JXCHZ *>(QApplication::activeModalWidget());
            // When the modal widget is something else, or nothing, shown keeps its reset values
            // and the caller's expectations fail.
            if (!window)
                return;
            shown.title = window->windowTitle();
            shown.page = window->Book()->currentIndex();
            shown.noteShown = !window->findChild<QLabel *>("Label7")->isHidden();
            // The summary page also reads the sales-page widgets, since only the purchase page
            // selects others.
            const bool purchase = shown.page == TFM_JXCHZ::PurchasePage;
            shown.code = window->findChild<QLineEdit *>(purchase ? "Edit2" : "Edit5")->text();
            shown.keyword = window->findChild<QLineEdit *>(purchase ? "Edit4" : "Edit9")->text();
            shown.keywordLabel = window->findChild<QLabel *>(purchase ? "Label10" : "Label13")->text();
            shown.from = window->findChild<QDateEdit *>(purchase ? "DateTimePicker3" : "DateTimePicker5")->date();
            shown.to = window->findChild<QDateEdit *>(purchase ? "DateTimePicker4" : "DateTimePicker6")->date();
            if (shown.page != TFM_JXCHZ::SummaryPage) {
                DataSet &rows = purchase ? *window->ADO_CGGoDepotMX() : *window->ADO_OutDepotMX();
                rows.fetchAll();
                for (int row = 0; row < rows.rowCount(); ++row)
                    shown.numbers << rows.text(row, rows.fieldIndex("单号"));
                shown.numbers.sort();
            }
            if (inside)
                inside(*window);
            // Rejecting ends the window's exec, so the blocked action call in runList can return.
            window->reject();
        });
    }
    bool runList(const QString &action, std::function<void(TFM_JXCHZ &)> inside = {})
    {
        // Resetting first means a refused action, which opens no window, leaves page at -1 and the
        // lists empty.
        shown = {};
        readListWindowWhenShown(std::move(inside));
        // Returns the action's result. The first test expects false when the operator lacks the
        // right.
        return backOffice->main().runAction(action);
    }

    Shown shown;
};

TEST_P(StockListActionTest, EachActionOpensItsPageUnderItsRight)
{
    // The administrator, operator 00, holds every right.
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    const struct
    {
        QString action, title;
        int page;
        bool note;
    } cases[] = {
        {"A_Depot_JXCHZ", "商品进销存变动表", 0, false},
        {"A_CGGoDepotMX", "采购明细表", 1, false},
        {"A_XS_OutDepotMX", "销售明细表", 2, false},
        {"A_XS_ZBQFind", "质保期查询", 2, true},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(runList(c.action)) << c.action.toStdString();
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.page, c.page);
        // Pages 2 serve both the sales list and the warranty search, and only there does the note
        // distinguish them.
        if (c.page == 2) {
            EXPECT_EQ(shown.noteShown, c.note) << c.action.toStdString();
        }
    }
    EXPECT_TRUE(prompt.messages.isEmpty());
    // The section holds one toolbar button for the summary action.
    const QList<QToolButton *> buttons = backOffice->main().pageButtons("A_Depot_JXCHZ");
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->text(), "进销存变动表");

    // The clerk may open the purchase list and the summary (which tests no right), nothing else.
    restart("05", "clerk");
    EXPECT_TRUE(runList("A_CGGoDepotMX"));
    // The summary opens although the clerk's module rights do not name it.
    EXPECT_TRUE(runList("A_Depot_JXCHZ"));
    EXPECT_EQ(shown.page, 0);
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_FALSE(runList("A_XS_OutDepotMX"));
    EXPECT_FALSE(runList("A_XS_ZBQFind"));
    // Each refused action prompts once, with the same text.
    EXPECT_EQ(prompt.texts(), (QStringList{"您无此模块操作权限！", "您无此模块操作权限！"}));
    // The section button hides without the module name; the menu entry still opens the summary.
    EXPECT_TRUE(backOffice->main().pageButtons("A_Depot_JXCHZ").first()->isHidden());
}

TEST_P(StockListActionTest, TheStockWindowPresetsTheDetailListOfTheYear)
{
    // CG2 lies 400 days back, outside the year the stock window presets. CG3 in 02 is visible to
    // the administrator.
    purchase("CG1", QDate::currentDate().addDays(-10), "01");
    purchase("CG2", QDate::currentDate().addDays(-400), "01");
    purchase("CG3", QDate::currentDate().addDays(-5), "02");
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    const QDate today = serverDate();
    // This fires inside the stock window's exec, schedules the list reader, then clicks. The list
    // opens modally and blocks until the reader rejects it, and only then is the stock window
    // closed.
    QTimer::singleShot(0, &backOffice->main(), [this] {
        auto *stock = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!stock)
            return;
        readListWindowWhenShown();
        stock->findChild<QPushButton *>("PurchaseDetailButton")->click();
        stock->reject();
    });
    ASSERT_TRUE(backOffice->main().runAction("A_Depot_NowDepot"));
    EXPECT_EQ(shown.title, "采购明细表");
    EXPECT_EQ(shown.code, "A1");
    // A year is 365 days back from the server's date.
    EXPECT_EQ(shown.from, today.addDays(-365));
    EXPECT_EQ(shown.to, today);
    EXPECT_EQ(shown.keywordLabel, "关键字");
    EXPECT_EQ(shown.numbers, (QStringList{"CG1", "CG3"}));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// "出库调阅" on a saved sales document of client 客户甲: that client's lines of the goods, for the
// year up to the server's date; the clerk of warehouse 02 would see only that warehouse's.
TEST_P(StockListActionTest, TheSalesDocumentsDetailButtonListsItsClientsLinesOfTheYear)
{
    const QDate today = QDate::currentDate();
    sale("XS1", today, "01", "K1");
    sale("XS2", today.addDays(-30), "01", "K1");
    sale("XS3", today.addDays(-30), "01", "K2");
    sale("XS4", today.addDays(-500), "01", "K1");
    sale("XS5", today.addDays(-3), "02", "K1");
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    TFM_JXC &documents = *backOffice->main().findChild<TFM_JXC *>("FM_JXC");
    // Only the purchase and sales pages have the button, and the same item in a second drop-down.
    for (DocPage kind : {DocPage::Purchase, DocPage::Sales, DocPage::Transfer, DocPage::OtherIssue}) {
        QWidget &page = documents.page(kind);
        auto *button = page.findChild<QPushButton *>("DetailButton");
        auto *item = page.findChild<QAction *>("DetailAction");
        const QString caption = kind == DocPage::Purchase ? "入库调阅" : kind == DocPage::Sales ? "出库调阅" : QString();
        // Pages without the button or item compare an empty text with an empty caption.
        EXPECT_EQ(button ? button->text() : QString(), caption);
        EXPECT_EQ(item ? item->text() : QString(), caption);
    }
    // Opens the saved XS1 on the sales page, so the drill-down starts from a real document.
    documents.prepareDrillDown(DocPage::Sales, "销售管理-[销售出库]", "XS1");
    // Same nesting as with the stock window: the reader is scheduled before the click that opens
    // the list blocks.
    QTimer::singleShot(0, &backOffice->main(), [this, &documents] {
        readListWindowWhenShown();
        QWidget *page = documents.Book()->currentWidget();
        auto *button = page->findChild<QPushButton *>("DetailButton");
        EXPECT_TRUE(button && button->isVisible());
        EXPECT_EQ(button ? button->text() : QString(), "出库调阅");
        if (button)
            button->click();
        documents.reject();
    });
    documents.exec();
    EXPECT_EQ(shown.title, "销售明细表");
    EXPECT_EQ(shown.keywordLabel, "客户");
    EXPECT_EQ(shown.keyword, "客户甲");
    EXPECT_EQ(shown.code, "A1");
    EXPECT_EQ(shown.from, serverDate().addDays(-365));
    // XS3 belongs to K2 and is not matched, and XS4 is 500 days old. XS5 in warehouse 02 shows
    // because the administrator sees every warehouse.
    EXPECT_EQ(shown.numbers, (QStringList{"XS1", "XS2", "XS5"}));
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();

    // The next opening from the menu starts without the preset.
    EXPECT_TRUE(runList("A_XS_OutDepotMX"));
    EXPECT_EQ(shown.keywordLabel, "关键字");
    EXPECT_TRUE(shown.code.isEmpty());
    // Without the preset, the range starts at the server's date.
    EXPECT_EQ(shown.from, serverDate());
}

// "入库调阅" on a saved purchase receipt of 供应商甲: that provider's lines of the goods.
TEST_P(StockListActionTest, ThePurchaseDocumentsDetailButtonListsItsProvidersLines)
{
    purchase("CG1", QDate::currentDate(), "01");
    purchase("CG2", QDate::currentDate().addDays(-3), "02");
    // CG2 now belongs to provider P2, whose name 供应商甲乙 contains 供应商甲.
    Sql::exec(db(), "update CG_GoDepot_M set FProvider='P2' where DH='CG2'");
    Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType) values('P2','供应商甲乙','GYSJY','供应商')");
    ASSERT_TRUE(start("00", TestDatabase::AdminPassword));
    prompt.messages.clear();
    TFM_JXC &documents = *backOffice->main().findChild<TFM_JXC *>("FM_JXC");
    documents.prepareDrillDown(DocPage::Purchase, "进货管理-[采购入库]", "CG1");
    QTimer::singleShot(0, &backOffice->main(), [this, &documents] {
        readListWindowWhenShown();
        // Triggers the drop-down item rather than the button. If the item is missing, nothing
        // opens and shown stays empty.
        if (auto *item = documents.page(DocPage::Purchase).findChild<QAction *>("DetailAction"))
            item->trigger();
        documents.reject();
    });
    documents.exec();
    EXPECT_EQ(shown.title, "采购明细表");
    EXPECT_EQ(shown.keywordLabel, "供应商");
    EXPECT_EQ(shown.keyword, "供应商甲");
    EXPECT_EQ(shown.code, "A1");
    EXPECT_EQ(shown.to, serverDate());
    // CG2 is left out, so the provider is matched whole, not by containment.
    EXPECT_EQ(shown.numbers, QStringList{"CG1"});
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

// A clerk of warehouse 02 with the purchase list: the summary and the list from the menu, with
// only 02's movements, typed filters, and the export.
TEST_P(StockListActionTest, AClerkWalksTheSummaryAndThePurchaseList)
{
    // Journal rows for today: 5 purchased in 01 and 3 in 02.
    Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values"
                    "(?,'A1',5,0,'采购','01','x'),(?,'A1',3,0,'采购','02','x')",
              {QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    purchase("CG1", QDate::currentDate(), "01");
    purchase("CG2", QDate::currentDate(), "02");
    ASSERT_TRUE(start("05", "clerk"));
    prompt.messages.clear();
    // The directory and the exported file in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath("walk");
    // The runner picks the file and the CSV filter without showing the dialog. The export then
    // writes file + ".csv", which is read below.
    setSaveDialogRunner([file](QFileDialog &dialog) {
        dialog.selectFile(file);
        dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
        return true;
    });

    QStringList summaryCodes, quantities;
    EXPECT_TRUE(runList("A_Depot_JXCHZ", [&](TFM_JXCHZ &window) {
        auto *box = window.findChild<QComboBox *>("ComboBox1");
        EXPECT_EQ(box->count(), 2);
        QLineEdit *keyword = window.findChild<QLineEdit *>("Edit1");
        keyword->setFocus();
        // Each character goes through the field's key-event path, as typing would, rather than
        // through setText.
        for (const QChar c : QStringLiteral("苹"))
            QTest::sendKeyEvent(QTest::Click, keyword, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        DataSet &rows = *window.ADO_JXCHZ();
        rows.fetchAll();
        for (int row = 0; row < rows.rowCount(); ++row) {
            summaryCodes << rows.text(row, rows.fieldIndex("Fincode"));
            quantities << rows.text(row, rows.fieldIndex("bqcg"));
        }
        QTest::mouseClick(window.findChild<QPushButton *>("ExportButton0"), Qt::LeftButton);
    }));
    EXPECT_EQ(summaryCodes, QStringList{"A1"});
    // Only warehouse 02's 3 counts for the clerk, not 01's 5.
    EXPECT_EQ(quantities, QStringList{"3"});
    QFile exported(file + ".csv");
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << exported.fileName().toStdString();
    EXPECT_TRUE(QString::fromUtf8(exported.readAll()).contains("苹果"));

    EXPECT_TRUE(runList("A_CGGoDepotMX"));
    // From the menu, the list covers the server's date only. CG1 in 01 is hidden from the clerk.
    EXPECT_EQ(shown.numbers, QStringList{"CG2"});
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(StockListActionTest);
