#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// An operator's warehouse rights as the rights editor stores them: "完全权限" for every
// warehouse, otherwise the permitted warehouse numbers as a RightsList ('01','02'). The numbers
// reach SQL only as bound values, never as pasted text.
struct WarehouseRights
{
    static inline const QString FullText = QStringLiteral("完全权限");

    bool full = false;
    QStringList codes;

    // Lenient about blanks around the text and around each number; a text without quotes is
    // read as plain comma-separated numbers. An empty text permits no warehouse.
    static WarehouseRights parse(const QString &text);
    static WarehouseRights fullRights() { return {true, {}}; }

    bool allows(const QString &code) const { return full || codes.contains(code.trimmed()); }

    // The bracketed list "(?,?)" for "column in ...", with the numbers appended to `params`.
    // No numbers give "(null)", which matches no row. Callers test `full` first: full rights
    // need no condition at all.
    QString inClause(QVariantList *params) const;
};
