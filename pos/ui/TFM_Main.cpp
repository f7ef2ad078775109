/*
 * Builds the till's main screen and runs its start-up. The screen is a fixed 702×495 panel centred
 * in the window, holding labels, a two-page book of action buttons and a clock that ticks every
 * second. startUp() walks a fixed order (screen settings, database, settings and period,
 * workstation, start-up info, login, version, locale, then remote commands, the chain server and
 * the scale port), naming each step with step(). Buttons and digit keys go through runAction,
 * which looks the name up in actions(), checks the cashier's module rights and calls the window
 * registered in m_windows. The data module, the login and the password dialog share m_session.
 */
#include "TFM_Main.h"

#include "TFM_EditPass.h"
#include "TFM_Login.h"
#include "pos/core/FrontDeskRights.h"
#include "pos/core/RemoteCommands.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillSettings.h"
#include "pos/core/TillStartupInfo.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/StoreConnection.h"
#include "common/db/SystemIni.h"
#include "common/text/IniFile.h"
#include "common/text/ProgramLocale.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"
#include "common/ui/ScreenSettings.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <stdexcept>

namespace {

const QString CompanyPrefix = QStringLiteral("公司名称：");
const QString NetworkConnected = QStringLiteral("网络连通");

// A label placed after another on the same line keeps the row's style at its own left.
LabelStyle followingStyle(const LabelStyle &style, int left)
{
    // Copies the style and replaces only its left position. For example, a first label at x 20 and
    // 70 px wide with a gap of 5 gives a left of "95".
    LabelStyle moved = style;
    moved.left = QString::number(left);
    return moved;
}

// A picture that tells its double click.
class DoubleClickPicture : public QLabel
{
public:
    DoubleClickPicture(std::function<void()> doubleClicked, QWidget *parent)
        : QLabel(parent)
        , m_doubleClicked(std::move(doubleClicked))
    {
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        // The base handler runs before the callback.
        QLabel::mouseDoubleClickEvent(event);
        m_doubleClicked();
    }

private:
    std::function<void()> m_doubleClicked;
};

} // namespace

const QList<TFM_Main::ActionSpec> &TFM_Main::actions()
{
    using namespace FrontDeskRights;
    // Maps each action name to its caption and the FrontDeskRights right that runAction checks.
    // The list is built on the first call, and a name missing from it makes runAction throw.
    static const QList<ActionSpec> all = {
        {QStringLiteral("A_ShouKuan"), QStringLiteral("1.前台收款"), Checkout},
        {QStringLiteral("A_JiaoBan"), QStringLiteral("2.收款交班"), HandOver},
        {QStringLiteral("A_XSFind"), QStringLiteral("3.销售明细"), SalesList},
        {QStringLiteral("A_SFFind"), QStringLiteral("4.收款查询"), PaymentList},
        {QStringLiteral("A_XSHZ"), QStringLiteral("本班次销售汇总"), SalesSummary},
        {QStringLiteral("A_GuaDanJieGua"), QStringLiteral("挂单解挂"), SuspendedBills},
        {QStringLiteral("A_PrintXSD"), QStringLiteral("重打小票"), Reprint},
        {QStringLiteral("A_Goods"), QStringLiteral("5.商品档案"), Goods},
        {QStringLiteral("A_NowDepot"), QStringLiteral("当前库存表"), Stock},
        {QStringLiteral("A_HYFind"), QStringLiteral("会员查询"), Members},
        {QStringLiteral("A_PerMsg"), QStringLiteral("员工资料"), Staff},
        {QStringLiteral("A_JiCiFind"), QStringLiteral("计次余额查询"), CountBalances},
        {QStringLiteral("A_SysSet"), QStringLiteral("参数设置"), FrontDeskRights::Settings},
    };
    return all;
}

