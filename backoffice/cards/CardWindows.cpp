/*
 * Creates the member card module's windows and joins them to the main window. The constructor
 * builds the card data over the main connection and the operations dialog. It then fills its
 * pages' callbacks for settings, printing, the cash drawer, card picking and the finder, and
 * registers the module's actions with the main window. The card list is created in wireCardList
 * and the finder in wireFinder, before any registered action can reach them. Callbacks capture
 * this object, the main window and references to pages, so they depend on these living as long as
 * the actions stay registered. Showing a page and running the dialog modally are separate calls.
 */
#include "CardWindows.h"

#include "BirthdayPage.h"
#include "ConsumptionPage.h"
#include "ConsumptionPrint.h"
#include "CountTopUpPage.h"
#include "CountTopUpPrint.h"
#include "MemberLookupPage.h"
#include "RechargePage.h"
#include "RechargePrint.h"
#include "TFM_ICData.h"
#include "TFM_ICFind.h"
#include "TFM_ICOper.h"
#include "TFM_ICOperFind.h"
#include "TFM_ICPass.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Main.h"
#include "common/db/Lookups.h"
#include "common/db/SystemIni.h"
#include "common/devices/CashDrawer.h"
#include "common/devices/PortNames.h"
#include "common/print/SystemReportOutput.h"
#include "common/settings/Settings.h"

namespace {

// Tab index that every page's settings button passes to openSettings.
constexpr int GeneralSettingsTab = 0; // 常规

std::function<CardContext()> contextOf(TFM_Main &main)
{
    // Reads the session on each call, so a page gets the CurQiJian, CurOperName and CurPosID that
    // are current when it asks, not those current when the windows were built.
    return [&main] {
        const Session &s = main.session();
        return CardContext{s.CurQiJian, s.CurOperName, s.CurPosID};
    };
}

} // namespace

CardWindows::CardWindows(ShellContext shell, TFM_BasicSet &goodsPicker, std::function<void(int tab)> openSettings,
                         OpenPrintSettings openPrintSettings)
    : m_shell(shell)
{
    TFM_Main &main = m_shell.main;
    // The card data must exist before the dialog, which takes it by reference.
    m_data = std::make_unique<TFM_ICData>(main.data()->ADOConn(), contextOf(main));
    m_oper = new TFM_ICOper(*m_data, goodsPicker, m_shell.settings, contextOf(main), &main);
    wireCountTopUp(openSettings, openPrintSettings);
    wireConsumption(openSettings, openPrintSettings);
    wireRecharge(m_oper->recharge(), openSettings, openPrintSettings);
    wireRecharge(m_oper->points(), openSettings, openPrintSettings);
    registerActions();
    wireMemberLookup();
    wireCardList();
    registerCardListActions();
    wireFinder();
    // Whatever the window showed, the next opening is an ordinary one.
    QObject::connect(m_oper, &QDialog::finished, m_oper, [&main] { main.session().DrillDownMode.clear(); });
}

// The window goes before its datasets and the picker it registered with, not with the main window.
CardWindows::~CardWindows()
{
    // Although these are parented to the main window, they are deleted here explicitly, card list
    // and finder first, so all three go before m_data, which its unique_ptr frees only after this
    // body.
    delete m_cardList;
    delete m_finder;
    delete m_oper;
}

CardDocumentPrint::Context CardWindows::printContext(ReportOutput &output)
{
    // Built at each print from the current session and settings text, so changes made since
    // start-up are seen.
    return {m_shell.main.session(), m_shell.settings.text(QStringLiteral("CG_WSHPrint")), m_shell.programDir, output};
}

void CardWindows::wireCountTopUp(const std::function<void(int tab)> &openSettings,
                                 const OpenPrintSettings &openPrintSettings)
{
    CountTopUpPage &topUp = m_oper->countTopUp();
    topUp.openSettings = [openSettings] { openSettings(GeneralSettingsTab); };
    topUp.openPrintSettings = [openPrintSettings](const QString &name) { openPrintSettings(name, false); };
    topUp.print = [this, &topUp] {
        // The report output lives only for this print and is given the dialog. The context refers
        // to it, so the print must finish inside this call.
        SystemReportOutput output(m_oper);
        CardDocumentPrint::Context context = printContext(output);
        CountTopUpPrint::print(*m_data, topUp.shownDue(), context);
    };
}

