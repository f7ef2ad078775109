#pragma once

#include <QString>
#include <functional>

class QWidget;

// The toolbar every page of the finance window shows: 上一张, 下一张, 新 单, 作 废, 审 核, 打 印,
// 系统设置, 关  闭 and ">" with its menu (单据打印, 单据设置). Buttons are named PriorButton,
// NextButton, NewButton, VoidButton, AuditButton, PrintButton, SettingsButton, CloseButton,
// MenuButton; the menu is PrintMenu.
namespace VoucherToolbar {

QWidget *build();

struct Handlers
{
    std::function<void()> prior, next, newVoucher, voidVoucher, audit, print, settings, close, printSettings;
};

// Connects the buttons and the ">" menu of `page`'s toolbar, each click under the error guard.
void connect(QWidget *page, const Handlers &handlers);

} // namespace VoucherToolbar
