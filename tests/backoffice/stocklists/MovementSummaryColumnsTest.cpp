// The movement summary's amounts, walked as a clerk does on a store the setup tools made: hidden at
// first, shown from the column menu of the grid's captions, printed and exported as shown, and a
// failed summary that keeps the rows it had.

#include "backoffice/app/BackOffice.h"
#include "backoffice/core/AccountsOpening.h"
#include "backoffice/stocklists/TFM_JXCHZ.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/GridExport.h"
#include "common/ui/GridExportDialog.h"
#include "tests/backoffice/app/VantoryStart.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The nine amount columns of the summary, all hidden when the window opens.
const QStringList AmountCaptions{"期初金额",     "开账前录入金额", "本期采购金额", "本期盘盈金额", "本期盘亏金额",
                                 "本期调入金额", "本期调出金额",   "本期销售金额", "期末金额"};

class MovementSummaryColumnsTest : public SetupToolsVantoryTest
{
protected:
    void SetUp() override
    {
        SetupToolsVantoryTest::SetUp();
        // A fatal failure in the base setup leaves no store to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The accounts open today, and the movement is stamped now, so it falls within the period
        // the summary covers.
        openAccounts(db(), QDate::currentDate());
        Sql::exec(db(), "insert into Goods(FIncode, FName, FjName, FLeiBie, FUnit, FJQJ) values ('G1', '可乐', 'KL', '01', '瓶', 2.5)");
        // One purchase of 4 units for 10 in warehouse 01: the source of the 4 and 10 values and
        // footers expected below.
        Sql::exec(db(), "insert into JXCMX(FDate,Fincode,FSL,FJE,FLB,FDepotNo,UserName) values (?,'G1',4,10,'采购','01','管理员')",
                  {QDateTime::currentDateTime()});
    }
    void TearDown() override
    {
        // The dialog runner is cleared so it does not outlive this test.
        setSaveDialogRunner({});
        SetupToolsVantoryTest::TearDown();
    }

    // The captions of the grid's column menu, "✓" before those checked; `check` is toggled there.
    static QStringList useColumnMenu(TFM_JXCHZ &window, const QString &check = {})
    {
        QStringList items;
        QHeaderView *header = window.grid(TFM_JXCHZ::SummaryPage)->view()->horizontalHeader();
        // The zero-delay timer runs inside the event loop the context menu opens, so it finds the
        // menu as the active popup; each item's checked state is read before `check` is triggered,
        // so the list shows the state before the toggle.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // ASSERT_TRUE returns from the lambda only; without a menu, items stays empty.
            ASSERT_TRUE(menu);
            EXPECT_EQ(menu->objectName(), "ColumnMenu");
            for (QAction *action : menu->actions()) {
                items << (action->isChecked() ? "✓" : "") + action->text();
                if (action->text() == check)
                    action->trigger();
            }
            menu->close();
        });
        // The event is sent synchronously at a point inside the first caption, so items is filled
        // by the time it returns.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), header->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(header->viewport(), &click);
        return items;
    }

    // The export as a CSV file: its first line (the captions) and its second (the row).
    QStringList exportLines(TFM_JXCHZ &window)
    {
        // Each export gets a new numbered name in the shared folder, so one export never reads
        // another's file.
        const QString file = dir.filePath(QString::number(++exports));
        setSaveDialogRunner([file](QFileDialog &dialog) {
            dialog.selectFile(file);
            dialog.selectNameFilter(exportFilters().at(int(ExportFormat::Csv)));
            return true;
        });
        QTest::mouseClick(window.findChild<QPushButton *>("ExportButton0"), Qt::LeftButton);
        QFile exported(file + ".csv");
        EXPECT_TRUE(exported.open(QIODevice::ReadOnly)) << exported.fileName().toStdString();
        // Splitting on an optional \r accepts either line ending; the first two lines are the
        // captions and the single goods row.
        return QString::fromUtf8(exported.readAll()).split(QRegularExpression("\r?\n")).mid(0, 2);
    }

    static QString printed(TFM_JXCHZ &window)
    {
        QString text;
        // The preview runner catches the document the print button produces; text stays empty if
        // the runner is never called.
        window.setPreviewRunner([&text](QTextDocument &document) { text = document.toPlainText(); });
        QTest::mouseClick(window.findChild<QPushButton *>("PrintButton0"), Qt::LeftButton);
        return text;
    }

    QTemporaryDir dir;
    int exports = 0;
};

