// The report window and "调  阅" in Vantory assembled as main() assembles it: the real report
// lists, actions, rights and windows.

#include "backoffice/app/BackOffice.h"
#include "backoffice/cards/TFM_ICOper.h"
#include "backoffice/documents/JXCPage.h"
#include "backoffice/documents/TFM_JXC.h"
#include "backoffice/finance/TFM_CaiWu.h"
#include "backoffice/reports/ReportDrillDown.h"
#include "backoffice/reports/TFM_Report.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Opened
{
    QString window, page, number, mode;
    bool shown = false;
};

// The page of the card operations window in view.
QWidget *cardPage(TFM_ICOper &window)
{
    return window.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentWidget();
}

// Goods 洗车 and 打蜡, the count card 8001 of 王五, and an open (not audited) top-up JC0001 and
// consumption XF0001 for it, two lines each.
void seedCardDocuments(const QSqlDatabase &db)
{
    Sql::exec(db, "insert into Goods(FIncode,FName,FjName,FLeiBie,FUnit,FLSJ,FJQJ) "
                  "values('G1','洗车','XC','02','次',25,10),('G2','打蜡','DL','02','次',40,15)");
    Sql::exec(db, "insert into ICCardType(FTypeNo,FTypeName,isCZ,FZK) values('VIP','贵宾卡','启用',100)");
    Sql::exec(db, "insert into ICCardMsg(CardNo,CardNNo,CardTypeNo,HY_Name,CardStat,isJC,CZ_JinE) "
                  "values('8001','A1','VIP','王五','启用','启用',0)");
    Sql::exec(db, "insert into ICJiCi_M(DH,FDate,FCardNo,FYS_JinE,FSS_JinE,FCZY,isFlag) "
                  "values('JC0001','2010-08-05','8001',90,90,'张三',0)");
    Sql::exec(db, "insert into ICJiCi_D(DH,Fincode,FSL,FDJ,FJJ,FJE) values('JC0001','G1',2,25,10,50),('JC0001','G2',1,40,15,40)");
    Sql::exec(db, "insert into ICXiaoFei_M(DH,FDate,FCardNo,FXF_Type,FYS_JinE,FYH_JinE,FSS_JinE,FXJ_JE,FCZ_JE,FJC_JE,FCZY,isFlag) "
                  "values('XF0001','2010-08-05','8001','普通消费',90,0,90,90,0,0,'张三',0)");
    Sql::exec(db, "insert into ICXiaoFei_D(DH,Fincode,FYSDJ,FZK,FDJ,FSL,FJE,FJJ) "
                  "values('XF0001','G1',25,100,25,2,50,10),('XF0001','G2',40,100,40,1,40,15)");
    Sql::exec(db, "insert into ICChuZhi(DH,FDate,FCardNo,FCZ_JinE,FSS_JinE,FType,FCZY,isFlag) "
                  "values('CZ0001','2010-08-05','8001',110,100,'后台储值','张三',0)");
    Sql::exec(db, "insert into ICJiFen(DH,FDate,FCardNo,FXF_JinE,FJiFen,FType,FCZY,isFlag) "
                  "values('JF0001','2010-08-05','8001',99.9,9,'消费积分','张三',0)");
}

class ReportDrillDownTest : public VantoryTest
{
protected:
    void SetUp() override
    {
        VantoryTest::SetUp();
        if (IsSkipped())
            return;
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('01','总仓')");
        addOperator({"05", "店长甲", "DZ", "clerk", "'销售出库'"});
    }

    // Logged in, with what the start-up said left behind.
    void logIn(const QString &number, const QString &password)
    {
        ASSERT_TRUE(start(number, password));
        prompt.messages.clear();
    }

    // Drills into a number from the report window; what the document window showed meanwhile.
    // `inspect` looks at the card operations window while it shows.
    Opened drill(const QString &number, const std::function<void(TFM_ICOper &)> &inspect = {})
    {
        Opened opened;
        TFM_Main &main = backOffice->main();
        const auto look = whenShown([&] { opened = shownWindow(inspect); });
        auto *report = main.findChild<TFM_Report *>();
        EXPECT_TRUE(report);
        if (report && report->openDocument)
            report->openDocument(number);
        return opened;
    }