void CardWindows::wireConsumption(const std::function<void(int tab)> &openSettings,
                                  const OpenPrintSettings &openPrintSettings)
{
    ConsumptionPage &consumption = m_oper->consumption();
    consumption.openSettings = [openSettings] { openSettings(GeneralSettingsTab); };
    // The consumption's print settings also hold the port its cash drawer hangs on.
    consumption.openPrintSettings = [openPrintSettings](const QString &name) { openPrintSettings(name, true); };
    consumption.print = [this, &consumption] {
        SystemReportOutput output(m_oper);
        CardDocumentPrint::Context context = printContext(output);
        // The consumption prints the amount to pay as the page shows it at that moment.
        ConsumptionPrint::print(*m_data, consumption.shownToPay(), context);
    };
    consumption.openCashDrawer = [this] { openCashDrawer(); };
    // The stored password goes to TFM_ICPass::confirm over the dialog, and its answer is returned
    // to the page.
    consumption.askMemberPassword = [this](const QString &stored) { return TFM_ICPass::confirm(stored, m_oper); };
}

void CardWindows::wireRecharge(RechargePage &page, const std::function<void(int tab)> &openSettings,
                               const OpenPrintSettings &openPrintSettings)
{
    page.openSettings = [openSettings] { openSettings(GeneralSettingsTab); };
    page.openPrintSettings = [openPrintSettings](const QString &name) { openPrintSettings(name, false); };
    // Master the document, detail the card shown; the amount as the page shows it.
    page.print = [this, &page] {
        SystemReportOutput output(m_oper);
        CardDocumentPrint::Context context = printContext(output);
        // One function serves both the recharge page and the points page; the page's kind chooses
        // which document description is printed.
        const CardDocumentPrint::Document document = page.kind() == RechargePage::Kind::Recharge
                                                         ? RechargePrint::recharge(*m_data)
                                                         : RechargePrint::points(*m_data);
        CardDocumentPrint::print(*m_data, document, page.shownAmount(), context);
    };
}

// The drawer hangs on the port of the consumption's print settings; without a port nothing happens.
void CardWindows::openCashDrawer()
{
    // A blank or space-only PosPort in the row named by the consumption's document name trims to
    // empty, and the drawer is not opened.
    const QString port = Lookups::readFieldValue(m_data->database(), QStringLiteral("PrinterSet"), QStringLiteral("PosPort"),
                                                 {QStringLiteral("MName=?"), {ConsumptionPrint::DocumentName}})
                             .trimmed();
    if (port.isEmpty())
        return;
    CashDrawer::open(m_shell.settings, PortNames::fromIni(m_shell.ini.file()), port);
}

// The member page: its log lines under the operator, and its two actions.
void CardWindows::wireMemberLookup()
{
    TFM_Main &main = m_shell.main;
    MemberLookupPage &page = m_oper->memberLookup();
    page.writeLog = [&main](const QString &line) { main.data()->WriteLog(line); };
    // The member page opens the count balances through the finder's query with its card preset;
    // see openCountBalances.
    page.openCountBalances = [this](const QString &cardNo) { openCountBalances(cardNo); };
    // Each of these actions first sets up the dialog's page and caption, then runs the dialog
    // modally with exec.
    main.registerAction({QStringLiteral("A_ICFind"), QStringLiteral("会员信息查询"), {}, true, [this] {
                             m_oper->showMemberFind(QStringLiteral("会员管理-【会员信息查询】"));
                             m_oper->exec();
                         }});
    main.registerAction({QStringLiteral("A_ICEditPass"), QStringLiteral("会员密码修改"), {}, true, [this] {
                             m_oper->showMemberPassword(QStringLiteral("会员管理-【会员密码修改】"));
                             m_oper->exec();
                         }});
}

void CardWindows::loadCountTopUp(const QString &number)
{
    // Each load hands the document number to its page; none of them opens the dialog.
    m_oper->countTopUp().loadDocument(number);
}

