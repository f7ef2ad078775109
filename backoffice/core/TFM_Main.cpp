/*
 * The back office's main window. A fixed-size panel is centred in the window, with a column of
 * section buttons and a stacked book of section pages. Menus and page buttons are built from
 * MainLayout's tables over actions registered by name. startUp connects to the store, creates the
 * data module and login, lets createWindows register actions, builds menus, loads start-up info
 * and settings, and runs the login. It then loads report lists, applies rights, arranges page
 * buttons and starts the reminder. Clicks go through runAction, which tests module rights and runs
 * the action under guarded.
 */
#include "TFM_Main.h"

#include "StartupInfo.h"
#include "TFM_Data.h"
#include "TFM_Login.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QAction>
#include <QLoggingCategory>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// Logs actions asked for by name that nothing registered.
Q_LOGGING_CATEGORY(shellLog, "vantory.shell")

constexpr int PanelWidth = 800;
constexpr int PanelHeight = 560;
// Section buttons are 30 pixels high and spaced 35 apart, leaving a 5-pixel gap.
constexpr int SectionStep = 35;

// Where a section page's first eight visible buttons go, row by row.
const QPoint ButtonPlaces[] = {{32, 40}, {152, 40}, {271, 40}, {390, 40}, {32, 144}, {152, 144}, {271, 144}, {390, 144}};

void startIfPresent(const QString &path, const QStringList &arguments)
{
    // A missing program is skipped silently. A present one is started detached and not waited for.
    if (QFileInfo::exists(path))
        QProcess::startDetached(path, arguments);
}

QLabel *label(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TFM_Main::TFM_Main(Environment environment, QWidget *parent)
    : QMainWindow(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("FM_Main"));
    // Each hook is filled only when empty, so one given in the environment is kept.
    if (!m_env.startProgram)
        m_env.startProgram = startIfPresent;
    if (!m_env.openFile)
        m_env.openFile = [](const QString &path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); };
    if (!m_env.runLogin)
        m_env.runLogin = [](TFM_Login &login) { return login.exec() == QDialog::Accepted; };
    buildScreen();
    buildSections();
    m_reminder = new QTimer(this);
    m_reminder->setObjectName(QStringLiteral("Timer_BJ"));
    m_reminder->setInterval(1000);
    connect(m_reminder, &QTimer::timeout, this, [this] {
        // Stopping on the first timeout makes the timer fire once, one second after startSession
        // starts it.
        m_reminder->stop();
        // A reminder whose window this program does not hold is skipped, not announced at start-up.
        const auto remind = [this](const QString &setting, const QString &on, const QString &action) {
            // Nothing runs without a settingText hook, and the setting must equal the given text
            // exactly, for example CG_KuCunTiXing equal to 开启.
            if (settingText && settingText(setting) == on && hasAction(action))
                runAction(action);
        };
        remind(QStringLiteral("CG_KuCunTiXing"), QStringLiteral("开启"), QStringLiteral("BS_BaoJing"));
        remind(QStringLiteral("HYK_SRTX"), QStringLiteral("启用"), QStringLiteral("A_ICShengRiTX"));
    });
    // Started at construction, before any database connection, with the argument -s.
    m_env.startProgram(QDir(m_env.programDir).filePath(QStringLiteral("Sql2k.exe")), {QStringLiteral("-s")});
}

TFM_Main::~TFM_Main() = default;

void TFM_Main::buildScreen()
{
    resize(1024, 700);
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(m_panel1);
    m_panel24 = new QWidget(m_panel1);
    m_panel24->setObjectName(QStringLiteral("Panel24"));
    m_panel24->setFixedSize(PanelWidth, PanelHeight);

    m_picture = label("Image6", m_panel24);
    m_picture->setGeometry(0, 0, PanelWidth, PanelHeight);
    m_picture->setScaledContents(true);
    m_picture->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                            "stop:0 #dbe8f5, stop:1 #f7fafd); border-radius: 6px;"));
    m_programName = label("Label5", m_panel24);
    QFont title = m_programName->font();
    title.setPointSize(20);
    title.setBold(true);
    m_programName->setFont(title);
    m_programName->move(150, 24);
    m_company = label("Label1", m_panel24);
    m_company->move(PanelWidth - 200, 70);
    m_credit = label("Label3", m_panel24);
    m_credit->move(20, PanelHeight - 26);
    m_version = label("Label4", m_panel24);
    m_version->move(380, PanelHeight - 26);

    m_book = new QStackedWidget(m_panel24);
    m_book->setObjectName(QStringLiteral("Book"));
    // The book sits right of the 110-pixel-wide section buttons, which start at x 20.
    m_book->setGeometry(150, 96, 630, 430);
}