    // The main window's action opens its window; what it showed.
    Opened openFromMenu(const QString &action, const std::function<void(TFM_ICOper &)> &inspect = {})
    {
        Opened opened;
        const auto look = whenShown([&] { opened = shownWindow(inspect); });
        backOffice->main().runAction(action);
        return opened;
    }

    // Runs once the next window's event loop runs. When no window opens the look goes with the
    // caller's scope, so it cannot fire later into another window with the caller's values gone.
    static std::unique_ptr<QTimer> whenShown(std::function<void()> look)
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, std::move(look));
        timer->start(0);
        return timer;
    }

    // The modal document window on screen, read and closed.
    Opened shownWindow(const std::function<void(TFM_ICOper &)> &inspect)
    {
        Opened opened;
        QWidget *modal = QApplication::activeModalWidget();
        opened.mode = backOffice->main().session().DrillDownMode;
        if (auto *window = qobject_cast<TFM_JXC *>(modal)) {
            opened.shown = true;
            opened.window = window->objectName();
            opened.number = window->currentPage().entry().number();
            window->reject();
        } else if (auto *window = qobject_cast<TFM_CaiWu *>(modal)) {
            opened.shown = true;
            opened.window = window->objectName();
            opened.number = window->Book()->currentWidget()->findChild<QLabel *>(QStringLiteral("DH"))->text();
            window->reject();
        } else if (auto *window = qobject_cast<TFM_ICOper *>(modal)) {
            opened.shown = true;
            opened.window = window->objectName();
            opened.page = cardPage(*window)->objectName();
            opened.number = cardPage(*window)->findChild<QLabel *>(QStringLiteral("DH"))->text();
            if (inspect)
                inspect(*window);
            window->reject();
        }
        return opened;
    }

};

// Each kind whose window exists opens its document read-only and leaves no drill-down mode
// behind; the kinds whose windows are not part of the program, and other prefixes, open nothing.
TEST_P(ReportDrillDownTest, EachKindOpensItsDocumentReadOnly)
{
    const QStringList existing{"XS", "XT", "CG", "CT", "PD", "TD", "TJ", "TX", "TT", "QG", "QO", "JC", "XF", "CZ", "JF",
                               "QS", "QZ"};
    const QStringList cardKinds{"JC", "XF", "CZ", "JF"};
    const QStringList voucherKinds{"QS", "QZ"};
    for (const DrillDownKind &kind : ReportDrillDown::kinds()) {
        if (existing.contains(kind.prefix) && !cardKinds.contains(kind.prefix))
            Sql::exec(db(), QStringLiteral("insert into %1(DH) values(?)").arg(kind.headerTable), {kind.prefix + "0001"});
    }
    seedCardDocuments(db());
    logIn("00", TestDatabase::AdminPassword);
    EXPECT_EQ(ReportDrillDown::kinds().size(), 17);
    for (const DrillDownKind &kind : ReportDrillDown::kinds()) {
        SCOPED_TRACE(kind.prefix.toStdString());
        const Opened opened = drill(kind.prefix + "0001");
        EXPECT_EQ(opened.shown, existing.contains(kind.prefix));
        if (opened.shown) {
            EXPECT_EQ(opened.window, cardKinds.contains(kind.prefix)      ? "FM_ICOper"
                                     : voucherKinds.contains(kind.prefix) ? "FM_CaiWu"
                                                                          : "FM_JXC");
            EXPECT_EQ(opened.number, kind.prefix + "0001");
            EXPECT_EQ(opened.mode, "调阅");
        }
        EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
    }
    EXPECT_FALSE(drill("YS0001").shown);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// Without the module right of the kind the action refuses, and the drill-down mode goes with it,
// so the next document opened from the menu is an ordinary one.
TEST_P(ReportDrillDownTest, ARefusedActionClearsTheDrillDownMode)
{
    Sql::exec(db(), "insert into CG_GoDepot_M(DH) values('CG0001')");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('XS0001')");
    logIn("05", "clerk");
    EXPECT_FALSE(drill("CG0001").shown);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
    EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());

    const Opened sale = drill("XS0001");
    EXPECT_TRUE(sale.shown);
    EXPECT_EQ(sale.number, "XS0001");
    EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
}