TEST_P(MovementSummaryColumnsTest, TheAmountsShowFromTheColumnMenuAndPrintAndExportAsShown)
{
    ASSERT_TRUE(start("00", SetupToolsStore::AdminPassword));
    QStringList menuBefore, menuAfter, exportedHidden, exportedShown, exportedHiddenAgain;
    QString printedHidden, printedShown;
    QStringList footer;
    // The modal window is reached through the main window's A_Depot_JXCHZ action and left by
    // CloseButton0; the result is asserted below.
    const bool ran = walkModal<TFM_JXCHZ>(backOffice->main(), "A_Depot_JXCHZ", "CloseButton0", [&](TFM_JXCHZ &window) {
        // Button1 runs the summary; the other steps act on its rows.
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        printedHidden = printed(window);
        exportedHidden = exportLines(window);
        // 期末金额 and then 本期采购金额 are switched on, each by its own menu opening; the third opening
        // only reads the checks.
        menuBefore = useColumnMenu(window, "期末金额");
        useColumnMenu(window, "本期采购金额");
        menuAfter = useColumnMenu(window);
        const GridModel &model = *window.grid(TFM_JXCHZ::SummaryPage)->model();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !model.footersPending(); }));
        // bqcgje and qmje are the field names behind the purchase amount and closing amount
        // captions.
        footer << model.footerText(0, model.columnOf("bqcgje")) << model.footerText(0, model.columnOf("qmje"));
        printedShown = printed(window);
        exportedShown = exportLines(window);
        // The purchase amount is switched off again, while 期末金额 stays on.
        useColumnMenu(window, "本期采购金额");
        exportedHiddenAgain = exportLines(window);
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(prompt.messages.isEmpty()) << prompt.texts().join('|').toStdString();

    // Hidden at first, every amount is offered in the menu, unchecked; checked, it shows.
    for (const QString &amount : AmountCaptions) {
        EXPECT_TRUE(menuBefore.contains(amount)) << amount.toStdString();
        EXPECT_FALSE(exportedHidden.value(0).contains(amount)) << amount.toStdString();
        EXPECT_FALSE(printedHidden.contains(amount)) << amount.toStdString();
    }
    // The closing quantity is checked from the start, unlike the amounts.
    EXPECT_TRUE(menuBefore.contains("✓期末数量"));
    EXPECT_TRUE(menuAfter.contains("✓期末金额"));
    EXPECT_TRUE(menuAfter.contains("✓本期采购金额"));
    EXPECT_TRUE(menuAfter.contains("本期销售金额"));

    // Shown in place, after its quantity, with its footer sum, in the print and in the export.
    EXPECT_EQ(footer, QStringList({"10", "10"}));
    EXPECT_TRUE(printedShown.contains("期末金额"));
    EXPECT_TRUE(printedShown.contains("本期采购金额"));
    const QStringList captions = exportedShown.value(0).split(',');
    const QStringList values = exportedShown.value(1).split(',');
    ASSERT_EQ(captions.size(), values.size()) << exportedShown.join('\n').toStdString();
    // Each amount is placed right after its quantity, e.g. 本期采购金额 directly follows 本期采购数量.
    EXPECT_EQ(captions.indexOf("本期采购金额"), captions.indexOf("本期采购数量") + 1);
    EXPECT_EQ(captions.indexOf("期末金额"), captions.indexOf("期末数量") + 1);
    EXPECT_EQ(values.value(captions.indexOf("期末金额")), "10");
    EXPECT_EQ(values.value(captions.indexOf("本期采购金额")), "10");
    EXPECT_EQ(values.value(captions.indexOf("本期采购数量")), "4");
    // Hidden again, it leaves the export again.
    EXPECT_FALSE(exportedHiddenAgain.value(0).contains("本期采购金额"));
    EXPECT_TRUE(exportedHiddenAgain.value(0).contains("期末金额"));
}

// A summary that fails is told, and the list keeps the rows it showed, with its footers.
TEST_P(MovementSummaryColumnsTest, AFailedSummaryKeepsTheRowsItHad)
{
    ASSERT_TRUE(start("00", SetupToolsStore::AdminPassword));
    QStringList before, after;
    const bool ran = walkModal<TFM_JXCHZ>(backOffice->main(), "A_Depot_JXCHZ", "CloseButton0", [&](TFM_JXCHZ &window) {
        const auto shown = [&window] {
            const GridModel &model = *window.grid(TFM_JXCHZ::SummaryPage)->model();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !model.footersPending(); }));
            QStringList cells;
            for (int row = 0; row < model.rowCount(); ++row)
                cells << model.data(model.index(row, model.columnOf("Fincode"))).toString()
                             + ':' + model.data(model.index(row, model.columnOf("bqcg"))).toString();
            cells << model.footerText(0, model.columnOf("bqcg"));
            return cells;
        };
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        before = shown();
        // PostgreSQL refuses to drop a table that views depend on without cascade, so the drop
        // differs per engine; the second summary then fails.
        Sql::run(db(), SqlDialect::of(db()).isPostgres() ? "drop table JXCMX cascade" : "drop table JXCMX");
        QTest::mouseClick(window.findChild<QPushButton *>("Button1"), Qt::LeftButton);
        after = shown();
    });
    ASSERT_TRUE(ran);
    // One G1 row with purchase quantity 4, and a footer sum of 4.
    EXPECT_EQ(before, QStringList({"G1:4", "4"}));
    EXPECT_EQ(after, before);
    // The failure is shown as exactly one error message.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages.first().kind, "error");
}

} // namespace

// Each test runs on SQLite and on PostgreSQL, named by engineTestName.
INSTANTIATE_TEST_SUITE_P(Engines, MovementSummaryColumnsTest,
                         testing::Values(SqlDialect::Engine::Sqlite, SqlDialect::Engine::Postgres), engineTestName);