void TFM_Main::buildSections()
{
    for (const MainLayout::Section &section : MainLayout::sections()) {
        auto *button = new QPushButton(section.caption, m_panel24);
        button->setObjectName(section.button);
        // Stacked by the count of buttons made so far, from whatever m_leftMenuTop holds now.
        // PLLeftMenu places them again from the 140 that startUp sets.
        button->setGeometry(20, m_leftMenuTop + SectionStep * int(m_sectionButtons.size()), 110, 30);
        m_sectionButtons << button;
        if (section.page.isEmpty()) {
            // A section without a page is the exit button. Closing still passes through
            // closeEvent's confirmation.
            connect(button, &QPushButton::clicked, this, &QWidget::close);
            continue;
        }
        auto *page = new QWidget(m_book);
        page->setObjectName(section.page);
        auto *panel = new QWidget(page);
        panel->setObjectName(section.panel);
        panel->setGeometry(0, 0, 630, 430);
        // Kept by panel name so buildMenus, startSession and ArrangeButtons can find the panel
        // later.
        m_panels.insert(section.panel, panel);
        m_book->addWidget(page);
        if (!section.reportList.isEmpty()) {
            auto *list = new QListWidget(panel);
            list->setObjectName(section.reportList);
            list->setViewMode(QListView::ListMode);
            list->setGeometry(32, 250, 560, 160);
            list->setProperty("reportSource", section.reportSource);
            connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
                // The item's user data is the GUID that LoadReportList stored, or "0" when the row
                // had none.
                openReport(item->data(Qt::UserRole).toString(), item->text());
            });
        }
        const QString name = section.button;
        connect(button, &QPushButton::clicked, this, [this, name] { showSection(name); });
    }
}

void TFM_Main::registerAction(const ActionSpec &spec)
{
    auto *action = new QAction(spec.caption, this);
    action->setObjectName(spec.name);
    // A repeated name replaces the QAction in the map but appends a second spec, and runAction
    // uses the first matching spec.
    m_actions.insert(spec.name, action);
    m_specs << spec;
    connect(action, &QAction::triggered, this, [this, name = spec.name] { runAction(name); });
}

QStringList TFM_Main::rightsTested() const
{
    QStringList rights;
    for (const ActionSpec &spec : std::as_const(m_specs)) {
        const QString right = spec.right.isEmpty() ? spec.caption : spec.right;
        // Plain entries are left out and each right is listed once; a spec without its own right
        // is tested by its caption.
        if (spec.testsRight && !isPlainEntry(spec.name) && !rights.contains(right))
            rights << right;
    }
    return rights;
}

bool TFM_Main::runAction(const QString &name)
{
    for (const ActionSpec &spec : std::as_const(m_specs)) {
        if (spec.name != name)
            continue;
        const QString right = spec.right.isEmpty() ? spec.caption : spec.right;
        // Specs without testsRight always run. The others need the operator's module rights to
        // allow the right.
        if (spec.testsRight && !ModuleRights::allows(m_session.CurModRights, right)) {
            Prompt::instance().inform(ModuleRights::RefusedMessage);
            return false;
        }
        // A spec without a run function counts as done; otherwise the result is what guarded
        // reports.
        return !spec.run || guarded(spec.run);
    }
    // A name no subsystem registered is a wiring fault: logged, and said to the user rather than
    // a click that does nothing.
    qCWarning(shellLog, "no window is registered for the action %s", qUtf8Printable(name));
    Prompt::instance().inform(Prompt::notProvidedMessage(name));
    return false;
}