TFM_Main::TFM_Main(Environment environment, QWidget *parent)
    : QMainWindow(parent, Qt::FramelessWindowHint)
    , m_env(std::move(environment))
    , m_settings(TillSettings::definitions())
{
    setObjectName(QStringLiteral("FM_Main"));
    // Without a runLogin from the environment, the login runs modally and counts as passed when
    // accepted. startUp also checks LoginOK.
    if (!m_env.runLogin)
        m_env.runLogin = [](TFM_Login &login) { return login.exec() == QDialog::Accepted; };
    // Created before the screen and the dialogs, with m_session and m_settings passed by
    // reference, so everything reads one session.
    m_data = std::make_unique<TFM_Data>(TFM_Data::Environment{m_env.programDir}, m_session, m_settings);
    buildScreen();
    m_login = new TFM_Login(m_session, this);
    m_editPass = new TFM_EditPass(m_session, this);
    connect(m_login, &TFM_Login::loggedIn, this, [this](const QString &name) {
        m_labels[QStringLiteral("Label3")]->setText(QStringLiteral("收款员：") + name);
        setWindowTitle(TillStartupInfo::cashierCaption(m_session));
    });
}

TFM_Main::~TFM_Main()
{
    // The till's windows (login, password, settings) hold the store connection: they go before
    // the data module closes it, so no handle outlives the connection.
    const QList<QDialog *> windows = findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    // Only direct child dialogs are found. Qt drops each deleted dialog from this window's
    // children, so the base destructor does not delete it again.
    qDeleteAll(windows);
}

QPushButton *TFM_Main::addButton(QWidget *page, const QString &objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, page);
    button->setObjectName(objectName);
    button->setMinimumHeight(48);
    // Buttons never take focus, so digit keys always reach keyPressEvent.
    button->setFocusPolicy(Qt::NoFocus);
    m_buttons.insert(objectName, button);
    return button;
}

