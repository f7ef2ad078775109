#pragma once

#include "backoffice/core/TFM_Login.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/SystemIni.h"
#include "common/text/StringCipher.h"
#include "tests/support/TestDatabase.h"

#include <QLineEdit>
#include <functional>

// What the start-up of Vantory needs in a test: System.ini leading to the test database, as the
// setup tool writes it, and a login that types the operator's number and password.
namespace StartUpSteps {

inline bool writeSystemIni(const TestDatabase &database)
{
    SystemIni ini(database.programDir());
    if (!ini.load())
        return false;
    ini.setConStr(text::EncryptStr(database.parts().toText(), ini.cipherKey()));
    return ini.save();
}

// `beforeTyping` runs with the login window up, before anything is typed.
inline std::function<bool(TFM_Login &)> logInAs(const QString &number, const QString &password,
                                                std::function<void(TFM_Login &)> beforeTyping = {})
{
    return [=](TFM_Login &login) {
        if (beforeTyping)
            beforeTyping(login);
        login.findChild<QLineEdit *>("Edit2")->setText(number);
        login.numberEntered();
        login.findChild<QLineEdit *>("MaskEdit1")->setText(password);
        login.logIn();
        return login.loginOK();
    };
}

} // namespace StartUpSteps
