/*
 * Sorts the about text's lines into CreditLines fields by keyword, and joins chosen fields,
 * without separators, for the main screen.
 */
#include "CreditLines.h"

#include <QRegularExpression>
#include <QStringList>

CreditLines CreditLines::scan(const QString &aboutText)
{
    // Static so it is built once. \r\n is tried first, so a Windows line end splits the text once
    // rather than leaving an extra empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    CreditLines lines;
    // First keyword wins: a line is of one kind only.
    const struct
    {
        QString keyword;
        QString CreditLines::*line;
    } kinds[] = {
        {QStringLiteral("程序开发"), &CreditLines::developer},
        {QStringLiteral("联系电话"), &CreditLines::telephone},
        {QStringLiteral("电子邮箱"), &CreditLines::email},
        {QStringLiteral("网址"), &CreditLines::web},
        {QStringLiteral("服务商"), &CreditLines::provider},
        {QStringLiteral("服务电话"), &CreditLines::serviceTelephone},
    };
    for (const QString &line : aboutText.split(lineBreak)) {
        for (const auto &kind : kinds) {
            if (line.contains(kind.keyword)) {
                // For example, a line holding both "服务电话" and "网址" matches 网址 first in the table
                // order, so it becomes web.
                lines.*kind.line = line;
                break;
            }
        }
    }
    return lines;
}

QString CreditLines::mainScreen() const
{
    if (!provider.isEmpty() && !serviceTelephone.isEmpty())
        return developer + provider + serviceTelephone;
    return developer + web + email + telephone;
}
