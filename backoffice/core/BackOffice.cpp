/*
 * Wires the back office together. The constructor hands TFM_Main callbacks that load the screen
 * settings, create the windows and load the settings, and TFM_Main calls them. createWindows
 * builds each dialog on the main window's database connection and links them through callbacks:
 * category picker, record editor, tree builder and receipt print settings. It then applies the
 * screen settings and registers the actions that open the windows. Some paths go through a named
 * action instead of calling a window directly: print settings and goods editing keep their
 * arguments in members, run the action, then reset those members.
 */
#include "BackOffice.h"

#include "BrowTree.h"
#include "TFM_BSet.h"
#include "TFM_BasicSet.h"
#include "TFM_BasicSet_Edit.h"
#include "TFM_ChuShiHua.h"
#include "TFM_Data.h"
#include "TFM_DataDictionary.h"
#include "TFM_EditPass.h"
#include "TFM_Login.h"
#include "TFM_SysSet.h"
#include "common/ui/TFM_About.h"
#include "common/ui/TFM_PrintSet.h"

#include <QCoreApplication>
#include <QLabel>

BackOffice::BackOffice(TFM_Main::Environment environment)
    : m_env(environment)
    , m_main(std::make_unique<TFM_Main>(environment))
    , m_ini(environment.programDir)
{
    // Reads the screen settings from the program folder. The left menu is moved only when the
    // settings hold a position, and the version label text is built from the running executable's
    // path.
    m_main->loadScreenSettings = [this] {
        m_screen = ScreenSettings::load(m_env.programDir);
        if (const auto top = m_screen.leftMenuTop())
            m_main->setLeftMenuTop(*top);
        m_main->versionLabel()->setText(versionLabelText(QCoreApplication::applicationFilePath()));
        m_main->versionLabel()->adjustSize();
    };
    m_main->createWindows = [this] { createWindows(); };
    m_main->loadSettings = [this] { loadSettings(); };
    // Settings load again after login, re-reading the ini file and the settings stored in the
    // database.
    m_main->afterLogin = [this] { loadSettings(); };
    m_main->settingText = [this](const QString &name) { return m_settings.text(name); };
}

BackOffice::~BackOffice() = default;

void BackOffice::createWindows()
{
    // Every window built here shares this one connection. Windows given m_settings hold the same
    // object that loadSettings refills.
    QSqlDatabase db = m_main->data()->ADOConn();
    TFM_Main *main = m_main.get();
    m_dictionary = new TFM_DataDictionary(db, main);
    m_sysSet = new TFM_SysSet(db, m_settings, m_ini, main);
    m_printSet = new TFM_PrintSet(db, main);
    m_chuShiHua = new TFM_ChuShiHua(db, main);
    m_editPass = new TFM_EditPass(*main->data(), main);
    m_about = new TFM_About(main);
    m_bset = new TFM_BSet(*main->data(), main);
    m_editor = new TFM_BasicSet_Edit(*main->data(), m_settings, m_env.programDir, main);
    m_browser = new TFM_BasicSet(*main->data(), m_settings, main);
    // The editor picks categories through the category window, passing on the caller's name.
    m_editor->setCategoryPicker([this](const QString &caller) { return m_bset->pickCategory(caller); });
    // The browser takes the editor's rules context, so the editor has to be built before this
    // line.
    m_browser->setRulesContext(m_editor->rulesContext());
    // Records opened from the browser pass through editRecord, which decides whether the
    // goods-editing action guards them.
    m_browser->setRecordEditor([this](DataSet &rows, int page, const QString &caption) { editRecord(rows, page, caption); });
    // The connection is captured by value, so the tree builder keeps its own handle to the
    // database.
    m_browser->setTreeBuilder([db](QTreeWidget &tree, const QString &table, const QString &rootType) {
        BrowTree(&tree, db, table, rootType);
    });
    // Initialisation can ask the program to end; the main window's endProgram does that.
    QObject::connect(m_chuShiHua, &TFM_ChuShiHua::programMustEnd, main, &TFM_Main::endProgram);
    m_sysSet->setReceiptPrintSettings([this] { openPrintSettings(QStringLiteral("POS销售单"), true); });
    applyScreenSettings();
    registerActions();
    registerMasterDataActions();
}

void BackOffice::applyScreenSettings()
{
    // Collects the labels and pictures of the main window and of its login window;
    // applyBackOfficeScreen then applies m_screen to them.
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
    // The ini file is read first because the database settings load takes it as input.
    m_ini.load();
    m_settings.load(m_main->data()->ADOConn(), m_ini);
}

void BackOffice::openPrintSettings(const QString &printModName, bool withReceiptGroup)
{
    // The action takes no arguments, so the document kind travels through the session and the
    // receipt flag through m_receiptGroup. The flag is reset after the action returns, so a later
    // run from the menu opens without the receipt group.
    m_main->session().PrintModName = printModName;
    m_receiptGroup = withReceiptGroup;
    m_main->runAction(QStringLiteral("A_PrintSet"));
    m_receiptGroup = false;
}

