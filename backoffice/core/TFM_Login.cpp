/*
 * The start-up login dialog. Leaving the number box looks the operator up and puts the name into a
 * hidden combo. Logging in requires that name, then checks the number and password together
 * through OperatorLogin. On success it copies the operator's name, number, module rights and
 * warehouse rights into the shared session, sets loginOK, logs, emits loggedIn and accepts. An
 * event filter on both boxes turns Enter into moving on or logging in and drops typed spaces in
 * the password. Both database steps run through guarded.
 */
#include "TFM_Login.h"

#include "OperatorLogin.h"
#include "TFM_Data.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFM_Login::TFM_Login(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_number(new QLineEdit(this))
    , m_name(new QComboBox(this))
    , m_password(new QLineEdit(this))
    , m_login(new QPushButton(QStringLiteral("登陆"), this))
    , m_quit(new QPushButton(QStringLiteral("退出"), this))
    , m_programName(new QLabel(this))
    , m_credit(new QLabel(this))
    , m_picture(new QLabel(this))
{
    setObjectName(QStringLiteral("FM_Login"));
    setWindowTitle(QStringLiteral("用户登陆"));
    // The size is fixed because the background picture is sized to width() and height() once,
    // below, and would not follow a resize.
    setFixedSize(420, 300);
    m_number->setObjectName(QStringLiteral("Edit2"));
    m_name->setObjectName(QStringLiteral("Edit1"));
    m_name->setEnabled(false);
    // The combo only carries the looked-up name for tryLogIn's check; the user never sees or edits
    // it.
    m_name->setVisible(false);
    m_password->setObjectName(QStringLiteral("MaskEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    m_login->setObjectName(QStringLiteral("BitBtn2"));
    m_quit->setObjectName(QStringLiteral("BitBtn3"));
    m_login->setAutoDefault(false);
    m_quit->setAutoDefault(false);
    m_programName->setObjectName(QStringLiteral("Label2"));
    m_credit->setObjectName(QStringLiteral("Label4"));
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setScaledContents(true);
    m_picture->setGeometry(0, 0, width(), height());
    // lower() puts the picture beneath the other children so the labels and boxes draw over it.
    m_picture->lower();

    QFont title = m_programName->font();
    title.setPointSize(16);
    title.setBold(true);
    m_programName->setFont(title);
    auto *hint = new QLabel(QStringLiteral("新安装的系统请以编号 00（管理员）登陆，密码为安装时设定的密码。"), this);
    hint->setObjectName(QStringLiteral("LabelHint"));
    hint->setWordWrap(true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户编号："), m_number);
    form->addRow(QStringLiteral("用户密码："), m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_login);
    buttons->addWidget(m_quit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_programName, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->addSpacing(18);

    m_number->installEventFilter(this);
    m_password->installEventFilter(this);
    connect(m_number, &QLineEdit::editingFinished, this, &TFM_Login::numberEntered);
    connect(m_login, &QPushButton::clicked, this, &TFM_Login::logIn);
    connect(m_quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_Login::setCreditLine(const QString &text)
{
    m_credit->setText(text);
    // adjustSize first, so the move uses the text's own size. For example, a 150×16 label in the
    // 420×300 window lands at (260, 280).
    m_credit->adjustSize();
    m_credit->move(width() - m_credit->width() - 10, height() - m_credit->height() - 4);
}

void TFM_Login::showEvent(QShowEvent *event)
{
    // Cleared on every show, so a password never survives a reopening.
    m_password->clear();
    QDialog::showEvent(event);
}

bool TFM_Login::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Accepts both the main Return key and the keypad Enter key.
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_number && enter) {
        // Moving focus away makes the number box emit editingFinished, which runs the look-up.
        // Returning true consumes the key itself.
        m_password->setFocus();
        return true;
    }
    if (watched == m_password) {
        // Only a key press whose text is a single space is dropped here.
        if (key->text() == QLatin1String(" "))
            return true; // blanks are not part of a password
        if (enter) {
            // Enter in the password box takes the same path as the 登陆 button.
            logIn();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_Login::numberEntered()
{
    guarded([this] { lookUpNumber(); });
}

void TFM_Login::logIn()
{
    guarded([this] { tryLogIn(); });
}

void TFM_Login::lookUpNumber()
{
    const QString number = m_number->text().trimmed();
    // An empty number returns before the combo is cleared, so a name found earlier stays.
    if (number.isEmpty())
        return;
    const auto name = OperatorLogin::operatorName(m_data.ADOConn(), number);
    // Cleared before the check, so an unknown number leaves the combo empty and tryLogIn refuses
    // until a known number is looked up.
    m_name->clear();
    if (!name) {
        Prompt::instance().inform(QStringLiteral("没有此用户编号"));
        m_number->setFocus();
        return;
    }
    m_name->addItem(*name);
    m_password->setFocus();
}

void TFM_Login::tryLogIn()
{
    // An empty name means no number has been looked up successfully since the last clear.
    if (m_name->currentText().trimmed().isEmpty()) {
        Prompt::instance().inform(QStringLiteral("请输入用户名！"));
        m_number->setFocus();
        return;
    }
    // Authentication uses only the number and password; the displayed name plays no part.
    const auto found = OperatorLogin::authenticate(m_data.ADOConn(), m_number->text(), m_password->text());
    if (!found) {
        Prompt::instance().inform(QStringLiteral("您输入的用户名或密码不正确！"));
        m_password->setFocus();
        return;
    }
    Session &session = m_data.session();
    session.CurOperName = found->name;
    session.CurOperNo = found->number;
    session.CurModRights = found->moduleRights;
    session.CurDepotRights = found->depotRights;
    // Set before accept, because TFM_Main's start-up checks loginOK() as well as the exec result.
    m_loginOK = true;
    m_data.WriteLog(QStringLiteral("登陆..."));
    emit loggedIn();
    accept();
}