void CardWindows::loadConsumption(const QString &number)
{
    m_oper->consumption().loadDocument(number);
}

void CardWindows::loadRecharge(const QString &number)
{
    m_oper->recharge().loadDocument(number);
}

void CardWindows::loadPoints(const QString &number)
{
    m_oper->points().loadDocument(number);
}

bool CardWindows::isDrillDown() const
{
    // Read when an action runs, so each opening follows the session's drill-down mode at that
    // moment, which the dialog's finished handler then clears.
    return m_shell.main.session().isDrillDown();
}

void CardWindows::registerActions()
{
    TFM_Main &main = m_shell.main;
    // The four document pages open with the drill-down flag as it stands when the action runs.
    main.registerAction({QStringLiteral("A_ICJiCi"), QStringLiteral("会员卡充次"), {}, true, [this] {
                             m_oper->showCountTopUp(QStringLiteral("会员管理-【会员卡充次】"), isDrillDown());
                             m_oper->exec();
                         }});
    main.registerAction({QStringLiteral("A_ICChuZhi"), QStringLiteral("会员卡储值"), {}, true, [this] {
                             m_oper->showRecharge(QStringLiteral("会员管理-【会员卡储值】"), isDrillDown());
                             m_oper->exec();
                         }});
    main.registerAction({QStringLiteral("A_ICJiFen"), QStringLiteral("积分增减单"), {}, true, [this] {
                             m_oper->showPoints(QStringLiteral("会员管理-【积分增减单】"), isDrillDown());
                             m_oper->exec();
                         }});
    main.registerAction({QStringLiteral("A_ICXiaoFei"), QStringLiteral("会员卡消费"), {}, true, [this] {
                             m_oper->showConsumption(QStringLiteral("会员管理-【会员卡消费】"), isDrillDown());
                             m_oper->exec();
                         }});
}

void CardWindows::wireCardList()
{
    TFM_Main &main = m_shell.main;
    m_cardList = new TFM_ICFind(*main.data(), *m_data, &main);
    // The list runs main-window actions by name and passes back runAction's result.
    m_cardList->runAction = [&main](const QString &action) { return main.runAction(action); };
    // Each card page picks through the list under its own name, and takes the card back itself.
    const auto picker = [this](auto &page, const QString &caller) {
        m_cardList->setPickTarget(caller, [&page](const QString &cardNo) { page.pickCard(cardNo); });
        page.openCardList = [this, caller] { m_cardList->pick(caller); };
    };
    picker(m_oper->recharge(), QStringLiteral("会员卡充值单"));
    picker(m_oper->points(), QStringLiteral("积分增减单"));
    picker(m_oper->countTopUp(), QStringLiteral("会员卡充次单"));
    picker(m_oper->consumption(), QStringLiteral("会员卡消费单"));
    m_cardList->setBirthdayPage(new BirthdayPage(*m_data, contextOf(main)));
}

void CardWindows::registerCardListActions()
{
    TFM_Main &main = m_shell.main;
    main.registerAction({QStringLiteral("A_ICCardType"), QStringLiteral("会员卡类型"), {}, true, [this] {
                             m_cardList->showPage(TFM_ICFind::CardTypePage, QStringLiteral("会员管理-【会员卡类型】"));
                         }});
    main.registerAction({QStringLiteral("A_ICCardMsg"), QStringLiteral("会员卡资料"), {}, true, [this] {
                             m_cardList->showPage(TFM_ICFind::CardMsgPage, QStringLiteral("会员管理-【会员卡资料】"));
                         }});
    // The birthday reminder tests no right: the start-up reminder runs it for whoever logged in.
    main.registerAction({QStringLiteral("A_ICShengRiTX"), QStringLiteral("会员生日提醒"), {}, false, [this] {
                             m_cardList->showPage(TFM_ICFind::TiXingPage, QStringLiteral("会员管理-【生日提醒】"));
                         }});
    // The card actions of the list's "更多功能" menu act on the card the list stands on.
    const struct
    {
        const char *name;
        CardStatus::Action action;
    } cardActions[] = {
        {"A_ICGuaShi", CardStatus::Action::ReportLost}, {"A_ICJieGua", CardStatus::Action::Found},
        {"A_ICJinYong", CardStatus::Action::Disable},   {"A_ICQiYong", CardStatus::Action::Enable},
        {"A_ICHuanKa", CardStatus::Action::Replace},
    };
    for (const auto &entry : cardActions) {
        const CardStatus::Action action = entry.action;
        const CardStatus::Transition &transition = CardStatus::transitionOf(action);
        // The replacement has no title, so its caption falls back to its right text; the four
        // status actions use their titles.
        const QString caption = transition.title.isEmpty() ? transition.right : transition.title;
        // The right the main window tests is the transition's right. The action is copied into the
        // lambda, so each entry keeps its own.
        main.registerAction({QString::fromLatin1(entry.name), caption, transition.right, true,
                             [this, action] { m_cardList->startCardAction(action); }});
    }
}