void TFM_Main::buildMenus()
{
    // Built only once. startSession calls this after createWindows so the registered actions
    // exist.
    if (m_menusBuilt)
        return;
    m_menusBuilt = true;
    for (const MainLayout::Menu &menu : MainLayout::menus()) {
        QMenu *built = buildMenu(menu);
        if (built)
            m_menus.insert(menu.title, built);
    }
    // Section pages: one button per registered action, in the page's order.
    for (const MainLayout::Section &section : MainLayout::sections()) {
        QWidget *panel = m_panels.value(section.panel);
        if (!panel)
            continue;
        for (const QString &entry : section.buttons) {
            QAction *action = m_actions.value(entry);
            // Entries without a registered action are skipped, except the operator password, which
            // gets a button that goes through runPlainEntry.
            if (!action && entry != MainLayout::OperatorPassword)
                continue;
            auto *button = new QToolButton(panel);
            button->setObjectName(QStringLiteral("Btn_") + (action ? entry : QStringLiteral("EditPass")));
            // An action's button caption comes from MainLayout; the password button shows the
            // entry text itself.
            button->setText(action ? MainLayout::pageButtonCaption(entry, action->text()) : entry);
            button->setFixedSize(100, 90);
            button->setProperty("pageButton", true);
            // The window is already on screen when the buttons are made after the login, and a
            // child made then stays hidden until it is shown; the rights hide it again if need be.
            button->show();
            if (action) {
                m_pageButtons[entry] << button;
                connect(button, &QToolButton::clicked, this, [this, entry] { runAction(entry); });
            } else {
                connect(button, &QToolButton::clicked, this, [this] { runPlainEntry(MainLayout::OperatorPassword); });
            }
        }
    }
}

QMenu *TFM_Main::buildMenu(const MainLayout::Menu &menu)
{
    if (menu.title == MainLayout::Navigation) {
        QAction *toggle = menuBar()->addAction(menu.title);
        toggle->setObjectName(QStringLiteral("N_Navigation"));
        // The navigation entry is a bare menu-bar action that shows or hides the whole panel; no
        // menu is recorded for it.
        connect(toggle, &QAction::triggered, this, [this] { m_panel24->setVisible(!m_panel24->isVisible()); });
        return nullptr;
    }
    auto *built = new QMenu(menu.title, this);
    bool separatorPending = false;
    for (const QString &entry : menu.entries) {
        if (entry == MainLayout::Separator) {
            // A separator stays pending only when something precedes it. Leading separators are
            // dropped and consecutive ones collapse to one.
            separatorPending = !built->actions().isEmpty();
            continue;
        }
        const int before = int(built->actions().size());
        if (separatorPending)
            built->addSeparator();
        addMenuEntry(built, entry);
        // With 3 actions and a pending separator, the separator makes 4. If the entry added
        // nothing, 4 equals before+1, so the separator is removed. A present entry makes 5 and
        // clears the pending flag.
        if (built->actions().size() == before + 1 && separatorPending)
            built->removeAction(built->actions().constLast()); // the entry was absent
        else
            separatorPending = false;
    }
    // A menu left empty is deleted and never recorded in m_menus.
    if (built->actions().isEmpty()) {
        delete built;
        return nullptr;
    }
    menuBar()->addMenu(built);
    return built;
}

