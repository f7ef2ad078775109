/*
 * Creates the document entry window, the current-stock window and the combination window on the
 * main window, then registers the actions that open them. The stock window is built first because
 * the entry window takes it by reference, and the combination window exists before the stock
 * window's preset callback can reach it. Each document opening is one action that prepares the
 * single shared entry window for a page and its captions, then runs it.
 */
#include "DocumentWindows.h"

#include "TFM_Group.h"
#include "TFM_JXC.h"
#include "TFM_NowDepot.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"

DocumentWindows::DocumentWindows(ShellContext shell, TFM_BasicSet &goodsPicker, std::function<void(int tab)> openSettings,
                                 std::function<void(const QString &documentName)> openPrintSettings)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    // The stock window runs and checks actions through the main window; these lambdas hold a
    // reference to it, so the main window must outlive the stock window.
    m_nowDepot = new TFM_NowDepot(
        *main.data(), m_shell.settings, [&main](const QString &action) { return main.runAction(action); }, &main);
    m_nowDepot->setActionCheck([&main](const QString &action) { return main.hasAction(action); });
    m_group = new TFM_Group(*main.data(), &main);
    // Presets from the stock window go to the combination window as a goods code and caption; the
    // lambda reads m_group when called.
    m_nowDepot->setGroupPreset([this](const GroupPreset &p) { m_group->preset(p.goodsCode, p.caption); });
    m_jxc = new TFM_JXC(*main.data(), m_shell.settings, goodsPicker, *m_nowDepot, &main);
    m_jxc->setSettingsOpener(std::move(openSettings));
    m_jxc->setPrinting(m_shell.programDir, std::move(openPrintSettings));
    // Actions are registered only once all three windows exist, since their callbacks use them.
    registerActions();
}

void DocumentWindows::registerActions()
{
    // One row per action: its name, caption, the page the entry window opens on, and the window
    // and kind captions; an empty kind caption is passed on as it is.
    struct Opening
    {
        const char *name;
        QString caption;
        DocPage page;
        QString windowCaption;
        QString kindCaption;
    };
    // The purchase, sales and direct-ship pages each appear twice, for the document and for its
    // return, sharing the page and differing only in names and captions.
    const Opening openings[] = {
        {"A_CGGoDepot", QStringLiteral("采购入库"), DocPage::Purchase, QStringLiteral("进货管理-[采购入库]"), QStringLiteral("采 购 入 库")},
        {"A_CGTuiDepot", QStringLiteral("采购退货"), DocPage::Purchase, QStringLiteral("进货管理-[采购退货]"), QStringLiteral("采 购 退 货")},
        {"A_XS_XSOutDepot", QStringLiteral("销售出库"), DocPage::Sales, QStringLiteral("销售管理-[销售出库]"), QStringLiteral("销 售 出 库")},
        {"A_XS_XTOutDepot", QStringLiteral("销售退货"), DocPage::Sales, QStringLiteral("销售管理-[销售退货]"), QStringLiteral("销 售 退 货")},
        {"A_Depot_TiaoDepot", QStringLiteral("仓库调拨"), DocPage::Transfer, QStringLiteral("仓库管理-【仓库调拨】"), {}},
        {"A_Depot_PanDepot", QStringLiteral("仓库盘点"), DocPage::Stocktake, QStringLiteral("仓库管理-【仓库盘点】"), {}},
        {"A_Depot_TiaoJia", QStringLiteral("存货调价"), DocPage::PriceAdjustment, QStringLiteral("仓库管理-【存货调价】"), {}},
        {"A_XS_TiaoXiao", QStringLiteral("调货销售单"), DocPage::DirectShip, QStringLiteral("销售管理-【调货销售单】"), QStringLiteral("调货销售单")},
        {"A_XS_TiaoXiaoT", QStringLiteral("调货销售退单"), DocPage::DirectShip, QStringLiteral("销售管理-【调货销售退单】"), QStringLiteral("调货销售退单")},
        {"A_Depot_QTGoDepot", QStringLiteral("其它入库"), DocPage::OtherReceipt, QStringLiteral("仓库管理-【其它入库】"), {}},
        {"A_Depot_QTOutDepot", QStringLiteral("其它出库"), DocPage::OtherIssue, QStringLiteral("仓库管理-【其它出库】"), {}},
    };
    for (const Opening &o : openings)
        m_shell.main.registerAction({QString::fromLatin1(o.name), o.caption, {}, true, [this, o] {
                                         m_jxc->prepare(o.page, o.windowCaption, o.kindCaption);
                                         m_jxc->exec();
                                     }});
    // Current stock opens as a query window under its own caption.
    m_shell.main.registerAction({QStringLiteral("A_Depot_NowDepot"), QStringLiteral("当前库存"), {}, true,
                                 [this] { m_nowDepot->showQuery(QStringLiteral("当前库存查询")); }});
    // No caption of its own: only the current-stock window runs it, after naming the combination.
    m_shell.main.registerAction({QStringLiteral("BS_BrowGroup"), {}, QStringLiteral("添加组合"), true,
                                 [this] { m_group->showCombination(); }});
}
