#pragma once

// Vantory assembled as main() assembles it on a test database, its login answered for the operator
// `number` with `password`. The window is shown, as main() shows it before the start-up runs; the
// caller runs the start-up (`main().startUp()`).

#include "backoffice/app/BackOffice.h"
#include "tests/backoffice/core/StartUpSteps.h"
#include "tests/support/TestDatabase.h"

#include <functional>
#include <memory>

inline std::unique_ptr<BackOffice> showVantory(const TestDatabase &database, const QString &connection,
                                               const QString &number, const QString &password,
                                               const std::function<void(TFM_Login &)> &beforeLogin = {})
{
    TFM_Main::Environment env;
    env.programDir = database.programDir();
    env.connectionName = connection;
    env.startProgram = [](const QString &, const QStringList &) {};
    env.runLogin = StartUpSteps::logInAs(number, password, beforeLogin);
    auto backOffice = std::make_unique<BackOffice>(env);
    backOffice->main().show();
    return backOffice;
}