void TFM_Main::addMenuEntry(QMenu *menu, const QString &entry)
{
    const QStringList submenuActions = MainLayout::submenu(entry);
    // Submenu names expand recursively; a submenu that ends up empty is deleted rather than added.
    if (!submenuActions.isEmpty()) {
        auto *sub = new QMenu(entry, menu);
        for (const QString &name : submenuActions)
            addMenuEntry(sub, name);
        if (sub->actions().isEmpty()) {
            delete sub;
            return;
        }
        QAction *item = menu->addMenu(sub);
        item->setObjectName(QStringLiteral("N_") + entry);
        m_menuEntries << item;
        return;
    }
    QAction *action = m_actions.value(entry);
    const bool plain = !action;
    // Without a registered action, only these five plain entries are accepted.
    if (plain && entry != MainLayout::OpenAccounts && entry != MainLayout::OperatorPassword && entry != MainLayout::Quit
        && entry != MainLayout::Manual && entry != MainLayout::About)
        return;
    // Plain OpenAccounts and About entries appear only when an action of that name is registered,
    // since choosing them runs that action.
    if (plain && entry == MainLayout::OpenAccounts && !hasAction(QStringLiteral("OpenAccounts")))
        return;
    if (plain && entry == MainLayout::About && !hasAction(QStringLiteral("About")))
        return;
    // Menu entries are items of their own: the rights hide an action's page button, while its
    // menu entry stays and refuses when chosen.
    QAction *item = menu->addAction(plain ? entry : action->text());
    item->setObjectName(QStringLiteral("N_") + entry);
    m_menuEntries << item;
    if (plain)
        connect(item, &QAction::triggered, this, [this, entry] { runPlainEntry(entry); });
    else
        connect(item, &QAction::triggered, this, [this, entry] { runAction(entry); });
}

void TFM_Main::runPlainEntry(const QString &entry)
{
    // EditPass, OpenAccounts and About go through runAction, so their right test and the
    // not-provided message apply. Any other entry does nothing.
    if (entry == MainLayout::Quit) {
        close();
    } else if (entry == MainLayout::Manual) {
        guarded([this] { openManual(); });
    } else if (entry == MainLayout::OperatorPassword) {
        runAction(QStringLiteral("EditPass"));
    } else if (entry == MainLayout::OpenAccounts) {
        runAction(QStringLiteral("OpenAccounts"));
    } else if (entry == MainLayout::About) {
        runAction(QStringLiteral("About"));
    }
}

void TFM_Main::openManual()
{
    // The manual is looked up in the program directory. A missing file only informs, while a file
    // that fails to open warns.
    const QString manual = QDir(m_env.programDir).filePath(ManualFile);
    if (!QFileInfo::exists(manual))
        Prompt::instance().inform(ManualMissing);
    else if (!m_env.openFile(manual))
        Prompt::instance().warn(ManualNotOpened);
}

void TFM_Main::enableByAccounts(bool opened)
{
    for (const MainLayout::Section &section : MainLayout::sections()) {
        if (auto *button = findChild<QPushButton *>(section.button))
            button->setEnabled(!section.needsOpenAccounts || opened);
    }
    for (auto it = m_menus.cbegin(); it != m_menus.cend(); ++it) {
        if (MainLayout::menusNeedingOpenAccounts().contains(it.key()))
            it.value()->menuAction()->setEnabled(opened);
    }
    for (QAction *entry : std::as_const(m_menuEntries)) {
        const QString text = entry->text();
        // Matched by the item's visible text: listed entries are enabled only while the accounts
        // are closed.
        if (MainLayout::entriesBeforeOpening().contains(text))
            entry->setEnabled(!opened);
    }
}

void TFM_Main::ApplyActionRights()
{
    for (const ActionSpec &spec : std::as_const(m_specs)) {
        if (isPlainEntry(spec.name))
            continue;
        // Hides the registered action and its page buttons; menu entries are separate items and
        // stay, refusing when chosen.
        const bool allowed = ModuleRights::allows(m_session.CurModRights, spec.caption);
        m_actions.value(spec.name)->setVisible(allowed);
        for (QToolButton *button : pageButtons(spec.name))
            button->setVisible(allowed);
    }
}

bool TFM_Main::isPlainEntry(const QString &name)
{
    // These three are reached through plain menu entries and are skipped when rights are listed or
    // applied.
    return name == QLatin1String("EditPass") || name == QLatin1String("OpenAccounts") || name == QLatin1String("About");
}