void BackOffice::registerActions()
{
    TFM_Main &main = *m_main;
    main.registerAction({QStringLiteral("BS_DataDictionary"), QStringLiteral("数据字典"), {}, true, [this] {
                             m_dictionary->setWindowTitle(QStringLiteral("数据字典"));
                             m_dictionary->exec();
                         }});
    main.registerAction({QStringLiteral("A_SysSet"), QStringLiteral("系统设置"), {}, true, [this] {
                             m_sysSet->setWindowTitle(QStringLiteral("系统设置"));
                             m_sysSet->exec();
                         }});
    main.registerAction({QStringLiteral("A_PrintSet"), QStringLiteral("打印参数设置"), {}, true, [this] {
                             // Reads the document kind and receipt flag that openPrintSettings
                             // set. From a plain menu run these are whatever the session holds,
                             // and false.
                             m_printSet->openFor(m_main->session().PrintModName, m_receiptGroup);
                             m_printSet->exec();
                         }});
    main.registerAction({QStringLiteral("EditPass"), QStringLiteral("操作员密码"), {}, false, [this] { m_editPass->exec(); }});
    main.registerAction({QStringLiteral("OpenAccounts"), QStringLiteral("启用帐套..."), {}, false, [this] {
                             // Switches the initialisation window to its open-accounts view before
                             // showing it.
                             m_chuShiHua->showOpenAccounts();
                             m_chuShiHua->exec();
                         }});
    main.registerAction({QStringLiteral("About"), QStringLiteral("关    于"), {}, false, [this] {
                             const Session &s = m_main->session();
                             // The about window is refilled on each showing from the current
                             // session and the main window's about text.
                             m_about->setInfo(s.SoftName, s.SoftVersion, m_main->aboutText());
                             m_about->exec();
                         }});
}

// Goods reach their editor through the action that tests the editing right; staff, clients and
// providers were allowed by the list's own action.
void BackOffice::editRecord(DataSet &rows, int page, const QString &caption)
{
    // Pages above 1 open the editor at once; pages 0 and 1 go through BS_GoodsEdit, so that
    // action's right check applies. For example, page 2 edits directly, while page 0 runs the
    // action.
    if (page > 1) {
        m_editor->editModally(rows, page, caption);
        return;
    }
    // The record waits in m_pendingEdit while the action runs and is cleared afterwards. A later
    // menu run of BS_GoodsEdit then finds no rows and does nothing.
    m_pendingEdit = {&rows, page, caption};
    m_main->runAction(QStringLiteral("BS_GoodsEdit"));
    m_pendingEdit = {};
}

void BackOffice::registerMasterDataActions()
{
    TFM_Main &main = *m_main;
    // Pairs an action id with its menu caption, a page index in the target window and that
    // window's title.
    struct Page
    {
        const char *name;
        QString caption;
        int page;
        QString windowCaption;
    };
    const Page codeLists[] = {
        {"BS_ClsMsg", QStringLiteral("分类设置"), 0, QStringLiteral("商品分类管理")},
        {"BS_PinPaiMsg", QStringLiteral("品牌设置"), 1, QStringLiteral("品牌设置")},
        {"BS_DepotMsg", QStringLiteral("仓库设置"), 2, QStringLiteral("仓库设置")},
        {"BS_PosMsg", QStringLiteral("工作端设置"), 5, QStringLiteral("工作端设置")},
        {"BS_BMMsg", QStringLiteral("部门资料"), 6, QStringLiteral("部门资料")},
    };
    // Each lambda copies its Page, so it outlives the local array.
    for (const Page &p : codeLists)
        main.registerAction({QString::fromLatin1(p.name), p.caption, {}, true,
                             [this, p] { m_bset->showPage(p.page, p.windowCaption); }});
    // These lists open as pages of the browser, not of the code-list window.
    const Page lists[] = {
        {"BS_GoodsMsg", QStringLiteral("商品目录"), 0, QStringLiteral("商品目录")},
        {"BS_PerMsg", QStringLiteral("员工资料"), 1, QStringLiteral("员工资料")},
        {"BS_ClientMsg", QStringLiteral("客户资料"), 2, QStringLiteral("客户资料")},
        {"BS_ProviderMsg", QStringLiteral("供应商资料"), 3, QStringLiteral("供应商资料")},
        {"BS_BaoJing", QStringLiteral("库存报警"), 4, QStringLiteral("库存报警")},
    };
    for (const Page &p : lists)
        main.registerAction({QString::fromLatin1(p.name), p.caption, {}, true,
                             [this, p] { m_browser->showPage(p.page, p.windowCaption); }});
    // BS_GoodsEdit edits only when editRecord has left a record pending; run from the menu alone,
    // it does nothing.
    main.registerAction({QStringLiteral("BS_GoodsEdit"), QStringLiteral("商品资料/添加/修改/删除"),
                         QStringLiteral("商品目录/添加/修改"), true, [this] {
                             if (m_pendingEdit.rows)
                                 m_editor->editModally(*m_pendingEdit.rows, m_pendingEdit.page, m_pendingEdit.caption);
                         }});
}
