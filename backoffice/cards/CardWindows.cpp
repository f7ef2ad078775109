#include "CardWindows.h"

#include "CountTopUpPage.h"
#include "CountTopUpPrint.h"
#include "TFM_ICData.h"
#include "TFM_ICOper.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/print/SystemReportOutput.h"
#include "common/settings/Settings.h"

namespace {

constexpr int GeneralSettingsTab = 0; // 常规

std::function<CardContext()> contextOf(TFM_Main &main)
{
    return [&main] {
        const Session &s = main.session();
        return CardContext{s.CurQiJian, s.CurOperName, s.CurPosID};
    };
}

} // namespace

CardWindows::CardWindows(ShellContext shell, TFM_BasicSet &goodsPicker, std::function<void(int tab)> openSettings,
                         std::function<void(const QString &documentName)> openPrintSettings)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    m_data = std::make_unique<TFM_ICData>(main.data()->ADOConn(), contextOf(main));
    m_oper = new TFM_ICOper(*m_data, goodsPicker, contextOf(main), &main);
    CountTopUpPage &topUp = m_oper->countTopUp();
    topUp.openSettings = [open = std::move(openSettings)] { open(GeneralSettingsTab); };
    topUp.openPrintSettings = std::move(openPrintSettings);
    topUp.print = [this, &topUp] {
        SystemReportOutput output(m_oper);
        CountTopUpPrint::Context context{m_shell.main.session(), m_shell.settings.text(QStringLiteral("CG_WSHPrint")),
                                         m_shell.programDir, output};
        CountTopUpPrint::print(*m_data, topUp.shownDue(), context);
    };
    registerActions();
}

// The window goes before its datasets and the picker it registered with, not with the main window.
CardWindows::~CardWindows()
{
    delete m_oper;
}

void CardWindows::registerActions()
{
    m_shell.main.registerAction({QStringLiteral("A_ICJiCi"), QStringLiteral("会员卡充次"), {}, true, [this] {
                                     m_oper->showCountTopUp(QStringLiteral("会员管理-【会员卡充次】"));
                                     m_oper->exec();
                                 }});
}
