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

class ClerkWalkTest : public VantoryTest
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
        VantoryTest::SetUp();
        if (IsSkipped())
            return;
        addOperator({"05", m_clerk.name, "KJ", "clerk", m_clerk.rights, m_clerk.depotRights});
        seedStore();
        seed();
        ASSERT_TRUE(start("05", "clerk"));
        prompt.messages.clear();
    }

    // What a fixture, then a test, adds to the store and System.ini before Vantory starts and reads
    // its settings.
    virtual void seedStore() {}
    virtual void seed() {}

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

    QString shownTitle;

private:
    Clerk m_clerk;
};
