#pragma once

#include "pos/ui/TFM_Login.h"

#include <QLineEdit>
#include <functional>

// The login of the till's main window as a cashier types it: number, Enter, password, log in.
inline std::function<bool(TFM_Login &)> logInAs(const QString &number, const QString &password)
{
    return [number, password](TFM_Login &login) {
        login.prepare();
        login.findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(number);
        login.numberEntered();
        login.findChild<QLineEdit *>(QStringLiteral("MaskEdit1"))->setText(password);
        login.logIn();
        return login.loginOK();
    };
}