// Disabled section buttons are hidden and enabled ones packed upward. For example, from a top of
// 140 with the first and third enabled, they go to 140 and 175.
void TFM_Main::PLLeftMenu()
{
    int top = m_leftMenuTop;
    for (QPushButton *button : std::as_const(m_sectionButtons)) {
        if (button->isEnabled()) {
            button->move(button->x(), top);
            button->setVisible(true);
            top += SectionStep;
        } else {
            button->setVisible(false);
        }
    }
    // Every enabled menu entry shows again, also one whose action the rights hid: choosing it
    // is refused by the right test.
    for (QMenu *menu : std::as_const(m_menus))
        menu->menuAction()->setVisible(menu->menuAction()->isEnabled());
    for (QAction *entry : std::as_const(m_menuEntries))
        entry->setVisible(entry->isEnabled());
}

void TFM_Main::ArrangeButtons(QWidget *panel)
{
    int placed = 0;
    for (QObject *child : panel->children()) {
        auto *button = qobject_cast<QToolButton *>(child);
        // Only visible page buttons are placed, in child order. Buttons past the eighth keep their
        // position.
        if (!button || !button->property("pageButton").toBool() || button->isHidden())
            continue;
        if (placed < int(std::size(ButtonPlaces)))
            button->move(ButtonPlaces[placed]);
        ++placed;
    }
}

void TFM_Main::LoadReportList(QListWidget *list, const QString &section)
{
    list->clear();
    QSqlQuery query = Sql::exec(m_data->ADOConn(),
                                QStringLiteral("select Field_BName, GUID from OutReport where LaiYuan=? order by id"),
                                {section});
    while (query.next()) {
        const QString guid = query.value(1).toString().trimmed();
        auto *item = new QListWidgetItem(query.value(0).toString().trimmed(), list);
        // Names and GUIDs are trimmed, and a blank GUID is stored as "0". Rows come in id order.
        item->setData(Qt::UserRole, guid.isEmpty() ? QStringLiteral("0") : guid);
    }
}

void TFM_Main::openReport(const QString &guid, const QString &title)
{
    // The right is derived from the report title. The GUID goes into the session before ShowReport
    // runs, and that action reads it from there.
    if (!ModuleRights::allows(m_session.CurModRights, ModuleRights::reportRight(title))) {
        Prompt::instance().inform(ModuleRights::RefusedMessage);
        return;
    }
    m_session.CurrentReportGuid = guid;
    runAction(QStringLiteral("ShowReport"));
}

void TFM_Main::showSection(const QString &buttonName)
{
    for (QPushButton *button : std::as_const(m_sectionButtons)) {
        QPalette palette = button->palette();
        // The current section's button text turns red and every other one black.
        palette.setColor(QPalette::ButtonText, button->objectName() == buttonName ? Qt::red : Qt::black);
        button->setPalette(palette);
    }
    for (const MainLayout::Section &section : MainLayout::sections()) {
        if (section.button == buttonName && !section.page.isEmpty()) {
            if (QWidget *page = m_book->findChild<QWidget *>(section.page))
                m_book->setCurrentWidget(page);
        }
    }
}

void TFM_Main::centrePanel()
{
    // Centred and clamped at 0. For example, a 1024×660 Panel1 puts the panel at (112, 50), while
    // a width under 800 puts it at x 0.
    m_panel24->move(qMax(0, (m_panel1->width() - PanelWidth) / 2), qMax(0, (m_panel1->height() - PanelHeight) / 2));
}

void TFM_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    centrePanel();
}

