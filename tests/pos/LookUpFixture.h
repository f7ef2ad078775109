#pragma once

#include "CheckoutFixture.h"
#include "TillLogin.h"

#include "common/db/DataSet.h"
#include "common/ui/DataGrid.h"
#include "pos/ui/LookUpWindows.h"
#include "pos/ui/TFM_Main.h"
#include "pos/ui/TillLookUp.h"

#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <memory>

// The till's main window started on the test store by a logged-in cashier with real rights, its
// look-up actions registered; the look-up window is driven while its action shows it.
class LookUpTest : public CheckoutTest
{
protected:
    static inline const QString LookUpRights =
        QStringLiteral("'前台:前台登陆','前台:前台收款','前台:商品档案','前台:当前库存表','前台:会员查询','前台:员工查询','前台:计次余额查询'");

    void SetUp() override
    {
        CheckoutTest::SetUp();
        if (IsSkipped())
            return;
        data.reset(); // the main window has a data module of its own on the same connections
    }
    void TearDown() override
    {
        main.reset();
        CheckoutTest::TearDown();
    }

    TFM_Main &startAs(const QString &depotRights = QStringLiteral("完全权限"))
    {
        addStaff("07", "张三", "pw7", LookUpRights);
        Sql::exec(db(), "update PerMsg set D_QuanXian=? where FNo='07'", {depotRights});
        main = std::make_unique<TFM_Main>(TFM_Main::Environment{database().programDir(), logInAs("07", "pw7")});
        EXPECT_TRUE(main->startUp()) << prompt.texts().join('|').toStdString();
        registerLookUpWindows(*main);
        return *main;
    }

    TillLookUp &lookUp() { return lookUpWindow(*main); }

    // Runs the main window's action; `step` runs while the window is shown, which then closes
    // unless the step closed it.
    bool open(const QString &action, const std::function<void(TillLookUp &)> &step)
    {
        whileShown(step);
        return main->runAction(action);
    }
    void whileShown(const std::function<void(TillLookUp &)> &step)
    {
        TillLookUp &window = lookUp();
        QTimer::singleShot(0, &window, [&window, step] {
            if (step)
                step(window);
            if (window.isVisible())
                window.reject();
        });
    }

    static QStringList column(DataSet &rows, const QString &field)
    {
        QStringList values;
        if (!rows.isOpen())
            return values;
        rows.fetchAll();
        for (int r = 0; r < rows.rowCount(); ++r)
            values << rows.text(r, rows.fieldIndex(field));
        return values;
    }
    static void click(TillLookUp &window, const char *name) { window.findChild<QPushButton *>(name)->click(); }
    static void clickNode(TillLookUp &window, const char *tree, const QString &code)
    {
        auto *view = window.findChild<QTreeWidget *>(tree);
        const auto found = view->findItems(code + u' ', Qt::MatchStartsWith | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << code.toStdString();
        view->setCurrentItem(found.first());
        emit view->itemClicked(found.first(), 0);
    }

    // The store's roots 01 and 02 are there already.
    void addCategory(const QString &code, const QString &name, const QString &type = {})
    {
        if (count("select count(*) from ClsMsg where FNo=?", {code}) > 0)
            return;
        Sql::exec(db(), "insert into ClsMsg(FNo, ClsName, ClsType) values (?, ?, ?)",
                  {code, name, type.isEmpty() ? QVariant() : QVariant(type)});
    }

    std::unique_ptr<TFM_Main> main;
};
