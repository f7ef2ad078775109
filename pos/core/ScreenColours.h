#pragma once

#include <QColor>
#include <QString>

// The colours the settings SK_YanSe and SRK_YanSe name; any other text is black.
inline QColor screenColour(const QString &settingText)
{
    if (settingText == QStringLiteral("红色"))
        return Qt::red;
    if (settingText == QStringLiteral("蓝色"))
        return Qt::blue;
    if (settingText == QStringLiteral("绿色"))
        return Qt::green;
    if (settingText == QStringLiteral("紫色"))
        return QColor(128, 0, 128);
    return Qt::black;
}
