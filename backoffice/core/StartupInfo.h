#pragma once

#include <QSqlDatabase>
#include <QString>

// What the start-up reads from the product row and the server's clock, for the data module to
// put into the session and for the windows to show.
struct StartupInfo
{
    static inline const QString SoftVersion = QStringLiteral("K4720");

    bool accountsOpened = false;
    QString period;          // yyyyMM of the server's date; empty without a product row
    QString softName;
    QString aboutText;
    QString mainCreditLine;  // main screen, Label3
    QString loginCreditLine; // login window, Label4
    QString softVersion = SoftVersion;

    // The main window's caption; the operator part is empty before the login.
    QString caption(const QString &operatorName) const;
};

// A product row whose title or about text is empty or cannot be deciphered gives empty texts;
// a missing row gives closed accounts and an empty period.
StartupInfo loadStartupInfo(QSqlDatabase db, const QString &cipherKey);
