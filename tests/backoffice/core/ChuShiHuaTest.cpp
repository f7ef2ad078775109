/*
 * Tests openAccounts on the store and the TFM_ChuShiHua window that calls it. AccountsOpeningTest
 * reads the product row's count, flag and date back through small helpers. Its test checks that
 * openAccounts leaves exactly one flagged row carrying the given date, whether the row existed or
 * not. ChuShiHuaWindowTest builds the window on the same database for each case and counts its
 * programMustEnd signals. Its tests click buttons by object name, then check the recorded prompts,
 * the stored flag and date, and whether the window is still shown.
 */
#include "backoffice/core/AccountsOpening.h"
#include "backoffice/core/TFM_ChuShiHua.h"

#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

class AccountsOpeningTest : public DbTest
{
protected:
    // Counted to show that opening the accounts neither adds a second row nor leaves the table
    // empty.
    int productRows() const { return Sql::scalar(db(), QStringLiteral("select count(*) from CorvaneSoft")).toInt(); }
    // The start-up reads the flag as text.
    QString flagText() const { return Sql::scalar(db(), QStringLiteral("select isKaiZhang from CorvaneSoft")).toString(); }
    // The stored value goes through SqlDates::toDate before it is compared with a QDate.
    QDate openingDate() const { return SqlDates::toDate(Sql::scalar(db(), QStringLiteral("select KZDate from CorvaneSoft"))); }
};

TEST_P(AccountsOpeningTest, MarksTheProductRowOrAddsOne)
{
    struct Case
    {
        const char *what;
        bool withRow;
    };
    // The first case updates the seeded row in place. The second deletes it, so openAccounts must
    // insert a row.
    const QList<Case> cases = {{"the seeded product row", true}, {"no product row", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag and date are reset on each pass so that the second case does not start from the
        // first case's result.
        Sql::exec(db(), QStringLiteral("update CorvaneSoft set isKaiZhang=0,KZDate=null"));
        if (!c.withRow)
            Sql::exec(db(), QStringLiteral("delete from CorvaneSoft"));
        // The title is captured before the call, so the check after openAccounts compares against
        // the value that was there beforehand.
        const QString title = Sql::scalar(db(), QStringLiteral("select SoftName from CorvaneSoft")).toString();

        openAccounts(db(), QDate(2024, 3, 1));

        EXPECT_EQ(productRows(), 1);
        EXPECT_EQ(flagText(), QStringLiteral("1"));
        EXPECT_EQ(openingDate(), QDate(2024, 3, 1));
        EXPECT_EQ(Sql::scalar(db(), QStringLiteral("select SoftName from CorvaneSoft")).toString(), title) << "the title stays";
    }
    openAccounts(db(), QDate(2024, 4, 2)); // opened again: still one row, the later date
    EXPECT_EQ(productRows(), 1);
    EXPECT_EQ(openingDate(), QDate(2024, 4, 2));
}

INSTANTIATE_DB_TEST_SUITE(AccountsOpeningTest);

class ChuShiHuaWindowTest : public AccountsOpeningTest
{
protected:
    void SetUp() override
    {
        AccountsOpeningTest::SetUp();
        // The base SetUp may skip the test. Returning here avoids building a window on a database
        // that is not there.
        if (IsSkipped())
            return;
        window = std::make_unique<TFM_ChuShiHua>(db());
        // Each emission is counted, so a test can tell whether the window asked the program to end
        // and how often.
        QObject::connect(window.get(), &TFM_ChuShiHua::programMustEnd, [this] { ++endRequests; });
    }
    void TearDown() override
    {
        // The window is destroyed before the base TearDown, so it no longer exists when the
        // database is torn down.
        window.reset();
        AccountsOpeningTest::TearDown();
    }

    template<typename T>
    T *find(const char *name) const
    {
        // When no child has that name, a failure naming the widget is recorded, but null is still
        // returned to the caller.
        T *widget = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Collects the prompts the window shows. Tests read them through texts() and messages.
    RecordingPrompt prompt;
    std::unique_ptr<TFM_ChuShiHua> window;
    int endRequests = 0;
};

TEST_P(ChuShiHuaWindowTest, FourPagesAllBuilt)
{
    EXPECT_EQ(window->objectName(), QStringLiteral("FM_ChuShiHua"));
    auto *book = find<QStackedWidget>("Book");
    // ASSERT rather than EXPECT, so the loop below never asks for a page index the stack does not
    // have.
    ASSERT_EQ(book->count(), 4);
    const QStringList names = {"CSH", "QYZhangTao", "BeiFen", "HuiFu"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(book->widget(i)->objectName(), names[i]);
        // A page with no child widgets counts as not built.
        const bool empty = book->widget(i)->findChildren<QWidget *>().isEmpty();
        EXPECT_FALSE(empty) << names[i].toStdString();
    }
}

TEST_P(ChuShiHuaWindowTest, OpeningTheAccountsEndsTheProgram)
{
    // showOpenAccounts is called before show, so the window opens on the QYZhangTao page with its
    // matching title.
    window->showOpenAccounts();
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("启用帐套.."));
    EXPECT_EQ(find<QStackedWidget>("Book")->currentWidget()->objectName(), QStringLiteral("QYZhangTao"));
    auto *date = find<QDateEdit>("DateTimePicker1");
    EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_EQ(find<QPushButton>("Button3")->text(), QStringLiteral("启用帐套"));
    EXPECT_EQ(find<QPushButton>("Button4")->text(), QStringLiteral("关  闭"));

    // A date other than today is chosen, so the stored date proves the picker's value was written
    // rather than a default.
    date->setDate(QDate(2023, 12, 31));
    find<QPushButton>("Button3")->click();

    // A successful opening shows one prompt, requests one program end, stores flag "1" with the
    // picked date, and hides the window.
    EXPECT_EQ(prompt.texts(), QStringList{"帐套已经启用，程序将自动关闭，重新登录即可正常使用！"});
    EXPECT_EQ(endRequests, 1);
    EXPECT_EQ(flagText(), QStringLiteral("1"));
    EXPECT_EQ(openingDate(), QDate(2023, 12, 31));
    EXPECT_FALSE(window->isVisible());
}

TEST_P(ChuShiHuaWindowTest, AFailedWriteKeepsTheProgramRunning)
{
    // With the table dropped, the write inside the Button3 handler fails.
    Sql::run(db(), QStringLiteral("drop table CorvaneSoft"));
    window->showOpenAccounts();
    window->show();
    find<QPushButton>("Button3")->click();
    // A failed write shows one error prompt, does not request an end, and leaves the window open.
    ASSERT_EQ(prompt.messages.size(), 1);
    EXPECT_EQ(prompt.messages[0].kind, QStringLiteral("error"));
    EXPECT_EQ(endRequests, 0);
    EXPECT_TRUE(window->isVisible());

    // Button4 only hides the window; it never requests an end.
    find<QPushButton>("Button4")->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(endRequests, 0);
}

INSTANTIATE_DB_TEST_SUITE(ChuShiHuaWindowTest);

} // namespace
