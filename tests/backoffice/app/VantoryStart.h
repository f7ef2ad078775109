#pragma once

// Vantory assembled as main() assembles it on a test database, its login answered for the operator
// `number` with `password`. The window is shown, as main() shows it before the start-up runs; the
// caller runs the start-up (`main().startUp()`).

#include "backoffice/app/BackOffice.h"
#include "common/db/Sql.h"
#include "common/text/PasswordHash.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/RecordingPrompt.h"
#include "tests/support/SetupToolsStore.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

inline std::unique_ptr<BackOffice> showVantory(const QString &programDir, const QString &connection,
                                               const QString &number, const QString &password,
                                               const std::function<void(TFM_Login &)> &beforeLogin = {})
{
    TFM_Main::Environment env;
    env.programDir = programDir;
    env.connectionName = connection;
    env.startProgram = [](const QString &, const QStringList &) {};
    env.runLogin = StartUpSteps::logInAs(number, password, beforeLogin);
    auto backOffice = std::make_unique<BackOffice>(env);
    backOffice->main().show();
    return backOffice;
}

inline std::unique_ptr<BackOffice> showVantory(const TestDatabase &database, const QString &connection,
                                               const QString &number, const QString &password,
                                               const std::function<void(TFM_Login &)> &beforeLogin = {})
{
    return showVantory(database.programDir(), connection, number, password, beforeLogin);
}

// Runs `action` and, once the modal window of type W it opens is up, `inside` on it; then presses
// the window's `closeButton` when it is still shown. True when the action ran and the window came up.
template<typename W>
bool walkModal(TFM_Main &main, const QString &action, const char *closeButton, const std::function<void(W &)> &inside)
{
    bool reached = false;
    QTimer walk;
    walk.setSingleShot(true);
    QObject::connect(&walk, &QTimer::timeout, [&reached, &inside, closeButton] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window)
            return;
        reached = true;
        inside(*window);
        if (window->isVisible())
            window->template findChild<QPushButton *>(QString::fromLatin1(closeButton))->click();
    });
    walk.start(0);
    const bool ran = main.runAction(action);
    walk.stop();
    return ran && reached;
}

// A store whose System.ini is written and whose books are open, for tests that start Vantory on it
// for operators they add.
class VantoryTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped())
            return;
        text::setPasswordHashCostForTests(true);
        ASSERT_TRUE(StartUpSteps::writeSystemIni(database()));
        Sql::exec(db(), "update CorvaneSoft set isKaiZhang=1");
    }
    void TearDown() override
    {
        stop();
        DbTest::TearDown();
    }

    // A system operator with these module and warehouse rights (quoted lists, or 完全权限).
    struct Operator
    {
        QString number, name, mnemonic, password, rights;
        QString depotRights = QStringLiteral("完全权限");
    };
    void addOperator(const Operator &op)
    {
        Sql::exec(db(), "insert into PerMsg(FNo,FName,JName,GongZuo,PassWord,M_QuanXian,D_QuanXian) "
                        "values(?,?,?,'系统操作员',?,?,?)",
                  {op.number, op.name, op.mnemonic, text::hashPassword(op.password), op.rights, op.depotRights});
    }

    // Vantory shown, the operator logged in and the start-up run; false when the start-up stopped.
    bool start(const QString &number, const QString &password, const std::function<void(TFM_Login &)> &beforeLogin = {})
    {
        backOffice = showVantory(database(), connection(), number, password, beforeLogin);
        return backOffice->main().startUp();
    }
    // Vantory closed and its connection gone, as when the program ends.
    void stop()
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(connection());
    }
    // Started again for another operator, with what that start-up said left behind.
    void restart(const QString &number, const QString &password)
    {
        stop();
        ASSERT_TRUE(start(number, password));
        prompt.messages.clear();
    }

    static QString connection() { return QStringLiteral("vantory-store"); }

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};

// A store made by the setup tools, on which tests start Vantory for the operators they add.
class SetupToolsVantoryTest : public SetupToolsTest
{
protected:
    void SetUp() override
    {
        SetupToolsTest::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            text::setPasswordHashCostForTests(true);
    }
    void TearDown() override
    {
        stop();
        SetupToolsTest::TearDown();
    }

    // Vantory shown, the operator logged in and the start-up run; what the start-up said is cleared.
    bool start(const QString &number, const QString &password)
    {
        backOffice = showVantory(store().programDir(), connection(), number, password);
        const bool started = backOffice->main().startUp();
        prompt.messages.clear();
        return started;
    }
    void stop()
    {
        backOffice.reset();
        QSqlDatabase::removeDatabase(connection());
    }

    static QString connection() { return QStringLiteral("vantory-setup-store"); }

    RecordingPrompt prompt;
    std::unique_ptr<BackOffice> backOffice;
};
