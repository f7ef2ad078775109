#pragma once

#include <QPushButton>

// A button found by its object name. Enter belongs to the window's edits, so it is never a
// default button.
QPushButton *namedButton(const QString &name, const QString &text, QWidget *parent = nullptr);