// A recharge or points document opened from a report shows its document and card, and nothing of
// it can be changed, audited or voided, though it is still open.
TEST_P(ReportDrillDownTest, ARechargeOrPointsDocumentOpensReadOnly)
{
    seedCardDocuments(db());
    logIn("00", TestDatabase::AdminPassword);
    const std::pair<const char *, const char *> kinds[] = {{"CZ0001", "ChuZhi"}, {"JF0001", "JiFen"}};
    for (const auto &[number, pageName] : kinds) {
        SCOPED_TRACE(number);
        const Opened opened = drill(QString::fromLatin1(number), [](TFM_ICOper &window) {
            QWidget *page = cardPage(window);
            auto *card = page->findChild<QLineEdit *>(QStringLiteral("FCardNo"));
            EXPECT_EQ(card->text(), "8001");
            EXPECT_FALSE(card->isEnabled());
            EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("HY_Name"))->text(), "王五");
            for (const char *button : {"NewButton", "AuditButton", "VoidButton"})
                EXPECT_FALSE(page->findChild<QPushButton *>(QString::fromLatin1(button))->isEnabled()) << button;
            EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("PrintButton"))->isEnabled());
        });
        EXPECT_TRUE(opened.shown);
        EXPECT_EQ(opened.page, QString::fromLatin1(pageName));
        EXPECT_EQ(opened.number, QString::fromLatin1(number));
        EXPECT_EQ(opened.mode, "调阅");
    }
    EXPECT_EQ(Sql::scalar(db(), "select isFlag from ICChuZhi").toInt() + Sql::scalar(db(), "select isFlag from ICJiFen").toInt(), 0);
    EXPECT_TRUE(prompt.texts().isEmpty()) << prompt.texts().join(' ').toStdString();
}

struct CardKind
{
    QString prefix, page, header, lines, action;
};

const QList<CardKind> &cardKinds()
{
    static const QList<CardKind> kinds{
        {"JC", "JiCi", "ICJiCi_M", "ICJiCi_D", "A_ICJiCi"},
        {"XF", "XiaoFei", "ICXiaoFei_M", "ICXiaoFei_D", "A_ICXiaoFei"},
    };
    return kinds;
}

// The grid column titled so.
int columnTitled(const QAbstractItemModel &model, const QString &title)
{
    for (int column = 0; column < model.columnCount(); ++column) {
        if (model.headerData(column, Qt::Horizontal).toString() == title)
            return column;
    }
    return -1;
}

// A top-up or a consumption opened from a report shows its document, lines and card, and nothing
// of it can be changed, audited or voided, though it is still open; once the window closes, the
// same action from the menu starts an ordinary empty page again.
TEST_P(ReportDrillDownTest, ACardDocumentOpensReadOnlyWithItsLines)
{
    seedCardDocuments(db());
    logIn("00", TestDatabase::AdminPassword);
    for (const CardKind &kind : cardKinds()) {
        SCOPED_TRACE(kind.prefix.toStdString());
        const QString number = kind.prefix + "0001";
        const Opened opened = drill(number, [](TFM_ICOper &window) {
            QWidget *page = cardPage(window);
            auto *grid = page->findChild<QTableView *>(QStringLiteral("DBGridEh1"));
            ASSERT_TRUE(grid);
            QAbstractItemModel &lines = *grid->model();
            const int name = columnTitled(lines, "名称");
            const int quantity = columnTitled(lines, "数量");
            ASSERT_EQ(lines.rowCount(), 2);
            EXPECT_EQ(lines.index(0, name).data().toString(), "洗车");
            EXPECT_EQ(lines.index(1, name).data().toString(), "打蜡");
            EXPECT_EQ(lines.index(0, quantity).data().toString(), "2");

            const QModelIndex cell = lines.index(0, quantity);
            EXPECT_FALSE(lines.flags(cell) & Qt::ItemIsEditable);
            EXPECT_FALSE(lines.setData(cell, "9", Qt::EditRole));
            EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);

            auto *card = page->findChild<QLineEdit *>(QStringLiteral("FCardNo"));
            EXPECT_EQ(card->text(), "8001");
            EXPECT_FALSE(card->isEnabled());
            EXPECT_EQ(page->findChild<QLineEdit *>(QStringLiteral("HY_Name"))->text(), "王五");
            EXPECT_FALSE(page->findChild<QLabel *>(QStringLiteral("AuditedMark"))->isVisibleTo(page));
            for (const char *button : {"NewButton", "AuditButton", "VoidButton", "AddItemsButton"})
                EXPECT_FALSE(page->findChild<QPushButton *>(QString::fromLatin1(button))->isEnabled()) << button;
            EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("PrintButton"))->isEnabled());
            EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("NextButton"))->isEnabled());
        });
        EXPECT_TRUE(opened.shown);
        EXPECT_EQ(opened.window, "FM_ICOper");
        EXPECT_EQ(opened.page, kind.page);
        EXPECT_EQ(opened.number, number);
        EXPECT_EQ(opened.mode, "调阅");
        EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select isFlag from %1 where DH=?").arg(kind.header), {number}).toInt(), 0);
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select sum(FSL) from %1 where DH=?").arg(kind.lines), {number}).toDouble(), 3.0);

        const Opened ordinary = openFromMenu(kind.action, [](TFM_ICOper &window) {
            QWidget *page = cardPage(window);
            EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("NewButton"))->isEnabled());
            EXPECT_TRUE(page->findChild<QPushButton *>(QStringLiteral("AuditButton"))->isEnabled());
            EXPECT_TRUE(page->findChild<QLineEdit *>(QStringLiteral("FCardNo"))->isEnabled());
        });
        EXPECT_TRUE(ordinary.shown);
        EXPECT_EQ(ordinary.page, kind.page);
        EXPECT_TRUE(ordinary.number.isEmpty());
        EXPECT_TRUE(ordinary.mode.isEmpty());
    }
    EXPECT_TRUE(prompt.texts().isEmpty());
}

