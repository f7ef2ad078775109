/*
 * Loads the till's start-up details from the database into the session and into a TillStartupInfo,
 * and builds window captions from the session. load reads the company name, then the first product
 * row, deciphers its title and about text with the given key, and passes the about text to
 * fromAboutText, which puts each line into at most one credit field. The caption functions only
 * join session fields, so they show whatever load and the login have stored there.
 */
#include "TillStartupInfo.h"

#include "common/db/Sql.h"
#include "common/text/StringCipher.h"

#include <QRegularExpression>

TillStartupInfo TillStartupInfo::fromAboutText(const QString &aboutText)
{
    TillStartupInfo info;
    info.aboutText = aboutText;
    const std::pair<QString, QString TillStartupInfo::*> kinds[] = {
        {QStringLiteral("程序开发"), &TillStartupInfo::developer},
        {QStringLiteral("联系电话"), &TillStartupInfo::telephone},
        {QStringLiteral("电子邮箱"), &TillStartupInfo::email},
        {QStringLiteral("服务商"), &TillStartupInfo::provider},
        {QStringLiteral("服务电话"), &TillStartupInfo::serviceTelephone},
    };
    // Tries CRLF first, so a Windows line end is one break rather than an empty line; a later line
    // holding the same word overwrites an earlier one.
    for (const QString &line : aboutText.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        for (const auto &[word, field] : kinds) {
            if (line.contains(word)) {
                info.*field = line;
                break;
            }
        }
    }
    return info;
}

TillStartupInfo TillStartupInfo::load(QSqlDatabase db, const QString &cipherKey, TillSession &session)
{
    QSqlQuery company = Sql::exec(db, QStringLiteral("select 值 from DataDictionary where 编号=? order by id"),
                                  {QStringLiteral("XS_GongSiName")});
    // Only the first row by id is used; with no row the session's company name keeps its previous
    // value.
    if (company.next())
        session.CompanyName = company.value(0).toString();
    company.finish();

    TillStartupInfo info;
    QSqlQuery product = Sql::exec(db, QStringLiteral("select SoftName, SoftMsg from CorvaneSoft order by id"));
    if (product.next()) {
        // A title or about text that fails to decipher becomes empty and start-up goes on; with no
        // product row, info stays empty and SoftName is left unchanged.
        session.SoftName = text::DecryptStr(product.value(0).toString(), cipherKey).value_or(QString());
        info = fromAboutText(text::DecryptStr(product.value(1).toString(), cipherKey).value_or(QString()));
    }
    session.SoftVersion = Version;
    return info;
}

QString TillStartupInfo::mainCaption(const TillSession &session)
{
    return session.SoftName + u' ' + session.SoftVersion + QStringLiteral("  【当前用户：") + session.CurOperName
           + QStringLiteral("】 【当前会计期间：") + session.CurQiJian + QStringLiteral("】");
}

QString TillStartupInfo::cashierCaption(const TillSession &session)
{
    return session.SoftName + QStringLiteral("-销售前台----【当前用户：") + session.CurOperName + QStringLiteral("】");
}
