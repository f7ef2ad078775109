/*
 * Builds a named push button with auto-default turned off.
 */
#include "NamedButton.h"

QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
