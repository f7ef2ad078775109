#pragma once

#include <QString>

// Tells the user why a card row cannot be saved and stops the post; the row stays being edited.
[[noreturn]] void refuseCardPost(const QString &message);
