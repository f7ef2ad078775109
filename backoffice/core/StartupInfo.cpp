/*
 * Reads the first CorvaneSoft row and the server's date into a StartupInfo. The stored title and
 * about text are deciphered with the given key, and the about text is split into the credit lines
 * for the main screen and the login window. caption() then puts the name, version, operator and
 * period together into the main window's title.
 */
#include "StartupInfo.h"

#include "CreditLines.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/text/StringCipher.h"

#include <QSqlQuery>

namespace {

QString deciphered(const QVariant &stored, const QString &key)
{
    // A null stored value and a failed decryption both give an empty string.
    if (stored.isNull())
        return {};
    return text::DecryptStr(stored.toString(), key).value_or(QString());
}

} // namespace

QString StartupInfo::caption(const QString &operatorName) const
{
    // Two blanks after the version, as the caption has always read.
    return softName + u' ' + softVersion + u' ' + QStringLiteral(" 【当前用户：") + operatorName
        + QStringLiteral("】") + QStringLiteral(" 【当前会计期间：") + period + QStringLiteral("】");
}

StartupInfo loadStartupInfo(QSqlDatabase db, const QString &cipherKey)
{
    StartupInfo info;
    QSqlQuery product = Sql::exec(
        db, QStringLiteral("select SoftName,SoftMsg,isKaiZhang from CorvaneSoft order by id limit 1"));
    // With no row, the defaults stand: closed accounts, an empty period and empty texts, with only
    // the version set.
    if (!product.next())
        return info;
    // The accounts count as opened only when isKaiZhang displays as exactly "1".
    info.accountsOpened = DataSet::displayText(product.value(2), true) == QLatin1String("1");
    // The period comes from the server so that every workstation numbers documents alike.
    info.period = SqlDates::period(serverNow(db).date());
    info.softName = deciphered(product.value(0), cipherKey);
    info.aboutText = deciphered(product.value(1), cipherKey);
    // The credit lines are scanned from the deciphered text, so a text that cannot be deciphered
    // is scanned as empty.
    const CreditLines credits = CreditLines::scan(info.aboutText);
    info.mainCreditLine = credits.mainScreen();
    info.loginCreditLine = credits.loginWindow();
    return info;
}