void TFM_Main::buildScreen()
{
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    setCentralWidget(m_panel1);
    m_panel2 = new QWidget(m_panel1);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    // Panel2 keeps this fixed size, the picture covers it whole, and resizeEvent centres it in the
    // window.
    m_panel2->resize(702, 495);
    m_picture = new QLabel(m_panel2);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setGeometry(0, 0, 702, 495);
    // A 16×16 picture in the top-left corner, over the main picture. Its double click calls
    // Image2DblClick.
    auto *corner = new DoubleClickPicture([this] { Image2DblClick(); }, m_panel2);
    corner->setObjectName(QStringLiteral("Image2"));
    corner->setGeometry(0, 0, 16, 16);

    // Each entry gives an object name, a starting caption and a position. Label1 and Label5 start
    // empty: start-up info fills the first and the clock the second.
    const QList<std::tuple<const char *, QString, QPoint>> labels = {
        {"Label10", QStringLiteral("-前台收款"), {20, 20}},     {"Label6", CompanyPrefix, {20, 60}},
        {"Label11", QStringLiteral("服务商："), {420, 470}},    {"Label1", QString(), {20, 470}},
        {"Label2", QStringLiteral("工作端："), {200, 470}},     {"Label3", QStringLiteral("收款员：管理员"), {300, 470}},
        {"Label4", QStringLiteral("日期时间："), {20, 440}},    {"Label5", QString(), {100, 440}},
        {"Label7", QStringLiteral("版本号："), {420, 440}},     {"Label9", QStringLiteral("网络状态："), {20, 90}},
        {"Label8", NetworkConnected, {100, 90}},
    };
    for (const auto &[name, caption, place] : labels) {
        auto *label = new QLabel(caption, m_panel2);
        label->setObjectName(QString::fromLatin1(name));
        label->move(place);
        label->adjustSize();
        m_labels.insert(label->objectName(), label);
    }

    m_book = new QStackedWidget(m_panel2);
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->setGeometry(150, 130, 400, 290);
    auto *index = new QWidget(m_book);
    index->setObjectName(QStringLiteral("Index"));
    auto *indexGrid = new QGridLayout(index);
    const QList<std::tuple<const char *, QString, QString, int, int>> indexButtons = {
        {"TeThemeButton1", QStringLiteral("1.前台收款"), QStringLiteral("A_ShouKuan"), 0, 0},
        {"TeThemeButton2", QStringLiteral("2.收款交班"), QStringLiteral("A_JiaoBan"), 0, 1},
        {"TeThemeButton3", QStringLiteral("3.销售明细"), QStringLiteral("A_XSFind"), 1, 0},
        {"TeThemeButton4", QStringLiteral("4.收款查询"), QStringLiteral("A_SFFind"), 1, 1},
        {"TeThemeButton7", QStringLiteral("5.商品档案"), QStringLiteral("A_Goods"), 2, 0},
        {"TeThemeButton5", QStringLiteral("6.修改密码"), QString(), 2, 1},
        {"TeThemeButton6", QStringLiteral("7.更多功能"), QString(), 3, 0},
        {"TeThemeButton8", QStringLiteral("8.退出系统"), QString(), 3, 1},
    };
    for (const auto &[name, caption, action, row, column] : indexButtons) {
        QPushButton *button = addButton(index, QString::fromLatin1(name), caption);
        indexGrid->addWidget(button, row, column);
        // Buttons with an action go through runAction. The three without one are wired below: 6
        // opens the password dialog, 7 shows page 1, and 8 closes the window.
        if (!action.isEmpty())
            connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
    }
    connect(m_buttons[QStringLiteral("TeThemeButton5")], &QPushButton::clicked, this, [this] {
        // The password dialog gets the connection again at each opening.
        m_editPass->setDatabase(m_data->ADOConn());
        m_editPass->exec();
    });
    connect(m_buttons[QStringLiteral("TeThemeButton6")], &QPushButton::clicked, this, [this] { showPage(1); });
    connect(m_buttons[QStringLiteral("TeThemeButton8")], &QPushButton::clicked, this, &QWidget::close);

    auto *more = new QWidget(m_book);
    more->setObjectName(QStringLiteral("More"));
    auto *moreGrid = new QGridLayout(more);
    const QList<std::pair<QString, QString>> moreButtons = {
        {QStringLiteral("A_HYFind"), QStringLiteral("会员查询")},       {QStringLiteral("A_JiCiFind"), QStringLiteral("计次余额查询")},
        {QStringLiteral("A_PerMsg"), QStringLiteral("员工资料")},       {QStringLiteral("A_GuaDanJieGua"), QStringLiteral("挂单解挂")},
        {QStringLiteral("A_NowDepot"), QStringLiteral("当前库存表")},   {QStringLiteral("A_SysSet"), QStringLiteral("参数设置")},
    };
    for (int i = 0; i < moreButtons.size(); ++i) {
        const QString action = moreButtons[i].first;
        QPushButton *button = addButton(more, QStringLiteral("Btn_") + action, moreButtons[i].second);
        // Every button on this page is flat except 参数设置.
        button->setFlat(action != QStringLiteral("A_SysSet"));
        moreGrid->addWidget(button, i / 2, i % 2);
        connect(button, &QPushButton::clicked, this, [this, action] { runAction(action); });
    }
    QPushButton *back = addButton(more, QStringLiteral("Btn_Back"), QStringLiteral("返回主界面"));
    moreGrid->addWidget(back, 3, 0, 1, 2);
    connect(back, &QPushButton::clicked, this, [this] { showPage(0); });
    // The order of addWidget gives the index page as 0 and the more page as 1, the numbers
    // showPage is called with.
    m_book->addWidget(index);
    m_book->addWidget(more);

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("Timer1"));
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        // The clock shows the local machine's time, not the server's.
        m_labels[QStringLiteral("Label5")]->setText(QDateTime::currentDateTime().toString(ProgramLocale::DateTimeFormat));
        m_labels[QStringLiteral("Label5")]->adjustSize();
    });
    m_clock->start();
}

void TFM_Main::showPage(int page)
{
    m_book->setCurrentIndex(page);
}

int TFM_Main::currentPage() const
{
    return m_book->currentIndex();
}