// An operator without the card document's right is refused from the report, and the drill-down
// mode goes with the refusal.
TEST_P(ReportDrillDownTest, ACardDocumentWithoutItsRightIsRefused)
{
    seedCardDocuments(db());
    logIn("05", "clerk");
    for (const CardKind &kind : cardKinds()) {
        SCOPED_TRACE(kind.prefix.toStdString());
        prompt.messages.clear();
        EXPECT_FALSE(drill(kind.prefix + "0001").shown);
        EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});
        EXPECT_TRUE(backOffice->main().session().DrillDownMode.isEmpty());
    }
}

// A click in the report centre's list runs the report for an operator with its right, and refuses
// one without it.
TEST_P(ReportDrillDownTest, TheReportListOpensTheReportWithItsRight)
{
    // A new database's report catalogue already knows XS_OutDepot_M and its field DH.
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,LaiYuan) values(7,'表','XS_OutDepot_M','销售单据','报表管理')");
    Sql::exec(db(), "insert into OutReport(GUID,Node,HZField_Name,Field_BName,OtherXX) values(7,'输出','DH','单号','固定')");
    Sql::exec(db(), "insert into XS_OutDepot_M(DH) values('XS0001'),('XS0002')");
    struct Run
    {
        QString title, caption;
        int rows = -1;
    };
    const auto openFromList = [this] {
        Run run;
        const auto look = whenShown([&run] {
            auto *report = qobject_cast<TFM_Report *>(QApplication::activeModalWidget());
            if (!report)
                return;
            run.title = report->titleLabel()->text();
            run.caption = report->windowTitle();
            run.rows = report->result().rowCount();
            report->reject();
        });
        auto *list = backOffice->main().findChild<QListWidget *>("LV_Report");
        EXPECT_TRUE(list && list->count() == 1);
        if (list && list->count() == 1)
            emit list->itemClicked(list->item(0));
        return run;
    };
    logIn("05", "clerk");
    EXPECT_EQ(openFromList().rows, -1);
    EXPECT_EQ(prompt.texts(), QStringList{"您无此模块操作权限！"});

    Sql::exec(db(), "update PerMsg set M_QuanXian=? where FNo='05'", {"'销售出库','报表:销售单据'"});
    restart("05", "clerk");
    const Run run = openFromList();
    EXPECT_EQ(run.title, "销售单据");
    EXPECT_EQ(run.caption, "报表管理-【销售单据】  报表编号：7");
    EXPECT_EQ(run.rows, 2);
    EXPECT_TRUE(prompt.texts().isEmpty());
}

} // namespace

INSTANTIATE_DB_TEST_SUITE(ReportDrillDownTest);
