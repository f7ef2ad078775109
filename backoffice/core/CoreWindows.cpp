/*
 * Creates the shell's settings, print-settings, maintenance, password, about and user-rights
 * dialogs, each parented to the main window and sharing its data connection. It then registers one
 * main-window action per dialog, whose callback prepares the dialog and runs it with exec.
 * openSettings and openPrintSettings do their own preparation and then go through runAction, so
 * they reach each dialog by the same path as its action. Three actions open the one maintenance
 * dialog, each on its own page and with its own title.
 */
#include "CoreWindows.h"

#include "InitialisePage.h"
#include "BackupPages.h"
#include "TFM_ChuShiHua.h"
#include "TFM_Data.h"
#include "TFM_EditPass.h"
#include "TFM_Main.h"
#include "TFM_SysSet.h"
#include "TFM_UserSet.h"
#include "common/ui/TFM_About.h"
#include "common/ui/TFM_PrintSet.h"

#include <QTabWidget>

CoreWindows::CoreWindows(ShellContext shell)
    : m_shell(shell)
{
    TFM_Main *main = &m_shell.main;
    QSqlDatabase db = main->data()->ADOConn();
    m_sysSet = new TFM_SysSet(db, m_shell.settings, m_shell.ini, main);
    m_printSet = new TFM_PrintSet(db, main);
    m_chuShiHua = new TFM_ChuShiHua(db, main);
    m_editPass = new TFM_EditPass(*main->data(), main);
    m_about = new TFM_About(main);
    QObject::connect(m_chuShiHua, &TFM_ChuShiHua::programMustEnd, main, &TFM_Main::endProgram);
    // The system-settings window's receipt print setting opens print settings for the "POS销售单"
    // kind with the receipt group shown.
    m_sysSet->setReceiptPrintSettings([this] { openPrintSettings(QStringLiteral("POS销售单"), true); });
    // These steps come after the dialogs above are created, because they use those dialogs and
    // main's data connection.
    registerActions();
    registerUserSet();
    registerInitialisation();
    registerBackupPages();
}

void CoreWindows::openSettings(int tab)
{
    // The tab is chosen before the action runs. The action's callback only sets the title and
    // calls exec, so the window opens on that tab.
    m_sysSet->Shel()->setCurrentIndex(tab);
    m_shell.main.runAction(QStringLiteral("A_SysSet"));
}

void CoreWindows::openPrintSettings(const QString &printModName, bool withReceiptGroup)
{
    // The kind is passed through the session, where the A_PrintSet callback reads it back; it
    // stays there after this call.
    m_shell.main.session().PrintModName = printModName;
    m_receiptGroup = withReceiptGroup;
    m_shell.main.runAction(QStringLiteral("A_PrintSet"));
    // The flag is lowered again after the run, so a later A_PrintSet run started without this
    // method gets no receipt group.
    m_receiptGroup = false;
}

void CoreWindows::registerActions()
{
    TFM_Main &main = m_shell.main;
    main.registerAction({QStringLiteral("A_SysSet"), QStringLiteral("系统设置"), {}, true, [this] {
                             m_sysSet->setWindowTitle(QStringLiteral("系统设置"));
                             m_sysSet->exec();
                         }});
    main.registerAction({QStringLiteral("A_PrintSet"), QStringLiteral("打印参数设置"), {}, true, [this] {
                             m_printSet->openFor(m_shell.main.session().PrintModName, m_receiptGroup);
                             m_printSet->exec();
                         }});
    main.registerAction({QStringLiteral("EditPass"), QStringLiteral("操作员密码"), {}, false, [this] { m_editPass->exec(); }});
    main.registerAction({QStringLiteral("OpenAccounts"), QStringLiteral("启用帐套..."), {}, false, [this] {
                             m_chuShiHua->showOpenAccounts();
                             m_chuShiHua->exec();
                         }});
    main.registerAction({QStringLiteral("About"), QStringLiteral("关    于"), {}, false, [this] {
                             const Session &s = m_shell.main.session();
                             m_about->setInfo(s.SoftName, s.SoftVersion, m_shell.main.aboutText());
                             m_about->exec();
                         }});
}

void CoreWindows::registerUserSet()
{
    m_userSet = new TFM_UserSet(m_shell.main.data()->ADOConn(), &m_shell.main);
    m_shell.main.registerAction({QStringLiteral("A_UserSet"), QStringLiteral("权限设置"), {}, true, [this] { m_userSet->exec(); }});
}

// One dialog serves every maintenance page. Title and page are set before each exec, so each
// action shows its own.
void CoreWindows::openMaintenancePage(const QString &title, TFM_ChuShiHua::Page page)
{
    m_chuShiHua->setWindowTitle(title);
    m_chuShiHua->setPage(page);
    m_chuShiHua->exec();
}

void CoreWindows::registerInitialisation()
{
    // The start page's backup before initialising goes into this folder's DataBak.
    m_chuShiHua->initialisePage()->setProgramDir(m_shell.programDir);
    m_shell.main.registerAction({QStringLiteral("Sys_ChuShiHua"), QStringLiteral("账务数据初始化"), {}, true, [this] {
                                     openMaintenancePage(QStringLiteral("账务数据初始化"), TFM_ChuShiHua::InitialisePage);
                                 }});
}

void CoreWindows::registerBackupPages()
{
    m_chuShiHua->backupPages()->setProgramDir(m_shell.programDir);
    m_shell.main.registerAction({QStringLiteral("Sys_DataBeiFen"), QStringLiteral("数据备份"), {}, true, [this] {
                                     openMaintenancePage(QStringLiteral("系统维护-【数据备份】"), TFM_ChuShiHua::BackupPage);
                                 }});
    m_shell.main.registerAction({QStringLiteral("Sys_DataHuiFu"), QStringLiteral("数据恢复"), {}, true, [this] {
                                     openMaintenancePage(QStringLiteral("系统维护-【数据恢复】"), TFM_ChuShiHua::RestorePage);
                                 }});
}
