/*
 * Builds the voucher toolbar as one row of named buttons, then wires those buttons by their names.
 * connect finds each button with findChild, so the bar from build must already sit under the page.
 * Every handler is wrapped by underGuard, so an empty handler does nothing and one that throws is
 * handled by guarded. Print is reachable from its button and again from the ">" menu.
 */
#include "VoucherToolbar.h"

#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

namespace VoucherToolbar {

// Zero margins keep the bar flush with the page's edges.
QWidget *build()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<QString, QString> buttons[] = {
        {QStringLiteral("PriorButton"), QStringLiteral("上一张")},   {QStringLiteral("NextButton"), QStringLiteral("下一张")},
        {QStringLiteral("NewButton"), QStringLiteral("新 单")},      {QStringLiteral("VoidButton"), QStringLiteral("作 废")},
        {QStringLiteral("AuditButton"), QStringLiteral("审 核")},    {QStringLiteral("PrintButton"), QStringLiteral("打 印")},
        {QStringLiteral("SettingsButton"), QStringLiteral("系统设置")}, {QStringLiteral("CloseButton"), QStringLiteral("关  闭")},
        {QStringLiteral("MenuButton"), QStringLiteral(">")}};
    // These names are the ones connect looks up; renaming one here leaves that button unconnected.
    for (const auto &[name, text] : buttons)
        row->addWidget(namedButton(name, text));
    row->addStretch();
    return bar;
}

namespace {

// The handler is copied in when connecting. A std::function left empty at that moment stays a
// no-op, even if a value is assigned to the original later.
std::function<void()> underGuard(std::function<void()> work)
{
    return [work = std::move(work)] {
        if (work)
            guarded(work);
    };
}

} // namespace

void connect(QWidget *page, const Handlers &h)
{
    const std::pair<const char *, const std::function<void()> *> buttons[] = {
        {"PriorButton", &h.prior},         {"NextButton", &h.next},   {"NewButton", &h.newVoucher},
        {"VoidButton", &h.voidVoucher},    {"AuditButton", &h.audit}, {"PrintButton", &h.print},
        {"SettingsButton", &h.settings},   {"CloseButton", &h.close},
    };
    // MenuButton is absent from this list because it opens its menu rather than running a click
    // handler.
    for (const auto &[name, work] : buttons)
        QObject::connect(page->findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, page,
                         underGuard(*work));

    // ">": the print again, and the voucher's print settings.
    auto *menu = new QMenu(page);
    menu->setObjectName(QStringLiteral("PrintMenu"));
    menu->addAction(QStringLiteral("单据打印"), page, underGuard(h.print));
    menu->addAction(QStringLiteral("单据设置"), page, underGuard(h.printSettings));
    page->findChild<QPushButton *>(QStringLiteral("MenuButton"))->setMenu(menu);
}

} // namespace VoucherToolbar
