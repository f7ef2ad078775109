#pragma once

// The opening balances entered by a clerk through the real main window, its actions and rights, on a
// store the setup tools made: two warehouses (the setup's 01 总仓 and 02), stock goods, a goods item no longer used, a service
// item, clients and providers, one of each already holding a ledger row of a document.

#include "backoffice/app/BackOffice.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "backoffice/finance/TFM_ZhangWu_Init.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/backoffice/finance/StoredValue.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

class OpeningBalancesTest : public SetupToolsTest
{
protected:
    static inline const QString Rights = QStringLiteral("'期初库存录入''期初应收账录入''期初应付账录入''应收账款单''应付账款单'");

    void SetUp() override
    {
        SetupToolsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        text::setPasswordHashCostForTests(true);
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05','会计甲','KJ','系统操作员',?,?,'完全权限')",
                  {text::hashPassword(QStringLiteral("clerk")), Rights});
        Sql::exec(db(), "insert into DepotMsg(FNo,FName) values('02','二仓')");
        Sql::exec(db(), "insert into Goods(FIncode,FName,FjName,FGuGe,FLeiBie,FUnit,isTY) values"
                        "('G1','可乐','KL','500ml','01','瓶',0),('G2','雪碧_大','XB','2L','01','瓶',0),"
                        "('G3','旧饮料','JYL','','01','瓶',1),('S1','洗车','XC','','02','次',0)");
        // Beside the setup's walk-in client.
        Sql::exec(db(), "insert into ClientMsg(FNo,FName,JName,dwType,isQT) values('K1','华联超市','HL','客户',0),"
                        "('K2','东方百货','DF','客户',0),('P1','太古饮料','TG','供应商',0),('P2','南山食品','NS','供应商',0)");
        Sql::exec(db(), "insert into ShouKuan(QiJian,FDate,FGroup,FDanZi,FDH,FClientNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-02','应收','销','XS-101-20100800001','K2',80,'张三',1)");
        Sql::exec(db(), "insert into FuKuan(QiJian,FDate,FGroup,FDanZi,FDH,FProviderNO,FJE,FCZY,isFlag) "
                        "values('201008','2010-08-02','应付','进','CG-101-20100800001','P2',60,'张三',1)");
        seed();
        ASSERT_TRUE(start());
    }
    void TearDown() override
    {
        stop();
        SetupToolsTest::TearDown();
    }

    // What a test adds to the store before Vantory starts.
    virtual void seed() {}

    bool start()
    {
        backOffice = showVantory(store().programDir(), Connection, "05", QStringLiteral("clerk"));
        const bool started = backOffice->main().startUp();
        prompt.messages.clear();
        return started;
    }
    void stop()
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(Connection);
    }

    // Runs `open`, which shows a modal window, with `inside` run in that window; the window is
    // closed after it.
    template <typename Window>
    static bool within(const std::function<bool()> &open, std::function<void(Window &)> inside)
    {
        bool reached = false;
        // Stopped when `open` returns: a window that never showed leaves no walk behind.
        QTimer walk;
        walk.setSingleShot(true);
        QObject::connect(&walk, &QTimer::timeout, [&reached, inside] {
            auto *window = qobject_cast<Window *>(QApplication::activeModalWidget());
            if (!window)
                return;
            reached = true;
            QApplication::setActiveWindow(window);
            inside(*window);
            window->reject();
        });
        walk.start(0);
        const bool opened = open();
        walk.stop();
        return opened && reached;
    }
    // The main window's action with the walk inside its window.
    bool runAction(const QString &action, std::function<void(TFM_ZhangWu_Init &)> inside)
    {
        return within<TFM_ZhangWu_Init>([this, action] { return backOffice->main().runAction(action); },
                                        std::move(inside));
    }
    // The page's 录入 button with the walk inside the record dialog.
    static bool enter(TFM_ZhangWu_Init &window, std::function<void(TFM_ZhangWu_InitInsert &)> inside)
    {
        return within<TFM_ZhangWu_InitInsert>(
            [&window] {
                click(window, QStringLiteral("EnterButton") + QString::number(window.Book()->currentIndex()));
                return true;
            },
            std::move(inside));
    }

    template <typename T>
    static T *find(QWidget &window, const QString &name)
    {
        auto *book = window.findChild<QStackedWidget *>(QStringLiteral("Book"));
        QWidget *page = book && book->currentWidget() ? book->currentWidget() : &window;
        T *child = page->findChild<T *>(name);
        if (!child)
            child = window.findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    static void click(QWidget &window, const QString &button) { find<QPushButton>(window, button)->click(); }
    // Typed into the box key by key as a keyboard types, after what the box holds is selected.
    static void type(QWidget &window, const QString &edit, const QString &text)
    {
        QLineEdit *box = find<QLineEdit>(window, edit);
        box->setFocus();
        box->selectAll();
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, c == u'-' ? Qt::Key_Minus : Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static void pressEnter(QWidget &window, const QString &edit)
    {
        QTest::keyClick(find<QLineEdit>(window, edit), Qt::Key_Return);
    }
    // The list's rows as the grid holds them, field by field.
    static QStringList column(TFM_ZhangWu_Init &window, TFM_ZhangWu_Init::Page page, const QString &field)
    {
        DataSet *rows = window.rows(page);
        rows->fetchAll();
        QStringList values;
        const int at = rows->fieldIndex(field);
        for (int row = 0; row < rows->rowCount(); ++row)
            values << rows->text(row, at).trimmed();
        return values;
    }

    QString read(const QString &sql, const QVariantList &params = {}) const { return storedValue(db(), sql, params); }

    static inline const QString Connection = QStringLiteral("opening-balances");
    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};
