#pragma once

// A clerk's walk through Vantory assembled as main() assembles it: the real action table, the real
// rights and the real windows, started for the clerk 05 (password "clerk").

#include "backoffice/app/BackOffice.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/app/VantoryStart.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class ClerkWalkTest : public DbTest
{
protected:
    struct Clerk
    {
        QString name;
        QString rights;      // module rights
        QString depotRights; // warehouse rights
    };

    explicit ClerkWalkTest(Clerk clerk)
        : m_clerk(std::move(clerk))
    {
    }

    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        text::setPasswordHashCostForTests(true);
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values('05',?,'KJ','系统操作员',?,?,?)",
                  {m_clerk.name, text::hashPassword("clerk"), m_clerk.rights, m_clerk.depotRights});
        seedStore();
        seed();
        backOffice = showVantory(database(), connection(), "05", "clerk");
        ASSERT_TRUE(backOffice->main().startUp());
        prompt.messages.clear();
    }
    void TearDown() override
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(connection());
        DbTest::TearDown();
    }

    // What a fixture, then a test, adds to the store and System.ini before Vantory starts and reads
    // its settings.
    virtual void seedStore() {}
    virtual void seed() {}

    static QString connection() { return QStringLiteral("clerk-walk-store"); }

    // Runs `open`, which shows a modal window, with the clerk's walk inside the window; the window
    // is closed after it.
    bool walk(const std::function<bool()> &open, std::function<void(QDialog &)> inside)
    {
        QTimer::singleShot(0, &backOffice->main(), [this, inside] {
            auto *window = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!window)
                return;
            shownTitle = window->windowTitle();
            inside(*window);
            window->reject();
        });
        return open();
    }
    // The action, run by the main window with its module-right test, with the walk inside.
    bool runAction(const QString &action, std::function<void(QDialog &)> inside)
    {
        return walk([this, action] { return backOffice->main().runAction(action); }, std::move(inside));
    }

    // Controls are looked for on the page shown of the window's notebook: every page has its own
    // toolbar.
    template <typename T>
    static T *find(QDialog &window, const QString &name)
    {
        auto *book = window.findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
        QWidget *page = book && book->currentWidget() ? book->currentWidget() : &window;
        T *child = page->findChild<T *>(name);
        EXPECT_TRUE(child) << name.toStdString();
        return child;
    }
    static void type(QDialog &window, const QString &edit, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(window, edit);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
    QString shownTitle;

private:
    Clerk m_clerk;
};
