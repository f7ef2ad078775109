/*
 * Keeps one TillLookUp as a direct child of the main window, and routes both the main window's
 * look-up actions and the checkout's goods and count look-ups to it. lookUpWindow reuses that
 * window while it reads the current connections, and otherwise replaces it.
 */
#include "LookUpWindows.h"

#include "TFM_Main.h"
#include "TillCheckout.h"
#include "TillLookUp.h"

#include <QString>

TillLookUp &lookUpWindow(TFM_Main &main)
{
    // Made after the start-up, when both connections the window reads through are open, and made
    // again once 打开连接 has replaced the member connection.
    if (auto *window = main.findChild<TillLookUp *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (window->readsCurrentConnections())
            return *window;
        // The old window is hidden and unparented at once so the search above no longer finds it.
        // Its deletion waits for the event loop.
        window->hide();
        window->setParent(nullptr);
        window->deleteLater();
    }
    return *new TillLookUp(*main.data(), main.settings(), &main);
}

void registerLookUpWindows(TFM_Main &main)
{
    const struct
    {
        const char *action;
        TillLookUp::Page page;
        QString caption;
    } pages[] = {
        {"A_Goods", TillLookUp::GoodsPage, QStringLiteral("商品目录")},
        {"A_NowDepot", TillLookUp::StockPage, QStringLiteral("当前库存表")},
        {"A_HYFind", TillLookUp::MemberPage, QStringLiteral("会员管理-【会员信息查询】")},
        {"A_PerMsg", TillLookUp::StaffPage, QStringLiteral("基础资料-【员工信息查询】")},
        {"A_JiCiFind", TillLookUp::CountPage, QStringLiteral("计次余额查询")},
    };
    // Each action keeps its page and caption by value and asks for the window at each trigger, so
    // a replaced window is the one shown.
    for (const auto &[action, page, caption] : pages)
        main.setActionWindow(QString::fromLatin1(action), [&main, page, caption] { lookUpWindow(main).showPage(page, caption); });
}

void plugInLookUps(TFM_Main &main, TillCheckout &checkout)
{
    // Both look-ups ask for the window at each call rather than keeping it, so they follow a
    // replacement too.
    checkout.openGoodsLookup = [&main](const QString &text) { lookUpWindow(main).showEntryMatches(text); };
    checkout.openCountBalances = [&main](const QString &cardNo) { lookUpWindow(main).showCountItems(cardNo); };
}