void TFM_Main::ShowPrompt(const QString &text)
{
    // Shows the till's prompt with its default title. runAction and startUp use it in contrast to
    // the warning box.
    Prompt::instance().inform(text, Prompt::DefaultTitle);
}

void TFM_Main::Image2DblClick()
{
    // With no picture window set, the double click only tells that the feature is not there.
    if (!m_pictureWindow) {
        ShowPrompt(NotYetMessage);
        return;
    }
    guarded(m_pictureWindow);
}

bool TFM_Main::runAction(const QString &name)
{
    // An unknown name is a programming error and throws instead of showing a message.
    const auto spec = std::find_if(actions().begin(), actions().end(), [&](const ActionSpec &a) { return a.name == name; });
    if (spec == actions().end())
        throw std::logic_error("the till has no action " + name.toStdString());
    // Rights are checked before the window is looked up, so a cashier without the right is refused
    // even for an action that has no window.
    if (!FrontDeskRights::allows(m_session.CurModRights, spec->right)) {
        // The reprint's refusal is a plain message box, every other one the till's prompt.
        if (name == QStringLiteral("A_PrintXSD"))
            Prompt::instance().warn(RefusedMessage);
        else
            ShowPrompt(RefusedMessage);
        return false;
    }
    // The result is false when no window is registered under the name, and otherwise whatever
    // guarded returns for the window's call.
    const auto window = m_windows.constFind(name);
    if (window == m_windows.constEnd()) {
        ShowPrompt(NotYetMessage);
        return false;
    }
    return guarded(*window);
}

bool TFM_Main::startUp()
{
    // Cleared so that m_steps holds only this run's steps.
    m_steps.clear();
    step("LoadScreenSettings");
    loadScreenSettings();

    step("ConnectDatabase");
    const TFM_Data::Connection connection = m_data->ConnectDatabase();
    if (!connection.ok) {
        // The window stays up without a login: every right refuses, the exit key still works.
        // A connection text that is no four parts is told in the till's prompt, the failure in a box.
        for (const QString &message : connection.messages) {
            if (message == StoreConnection::SettingsWrongMessage)
                ShowPrompt(message);
            else
                Prompt::instance().warn(message);
        }
        // Returning true leaves the window up: login never runs.
        return true;
    }
    // The login gets the connection only once it is known to work.
    m_login->setDatabase(m_data->ADOConn());

    // If anything here fails, startUp returns true with no login. The cashier name and number set
    // at the end stand until a successful login replaces them.
    bool ok = guarded([this] {
        step("ShowIndexPage");
        showPage(0);
        step("CallSysSet");
        SystemIni ini(m_env.programDir);
        ini.load();
        TillSettings::load(m_settings, m_data->ADOConn(), ini);
        step("Period");
        m_session.CurQiJian = SqlDates::period(QDate::currentDate());
        m_session.CurPosID = m_settings.text(SettingDefinitions::Workstation);
        m_session.CompanyName = m_settings.text(TillSettings::CompanyName);
        m_session.CurOperName = QStringLiteral("管理员");
        m_session.CurOperNo = QStringLiteral("00");
        m_session.IniPosID = ini.posId();
    });
    if (!ok)
        return true;
    step("Workstation");
    // No depot, or a failed query, closes the window and ends start-up with false.
    if (!findWorkstation())
        return false;
    // If start-up info fails, the window stays up without a login.
    if (!guarded([this] { loadStartupInfo(); }))
        return true;

    step("Login");
    // A rejected login, or one that ends with LoginOK false, closes the window.
    if (!m_env.runLogin(*m_login) || !m_session.LoginOK) {
        close();
        return false;
    }
    step("Version");
    IniFile update(QDir(m_env.programDir).filePath(QStringLiteral("CUpdate.ini")));
    update.load();
    m_labels[QStringLiteral("Label7")]->setText(QStringLiteral("版本号：") + update.value(QStringLiteral("VerMsg"), QStringLiteral("Ver")));
    m_labels[QStringLiteral("Label7")]->adjustSize();
    step("SetLocaleFormats");
    ProgramLocale::SetLocaleFormats();
    step("LayoutPaymentDialog");
    layoutPaymentDialog();
    step("RunRemoteCommand");
    // Remote commands and the chain server run inside guarded, so a failure in either does not
    // stop start-up.
    guarded([this] { RemoteCommands::run(m_data->ADOConn()); });
    step("ConnectChainServer");
    guarded([this] {
        QLabel *state = m_labels[QStringLiteral("Label8")];
        // The label's current text goes in along with the transfer mode, and the text that comes
        // back replaces it.
        state->setText(m_data->ConnectChainServer(m_settings.text(TillSettings::TransferMode), state->text()));
        state->adjustSize();
    });
    step("OpenScalePort");
    // Opened last, and closed again by closeEvent.
    openScalePort();
    return true;
}

