#pragma once

#include "MainLayout.h"
#include "Session.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class TFM_Data;
class TFM_Login;

// An action of the main window: the caption is also the module right it tests, unless a
// different right is named or the action tests none.
struct ActionSpec
{
    QString name;
    QString caption;
    QString right;          // empty: the caption
    bool testsRight = true;
    std::function<void()> run;
};

// The back office's desktop: section buttons, section pages with the actions the operator's
// rights allow, the main menu, report lists, and the start-up sequence.
class TFM_Main : public QMainWindow
{
    Q_OBJECT
public:
    struct Environment
    {
        QString programDir;
        QString connectionName = QStringLiteral("store");
        // Shows the login modally; true when an operator logged in.
        std::function<bool(TFM_Login &)> runLogin;
        // Starts a helper program beside this one; failures are ignored.
        std::function<void(const QString &path, const QStringList &arguments)> startProgram;
        // Opens a file in the desktop's program for it; false when nothing opened it.
        std::function<bool(const QString &path)> openFile;
    };

    // The operator manual beside the program, opened by 帮助 → 操作手册.
    static inline const QString ManualFile = QStringLiteral("操作手册.doc");
    static inline const QString ManualMissing = QStringLiteral("操作手册未安装：程序目录中没有“操作手册.doc”。");
    static inline const QString ManualNotOpened = QStringLiteral("无法打开操作手册：没有能打开它的程序。");

    explicit TFM_Main(Environment environment, QWidget *parent = nullptr);
    ~TFM_Main() override;

    // Connects, loads the run-time values, logs in and shapes the window to the operator.
    // False when the program must end (no connection, or no login).
    bool startUp();

    Session &session() { return m_session; }
    TFM_Data *data() const { return m_data.get(); }
    bool loginOK() const { return m_loginOK; }

    // Called while the windows are created, before the menu and pages are laid out.
    void registerAction(const ActionSpec &spec);
    // The module rights the registered actions test, each once, in the order they were registered.
    QStringList rightsTested() const;
    bool hasAction(const QString &name) const { return m_actions.contains(name); }
    QAction *action(const QString &name) const { return m_actions.value(name); }
    // The module-right test, then the action; false when refused or absent.
    bool runAction(const QString &name);
    // The buttons of an action on the section pages, one per page that shows it, in page order.
    QList<QToolButton *> pageButtons(const QString &name) const { return m_pageButtons.value(name); }

    void ApplyActionRights();
    void PLLeftMenu();
    void ArrangeButtons(QWidget *panel);
    void LoadReportList(QListWidget *list, const QString &section);
    void showSection(const QString &buttonName);

    // Closes without the exit question, as the maintenance windows end the program.
    void endProgram();
    QString aboutText() const { return m_aboutText; }

    // Hooks of the start-up sequence, set by whoever assembles the program's windows.
    std::function<void()> loadScreenSettings;  // before the connection
    std::function<void()> createWindows;       // after it: create windows, register actions
    std::function<void()> loadSettings;        // read the settings into the settings object
    std::function<void()> afterLogin;          // the settings are read again after the login

signals:
    void startedUp();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildScreen();
    void buildSections();
    void buildMenus();
    QMenu *buildMenu(const MainLayout::Menu &menu);
    void addMenuEntry(QMenu *menu, const QString &entry);
    void runPlainEntry(const QString &entry);
    void openManual();
    void enableByAccounts(bool opened);
    void centrePanel();
    void openReport(const QString &guid, const QString &title);
    bool startSession();
    void finishStartUp();
    static bool isPlainEntry(const QString &name);

    Environment m_env;
    Session m_session;
    std::unique_ptr<TFM_Data> m_data;
    TFM_Login *m_login = nullptr;
    bool m_loginOK = false;
    int m_leftMenuTop = 140;

    QWidget *m_panel1 = nullptr;
    QWidget *m_panel24 = nullptr;
    QLabel *m_picture = nullptr;
    QLabel *m_programName = nullptr;
    QLabel *m_company = nullptr;
    QLabel *m_credit = nullptr;
    QLabel *m_version = nullptr;
    QStackedWidget *m_book = nullptr;
    QList<QPushButton *> m_sectionButtons;
    QHash<QString, QWidget *> m_panels;
    QHash<QString, QAction *> m_actions;
    QList<ActionSpec> m_specs;
    // An action may have a button on several pages (仓库设置 on 基本资料 and 销售管理).
    QHash<QString, QList<QToolButton *>> m_pageButtons;
    QList<QAction *> m_menuEntries;
    QHash<QString, QMenu *> m_menus;
    QTimer *m_reminder = nullptr;
    bool m_menusBuilt = false;
    bool m_closingWithoutQuestion = false;
    QString m_aboutText;

public:
    // The start-up reminder (stock alarm, birthdays) reads these settings when it fires.
    std::function<QString(const QString &setting)> settingText;
    QTimer *reminderTimer() const { return m_reminder; }
    QLabel *companyLabel() const { return m_company; }
    QLabel *programNameLabel() const { return m_programName; }
    QLabel *creditLabel() const { return m_credit; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *picture() const { return m_picture; }
    TFM_Login *login() const { return m_login; }
    void setLeftMenuTop(int top) { m_leftMenuTop = top; }
};
