#pragma once

#include "pos/core/TillSession.h"
#include "pos/core/TillStartupInfo.h"
#include "common/settings/Settings.h"

#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class TFM_Data;
class TFM_EditPass;
class TFM_Login;

// The cashier's menu screen: borderless and maximised, two pages of big buttons, each opening
// one function window after a test of the cashier's right, and the till's start-up sequence.
class TFM_Main : public QMainWindow
{
    Q_OBJECT
public:
    struct Environment
    {
        QString programDir;
        // Shows the login modally; true when a cashier logged in.
        std::function<bool(TFM_Login &)> runLogin;
    };

    // What a function window of the till needs to be opened by an action.
    struct ActionSpec
    {
        QString name;     // A_ShouKuan ...
        QString caption;  // 1.前台收款 ...
        QString right;    // the till's right tested first
    };
    static const QList<ActionSpec> &actions();

    static inline const QString RefusedMessage = QStringLiteral("您无此模块操作权限！");
    static inline const QString NotYetMessage = QStringLiteral("此功能尚未开放！");

    explicit TFM_Main(Environment environment, QWidget *parent = nullptr);
    ~TFM_Main() override;

    // The start-up sequence. False when the program must end: the workstation has no warehouse,
    // or the login was closed without logging in. A failed connection leaves the window up.
    bool startUp();
    // The steps of the sequence that ran, in order.
    QStringList stepsRun() const { return m_steps; }

    QString programDir() const { return m_env.programDir; }
    TillSession &session() { return m_session; }
    Settings &settings() { return m_settings; }
    TFM_Data *data() const { return m_data.get(); }
    TFM_Login *login() const { return m_login; }
    TFM_EditPass *editPass() const { return m_editPass; }
    // The captions the start-up loader read (credit lines of the checkouts).
    const TillStartupInfo &startupInfo() const { return m_startupInfo; }

    // Tests the right, then opens the action's window; false when refused. A name that is no
    // action of the till is a fault of the caller (std::logic_error), never a silent refusal.
    bool runAction(const QString &name);
    // The windows that later parts of the till supply; an action without one says it is not open yet.
    void setActionWindow(const QString &name, std::function<void()> open) { m_windows.insert(name, std::move(open)); }
    bool hasActionWindow(const QString &name) const { return m_windows.contains(name); }

    // The small picture at the top left (Image2): its double click opens the chain-server
    // settings, asking for their access code first, which the window's registration supplies.
    void setPictureWindow(std::function<void()> open) { m_pictureWindow = std::move(open); }
    bool hasPictureWindow() const { return bool(m_pictureWindow); }
    void Image2DblClick();

    void ShowPrompt(const QString &text);
    void showPage(int page);
    int currentPage() const;

    // Seams of the later steps of the start-up sequence.
    std::function<void()> layoutPaymentDialog = [] {};
    std::function<void()> openScalePort = [] {};
    std::function<void()> closeScalePort = [] {};

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildScreen();
    QPushButton *addButton(QWidget *page, const QString &objectName, const QString &caption);
    void loadScreenSettings();
    bool findWorkstation();
    void loadStartupInfo();
    void step(const char *name) { m_steps << QString::fromLatin1(name); }

    Environment m_env;
    TillSession m_session;
    TillStartupInfo m_startupInfo;
    Settings m_settings;
    std::unique_ptr<TFM_Data> m_data;
    TFM_Login *m_login = nullptr;
    TFM_EditPass *m_editPass = nullptr;
    QStringList m_steps;
    QHash<QString, std::function<void()>> m_windows;
    std::function<void()> m_pictureWindow;
    QHash<QString, QLabel *> m_labels;
    QHash<QString, QPushButton *> m_buttons;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QLabel *m_picture = nullptr;
    QStackedWidget *m_book = nullptr;
    QTimer *m_clock = nullptr;

public:
    QLabel *label(const QString &objectName) const { return m_labels.value(objectName); }
    QPushButton *button(const QString &objectName) const { return m_buttons.value(objectName); }
};