// The finder serves each card page's 查 询 with the page's context: the document chosen is shown
// on the page to be worked on. It also serves the consumption's count balances and the main
// window's plain queries.
void CardWindows::wireFinder()
{
    using Page = TFM_ICOperFind::Page;
    m_finder = new TFM_ICOperFind(*m_data, &m_shell.main);
    const auto pick = [this](Page page, const QString &caption, const QString &caller, auto &cardPage) {
        cardPage.openFinder = [this, page, caption, caller, &cardPage] {
            // A cancelled find, or a choice with an empty number, leaves the page as it is.
            if (const auto choice = m_finder->find(page, caption, caller); choice && !choice->number.isEmpty())
                cardPage.showChosen(choice->number);
        };
    };
    pick(Page::Recharges, QStringLiteral("会员管理-【会员卡储值查询】"), FinderCallers::Recharge, m_oper->recharge());
    pick(Page::Points, QStringLiteral("会员管理-【积分增减单查询】"), FinderCallers::Points, m_oper->points());
    pick(Page::TopUps, QStringLiteral("会员管理-【会员卡计次查询】"), FinderCallers::CountTopUp, m_oper->countTopUp());
    pick(Page::Consumptions, QStringLiteral("会员管理-【会员卡消费查询】"), FinderCallers::Consumption, m_oper->consumption());
    ConsumptionPage &consumption = m_oper->consumption();
    consumption.openCountBalances = [this, &consumption](const QString &cardNo) {
        // Searches count balances for the consumption's card; only a choice that carries a balance
        // adds an item to the consumption.
        const auto choice = m_finder->find(Page::CountBalances, QStringLiteral("会员卡计次余额调阅"), FinderCallers::Consumption, cardNo);
        if (choice && choice->balance)
            consumption.appendCountedItem(*choice->balance);
    };

    TFM_Main &main = m_shell.main;
    const auto query = [this, &main](const char *name, const QString &caption, Page page) {
        // Plain queries pass no caller or card. The caption is wrapped, so 会员卡储值查询 becomes
        // 会员管理-【会员卡储值查询】.
        main.registerAction({QString::fromLatin1(name), caption, {}, true, [this, caption, page] {
                                 m_finder->find(page, QStringLiteral("会员管理-【") + caption + QStringLiteral("】"));
                             }});
    };
    query("A_ICChuZhi_Find", QStringLiteral("会员卡储值查询"), Page::Recharges);
    query("A_ICJiCi_Find", QStringLiteral("会员卡充次查询"), Page::TopUps);
    query("A_ICXiaoFei_Find", QStringLiteral("会员卡消费查询"), Page::Consumptions);
    // This is the action that openCountBalances runs by name.
    query("A_ICJiCi_NFind", QStringLiteral("会员卡计次余额查询"), Page::CountBalances);
}

void CardWindows::openCountBalances(const QString &cardNo)
{
    // The card is preset before the query action runs through the main window and released once
    // runAction returns, so later openings of the same query do not carry the card over.
    m_finder->presetCountCard(cardNo);
    m_shell.main.runAction(QStringLiteral("A_ICJiCi_NFind"));
    m_finder->releaseCountCard();
}