bool TFM_Main::findWorkstation()
{
    QVariant depot;
    const bool read = guarded([&] {
        QSqlQuery row = Sql::exec(m_data->ADOConn(), QStringLiteral("select FName, FDepot from PosMsg where FName=? order by id"),
                                  {m_session.IniPosID});
        // When several rows share the workstation name, the one with the lowest id is used. An
        // empty depot value is kept as a string, so only a missing row leaves depot null.
        depot = row.next() ? QVariant(row.value(1).toString()) : QVariant();
    });
    // A null depot after a good read means there is no PosMsg row for this workstation, and the
    // cashier is told. A failed read closes the window without this message.
    if (read && depot.isNull()) {
        ShowPrompt(QStringLiteral("本机POS号为:") + m_session.IniPosID + QStringLiteral("， 没有对应仓库与之匹配！"));
        close();
        return false;
    }
    if (!read) {
        close();
        return false;
    }
    m_session.PosDepotNo = depot.toString();
    m_labels[QStringLiteral("Label2")]->setText(QStringLiteral("工作端：") + m_session.IniPosID);
    m_labels[QStringLiteral("Label6")]->setText(CompanyPrefix + m_session.CompanyName);
    m_labels[QStringLiteral("Label2")]->adjustSize();
    m_labels[QStringLiteral("Label6")]->adjustSize();
    return true;
}

void TFM_Main::loadStartupInfo()
{
    step("LoadStartupInfo");
    SystemIni ini(m_env.programDir);
    ini.load();
    // Start-up info is read with the ini's cipher key. The settings are then loaded again and
    // CurPosID read again, replacing what startUp set.
    m_startupInfo = TillStartupInfo::load(m_data->ADOConn(), ini.cipherKey(), m_session);
    const TillStartupInfo &info = m_startupInfo;
    TillSettings::load(m_settings, m_data->ADOConn(), ini);
    m_session.CurPosID = m_settings.text(SettingDefinitions::Workstation);
    setWindowTitle(TillStartupInfo::mainCaption(m_session));
    m_labels[QStringLiteral("Label10")]->setText(m_session.SoftName + QStringLiteral("-前台收款"));
    m_labels[QStringLiteral("Label1")]->setText(info.developer);
    m_labels[QStringLiteral("Label11")]->setText(info.provider);
    m_labels[QStringLiteral("Label6")]->setText(CompanyPrefix + m_session.CompanyName);
    // Every label is sized first, because Label11's new width decides where it goes.
    for (QLabel *label : m_labels)
        label->adjustSize();
    QLabel *provider = m_labels[QStringLiteral("Label11")];
    // Right-aligns Label11 20 px from the panel's edge. For example, a 702 px panel and a 120 px
    // label give x = 562.
    provider->move(m_panel2->width() - 20 - provider->width(), provider->y());
    m_login->programNameLabel()->setText(m_session.SoftName);
    m_login->creditLabel()->setText(info.developer + u' ');
}