void TFM_Main::closeEvent(QCloseEvent *event)
{
    // The question is asked only after a successful login and not through endProgram. Before
    // login, or after a failed start-up, the window closes without asking.
    if (m_loginOK && !m_closingWithoutQuestion
        && !Prompt::instance().confirm(QStringLiteral("确认退出本系统吗？"), QStringLiteral("提示"))) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFM_Main::endProgram()
{
    // Set before close() so closeEvent skips the question.
    m_closingWithoutQuestion = true;
    close();
}

bool TFM_Main::startUp()
{
    // PLLeftMenu packs the section buttons down from this top.
    m_leftMenuTop = 140;
    if (loadScreenSettings)
        loadScreenSettings();
    const auto connection = StoreConnection::connectDatabase(m_env.connectionName, m_env.programDir);
    // Messages are shown even when the connection succeeded.
    for (const QString &message : connection.messages)
        Prompt::instance().inform(message);
    if (!connection.ok) {
        // finishStartUp runs on every path, so the program name, locale formats and first section
        // are set even when start-up fails.
        finishStartUp();
        return false;
    }
    m_session.OutDbConStr = connection.outDbConStr;
    bool loggedIn = false;
    // A database that fails now (no schema, a lost server) is told in the system's words and
    // ends the program, as a failed connection does.
    if (!guarded([&] { loggedIn = startSession(); }) || !loggedIn) {
        finishStartUp();
        return false;
    }
    finishStartUp();
    emit startedUp();
    return true;
}

bool TFM_Main::startSession()
{
    // The connection opened by connectDatabase is taken by name without asking Qt to open it.
    m_data = std::make_unique<TFM_Data>(QSqlDatabase::database(m_env.connectionName, false), m_session);
    // Set before LoadStartupInfo, which reads the product row with this key.
    m_data->setCipherKey(SystemIni(m_env.programDir).cipherKey());
    m_login = new TFM_Login(*m_data, this);
    // createWindows registers the actions that buildMenus then turns into menus and page buttons.
    if (createWindows)
        createWindows();
    buildMenus();

    const StartupInfo info = m_data->LoadStartupInfo();
    if (loadSettings)
        loadSettings();
    // The workstation number and company name come from the settings hook, read after the start-up
    // info.
    if (settingText) {
        m_session.CurPosID = settingText(QStringLiteral("Edit8"));
        m_session.CompanyName = settingText(QStringLiteral("XS_GongSiName"));
    }
    m_company->setText(m_session.CompanyName);
    m_company->adjustSize();
    m_credit->setText(info.mainCreditLine);
    m_credit->adjustSize();
    // The version label sits 20 pixels right of the credit line's end.
    m_version->move(m_credit->x() + m_credit->width() + 20, m_version->y());
    m_login->setCreditLine(info.loginCreditLine);
    m_aboutText = info.aboutText;
    setWindowTitle(info.caption(QString()));
    // Applied before the login is shown, so the window's enabling already matches the accounts'
    // state.
    enableByAccounts(info.accountsOpened);

    m_login->programNameLabel()->setText(m_session.SoftName);
    if (!m_env.runLogin(*m_login) || !m_login->loginOK())
        return false;
    m_loginOK = true;
    setWindowTitle(m_session.SoftName + QStringLiteral("----【当前用户：") + m_session.CurOperName + QStringLiteral("】"));

    for (const MainLayout::Section &section : MainLayout::sections()) {
        // "-" stands in for sections without a list, because findChild with an empty name would
        // match any list widget.
        if (auto *list = findChild<QListWidget *>(section.reportList.isEmpty() ? QStringLiteral("-") : section.reportList))
            LoadReportList(list, section.reportSource);
    }
    // Rights are applied before afterLogin and before arranging, so ArrangeButtons skips the
    // hidden page buttons.
    ApplyActionRights();
    if (afterLogin)
        afterLogin();
    for (const MainLayout::Section &section : MainLayout::sections()) {
        if (QWidget *panel = m_panels.value(section.panel))
            ArrangeButtons(panel);
    }
    // Started only after a successful login, with the argument -s.
    m_env.startProgram(QDir(m_env.programDir).filePath(QStringLiteral("UpdateSQL.exe")), {QStringLiteral("-s")});
    m_reminder->start();
    PLLeftMenu();
    // The company label is right-aligned 20 pixels inside the panel, using the size it took from
    // adjustSize above.
    m_company->move(PanelWidth - m_company->width() - 20, m_company->y());
    return true;
}

void TFM_Main::finishStartUp()
{
    m_programName->setText(m_session.SoftName);
    m_programName->adjustSize();
    ProgramLocale::SetLocaleFormats();
    // Highlights the first section button, then shows the book's first page regardless of section.
    showSection(QStringLiteral("SpeedButton1"));
    m_book->setCurrentIndex(0);
}
