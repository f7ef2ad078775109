#pragma once

#include "TillSession.h"

#include <QSqlDatabase>
#include <QString>

// What the till's start-up loader reads: the company name and the product row (title and about
// text, enciphered), with the credit lines picked from the about text.
struct TillStartupInfo
{
    static inline const QString Version = QStringLiteral("K4720");

    QString aboutText;
    // The last line of the about text holding each word; a line counts for the first word it holds,
    // tested in this order.
    QString developer;         // 程序开发
    QString telephone;         // 联系电话
    QString email;             // 电子邮箱
    QString provider;          // 服务商
    QString serviceTelephone;  // 服务电话

    // Fills the company name (when the row exists), SoftName and SoftVersion of the session.
    static TillStartupInfo load(QSqlDatabase db, const QString &cipherKey, TillSession &session);
    static TillStartupInfo fromAboutText(const QString &aboutText);

    // The checkouts' two credit lines: the provider's when the about text names one.
    QString checkoutCredit() const { return provider.isEmpty() ? developer : provider; }
    QString checkoutTelephone() const { return provider.isEmpty() ? telephone : serviceTelephone; }

    // The main window's caption: title, series, user and period.
    static QString mainCaption(const TillSession &session);
    // The caption once a cashier logged in: the product title and the cashier.
    static QString cashierCaption(const TillSession &session);
};
