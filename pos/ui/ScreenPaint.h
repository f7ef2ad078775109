#pragma once

#include <QColor>

class QWidget;

// Gives a panel or box of the till's screens the background the settings chose, with text that
// reads on it (white on dark colours, black on light ones).
void paintBackground(QWidget *widget, const QColor &background);
