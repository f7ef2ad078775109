/*
 * Wires the back-office main window to its subsystems. The constructor gives TFM_Main callbacks
 * for loading screen settings, creating windows, loading settings and reading a setting's text, so
 * TFM_Main decides when each of them runs. createWindows builds the subsystem window sets in
 * dependency order and gives each the same shell context and the master-data picker. It then links
 * them across, such as report drill-downs into card documents and vouchers. Settings are read from
 * the ini file and then from the database connection, on load and again after login.
 */
#include "BackOffice.h"

#include "backoffice/cards/CardWindows.h"
#include "backoffice/core/CoreWindows.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/core/TFM_Login.h"
#include "backoffice/documents/DocumentWindows.h"
#include "backoffice/finance/FinanceWindows.h"
#include "backoffice/finance/OtherVoucherWindows.h"
#include "backoffice/masterdata/MasterDataWindows.h"
#include "backoffice/promotions/PromotionWindows.h"
#include "backoffice/reports/ReportWindows.h"
#include "backoffice/reports/ReportRunWindows.h"
#include "backoffice/reports/TFM_Report.h"
#include "backoffice/stocklists/StockListWindows.h"

#include <QCoreApplication>
#include <QLabel>

BackOffice::BackOffice(TFM_Main::Environment environment)
    : m_env(environment)
    , m_main(std::make_unique<TFM_Main>(environment))
    , m_ini(environment.programDir)
{
    // Each call reloads the screen settings from the program directory. The left menu moves only
    // when a top position is stored, and the version label is resized to fit its new text.
    m_main->loadScreenSettings = [this] {
        m_screen = ScreenSettings::load(m_env.programDir);
        if (const auto top = m_screen.leftMenuTop())
            m_main->setLeftMenuTop(*top);
        m_main->versionLabel()->setText(versionLabelText(QCoreApplication::applicationFilePath()));
        m_main->versionLabel()->adjustSize();
    };
    m_main->createWindows = [this] { createWindows(); };
    m_main->loadSettings = [this] { loadSettings(); };
    // After login the same loadSettings runs again, so both the ini file and the database settings
    // are read a second time.
    m_main->afterLogin = [this] { loadSettings(); };
    m_main->settingText = [this](const QString &name) { return m_settings.text(name); };
}

BackOffice::~BackOffice() = default;

void BackOffice::createWindows()
{
    // Every subsystem gets a context built from the same main window, settings, ini and program
    // directory.
    const ShellContext shell{*m_main, m_settings, m_ini, m_env.programDir};
    m_core = std::make_unique<CoreWindows>(shell);
    m_masterData = std::make_unique<MasterDataWindows>(shell);
    // Order matters: DocumentWindows needs the picker of the master data created above.
    // StockListWindows and ReportRunWindows below take the documents window, so both must exist
    // before them.
    m_documents = std::make_unique<DocumentWindows>(shell, m_masterData->picker(),
                                                    [this](int tab) { m_core->openSettings(tab); },
                                                    [this](const QString &name) { m_core->openPrintSettings(name, false); });
    m_cards = std::make_unique<CardWindows>(shell, m_masterData->picker(), [this](int tab) { m_core->openSettings(tab); },
                                            [this](const QString &name, bool withPortGroup) {
                                                m_core->openPrintSettings(name, withPortGroup);
                                            });
    m_stockLists = std::make_unique<StockListWindows>(shell, *m_documents);
    m_promotions = std::make_unique<PromotionWindows>(shell, m_masterData->picker());
    m_finance = std::make_unique<FinanceWindows>(shell, m_masterData->picker(), [this](int tab) { m_core->openSettings(tab); },
                                                 [this](const QString &name) { m_core->openPrintSettings(name, false); });
    m_reports = std::make_unique<ReportWindows>(shell);
    m_reportRun = std::make_unique<ReportRunWindows>(shell, m_documents->documentWindow());
    // The report window's title is read when the report set is opened, not when this link is made.
    m_reportRun->reportWindow().openReportSet = [this](const QString &guid) {
        m_reports->openReportSet(guid, m_reportRun->reportWindow().titleLabel()->text());
    };
    // Each drill-down code sends a report row's document number to the page that loads it. The
    // first four go to card documents; the last two go to read-only income or expense vouchers.
    m_reportRun->drillDown().setPrepare(QStringLiteral("JC"), [this](const DrillDownKind &, const QString &number) {
        m_cards->loadCountTopUp(number);
    });
    m_reportRun->drillDown().setPrepare(QStringLiteral("XF"), [this](const DrillDownKind &, const QString &number) {
        m_cards->loadConsumption(number);
    });
    m_reportRun->drillDown().setPrepare(QStringLiteral("CZ"), [this](const DrillDownKind &, const QString &number) {
        m_cards->loadRecharge(number);
    });
    m_reportRun->drillDown().setPrepare(QStringLiteral("JF"), [this](const DrillDownKind &, const QString &number) {
        m_cards->loadPoints(number);
    });
    m_reportRun->drillDown().setPrepare(QStringLiteral("QS"), [this](const DrillDownKind &, const QString &number) {
        m_finance->otherVouchers().loadReadOnly(OtherVoucherKind::Income, number);
    });
    m_reportRun->drillDown().setPrepare(QStringLiteral("QZ"), [this](const DrillDownKind &, const QString &number) {
        m_finance->otherVouchers().loadReadOnly(OtherVoucherKind::Expense, number);
    });
    // Applies whatever m_screen holds at this moment, that is, the values the loadScreenSettings
    // callback last stored.
    applyScreenSettings();
}

void BackOffice::applyScreenSettings()
{
    // Collects the widgets of both the main window and its login screen, so one call styles both.
    BackOfficeScreen screen;
    screen.programName = m_main->programNameLabel();
    screen.credit = m_main->creditLabel();
    screen.version = m_main->versionLabel();
    screen.mainPicture = m_main->picture();
    screen.loginProgramName = m_main->login()->programNameLabel();
    screen.loginPicture = m_main->login()->picture();
    applyBackOfficeScreen(m_screen, screen);
}

void BackOffice::loadSettings()
{
    // The ini file is loaded first because Settings::load takes it along with the database
    // connection.
    m_ini.load();
    m_settings.load(m_main->data()->ADOConn(), m_ini);
}
