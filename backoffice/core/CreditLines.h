#pragma once

#include <QString>

// The credit lines the about text supplies to the main screen and the login window. Each line
// of the about text is sorted by the first keyword it contains; a later line of a kind
// replaces an earlier one.
struct CreditLines
{
    QString developer;         // "程序开发"
    QString telephone;         // "联系电话"
    QString email;             // "电子邮箱"
    QString web;               // "网址"
    QString provider;          // "服务商"
    QString serviceTelephone;  // "服务电话"

    static CreditLines scan(const QString &aboutText);

    // The main screen names the service provider when the about text gives both its name and
    // its telephone, otherwise the developer's own contacts; the parts are joined as they are.
    QString mainScreen() const;
    // The login window shows the developer line alone.
    QString loginWindow() const { return developer; }
};