void TFM_Main::loadScreenSettings()
{
    const ScreenSettings screen = ScreenSettings::load(m_env.programDir, ScreenSettings::TillLabels);
    // Without screen settings the default pictures, captions and positions stay.
    if (screen.isEmpty())
        return;
    if (const QImage main = screen.picture(QStringLiteral("前台主界面")); !main.isNull())
        m_picture->setPixmap(QPixmap::fromImage(main));
    if (const QImage login = screen.picture(QStringLiteral("前台登陆界面")); !login.isNull())
        m_login->picture()->setPixmap(QPixmap::fromImage(login));
    // Returns the style it found, so follow can place the next label. If the key is missing the
    // style is empty and follow leaves the next label where it is.
    const auto apply = [&](const QString &key, QLabel *label) {
        const auto style = screen.label(key);
        if (style)
            applyLabelStyle(label, *style);
        return style;
    };
    const auto follow = [](const std::optional<LabelStyle> &style, QLabel *first, QLabel *second, int gap) {
        if (!style)
            return;
        // The first label's style has already been applied, so its x and width are final. For
        // example, Label9 at x 20 and 70 px wide puts Label8 at 95.
        applyLabelStyle(second, followingStyle(*style, first->x() + first->width() + gap));
    };
    apply(QStringLiteral("程序名称"), m_labels[QStringLiteral("Label10")]);
    apply(QStringLiteral("服务商"), m_labels[QStringLiteral("Label11")]);
    apply(QStringLiteral("版本号"), m_labels[QStringLiteral("Label7")]);
    apply(QString(), m_labels[QStringLiteral("Label6")]);
    follow(apply(QStringLiteral("网络状态"), m_labels[QStringLiteral("Label9")]), m_labels[QStringLiteral("Label9")],
           m_labels[QStringLiteral("Label8")], 5);
    follow(apply(QStringLiteral("日期时间"), m_labels[QStringLiteral("Label4")]), m_labels[QStringLiteral("Label4")],
           m_labels[QStringLiteral("Label5")], 10);
    const auto developer = apply(QStringLiteral("程序开发"), m_labels[QStringLiteral("Label1")]);
    follow(developer, m_labels[QStringLiteral("Label1")], m_labels[QStringLiteral("Label2")], 20);
    // Has to come after the line above, because Label3 is placed from Label2's new position.
    follow(developer, m_labels[QStringLiteral("Label2")], m_labels[QStringLiteral("Label3")], 20);
    apply(QStringLiteral("登陆框程序名称"), m_login->programNameLabel());
    apply(QStringLiteral("登陆框前台登陆"), m_login->captionLabel());
}

void TFM_Main::keyPressEvent(QKeyEvent *event)
{
    // Digits 2 to 7 click the matching index buttons so they run the same handlers: 5 clicks 商品档案,
    // 6 clicks the password button and 7 clicks 更多功能.
    static const QHash<int, QString> buttons = {
        {Qt::Key_2, QStringLiteral("TeThemeButton2")}, {Qt::Key_3, QStringLiteral("TeThemeButton3")},
        {Qt::Key_4, QStringLiteral("TeThemeButton4")}, {Qt::Key_5, QStringLiteral("TeThemeButton7")},
        {Qt::Key_6, QStringLiteral("TeThemeButton5")}, {Qt::Key_7, QStringLiteral("TeThemeButton6")},
    };
    // The main row and the numeric pad give the same key codes.
    if (event->key() == Qt::Key_1) {
        runAction(QStringLiteral("A_ShouKuan"));
    } else if (event->key() == Qt::Key_8) {
        close();
    } else if (const auto button = buttons.constFind(event->key()); button != buttons.constEnd()) {
        m_buttons[*button]->click();
    } else {
        QMainWindow::keyPressEvent(event);
    }
}

void TFM_Main::closeEvent(QCloseEvent *event)
{
    // The scale port is closed on every close request, before the base handler.
    closeScalePort();
    QMainWindow::closeEvent(event);
}

void TFM_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Integer centring: a 1024×768 panel puts Panel2 at (161, 136). If Panel1 is smaller than
    // Panel2, the offset goes negative.
    m_panel2->move((m_panel1->width() - m_panel2->width()) / 2, (m_panel1->height() - m_panel2->height()) / 2);
}
