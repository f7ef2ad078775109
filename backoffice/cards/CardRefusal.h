#pragma once

#include <QString>

// Tells the user why a card row cannot be saved and stops the post; the row stays being edited.
[[noreturn]] void refuseCardPost(const QString &message);

// Why a card row shown here cannot be saved: another operator changed it since it was read.
inline const QString CardChangedElsewhere = QStringLiteral("此信息已被其他操作员修改，已重新读取！");
