/*
 * Runs the cashier login dialog. On every showing prepare() looks up the workstation's open shift.
 * If one is found, the number box is fixed to that shift's cashier and disabled, and the button
 * reads 登陆; otherwise the number box stays open and the button reads 新建班次. Leaving the number box
 * looks up the cashier's name, Enter moves from number to password and from password to the login
 * button, and logIn() sends the boxes to CashierShift::logIn, copying the cashier and the shift
 * into the TillSession on success. Every lookup uses m_db, set by setDatabase, and the keypad
 * sends key events to the focused box.
 */
#include "TFM_Login.h"

#include "pos/core/CashierShift.h"
#include "pos/core/TillSession.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

const QString NewShiftCaption = QStringLiteral("新建班次");
const QString LoginCaption = QStringLiteral("登    陆");

} // namespace

TFM_Login::TFM_Login(TillSession &session, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
    , m_session(session)
{
    setObjectName(QStringLiteral("FM_Login"));
    setWindowTitle(QStringLiteral("用户登陆"));
    auto *layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_programName = new QLabel(this);
    m_programName->setObjectName(QStringLiteral("Label5"));
    m_caption = new QLabel(QStringLiteral("前台销售"), this);
    m_caption->setObjectName(QStringLiteral("Label4"));
    m_credit = new QLabel(this);
    m_credit->setObjectName(QStringLiteral("Label2"));

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("Edit2"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Edit1"));
    // Hidden and disabled, the name box only carries the looked-up name into the login request.
    m_name->setVisible(false);
    m_name->setEnabled(false);
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("MaskEdit1"));
    m_password->setEchoMode(QLineEdit::Password);
    // Only these two boxes are filtered: the number box for its leaving and Enter, the password
    // box for Enter and spaces.
    m_number->installEventFilter(this);
    m_password->installEventFilter(this);

    m_login = new QPushButton(NewShiftCaption, this);
    m_login->setObjectName(QStringLiteral("BitBtn2"));
    m_login->setAutoDefault(false);
    auto *quit = new QPushButton(QStringLiteral("退    出"), this);
    quit->setObjectName(QStringLiteral("BitBtn3"));
    quit->setAutoDefault(false);
    // The login click runs logIn inside guarded. Quit rejects and leaves the session's LoginOK as
    // it was.
    connect(m_login, &QPushButton::clicked, this, [this] { guarded([this] { logIn(); }); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    // The keypad: digits 7 8 9 4 5 6 1 2 3 0, then Backspace and Enter, as pictures Image2..Image13.
    auto *pad = new QGridLayout;
    // Twelve keys, three to a row: key i goes to row i/3, column i%3, named Image(i+2). For
    // example "0" is index 9, so it sits at row 3, column 0 as Image11, and Enter is index 11, at
    // row 3, column 2 as Image13.
    const QList<std::pair<int, QString>> keys = {
        {Qt::Key_7, "7"}, {Qt::Key_8, "8"}, {Qt::Key_9, "9"}, {Qt::Key_4, "4"}, {Qt::Key_5, "5"}, {Qt::Key_6, "6"},
        {Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_3, "3"}, {Qt::Key_0, "0"}, {Qt::Key_Backspace, QStringLiteral("←")},
        {Qt::Key_Enter, QStringLiteral("确认")}};
    for (int i = 0; i < keys.size(); ++i) {
        auto *button = new QPushButton(keys[i].second, this);
        button->setObjectName(QStringLiteral("Image%1").arg(i + 2));
        // Pad buttons take no focus, so a press leaves the focus in the box it types into.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        const int key = keys[i].first;
        // Only digits carry text. Backspace and Enter are sent with empty text, so the line edit
        // treats them as editing keys rather than characters.
        const QString typed = key >= Qt::Key_0 && key <= Qt::Key_9 ? keys[i].second : QString();
        connect(button, &QPushButton::clicked, this, [this, key, typed] { pressKey(key, typed); });
        pad->addWidget(button, i / 3, i % 3);
    }

    layout->addWidget(m_picture);
    layout->addWidget(m_programName);
    layout->addWidget(m_caption);
    layout->addWidget(m_number);
    layout->addWidget(m_name);
    layout->addWidget(m_password);
    layout->addLayout(pad);
    layout->addWidget(m_login);
    layout->addWidget(quit);
    layout->addWidget(m_credit);
}

bool TFM_Login::loginOK() const
{
    return m_session.LoginOK;
}

void TFM_Login::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Runs after the base handler on every showing, inside guarded, so a login shown again reads
    // the open shift again.
    guarded([this] { prepare(); });
}

void TFM_Login::prepare()
{
    const auto open = CashierShift::openShift(m_db, m_session.CurPosID);
    // A disabled number box marks an open shift, and logIn reads that state back when it builds
    // the request.
    m_number->setEnabled(!open);
    m_login->setText(open ? LoginCaption : NewShiftCaption);
    if (open) {
        m_number->setText(open->cashierNo);
        // The open shift's id goes into the session now, and logIn passes it as openShiftId.
        m_session.CurBCID = open->shiftId;
        m_name->setText(CashierShift::cashierName(m_db, open->cashierNo).value_or(QString()));
    }
    m_password->clear();
    (open ? m_password : m_number)->setFocus();
}

void TFM_Login::numberEntered()
{
    // The box below takes the focus from the number box: that leaving is not a second entry.
    if (m_checkingNumber || m_number->text().trimmed().isEmpty())
        return;
    m_checkingNumber = true;
    const auto done = qScopeGuard([this] { m_checkingNumber = false; });
    const auto name = CashierShift::cashierName(m_db, m_number->text());
    // For an unknown number the name is cleared, the cashier is told, and the focus goes back to
    // the number box, so the password is not reached.
    if (!name) {
        m_name->clear();
        Prompt::instance().inform(CashierShift::UnknownNumberMessage);
        m_number->setFocus();
        return;
    }
    m_name->setText(*name);
    m_password->setFocus();
}

void TFM_Login::logIn()
{
    CashierShift::LoginRequest request;
    request.posId = m_session.CurPosID;
    request.period = m_session.CurQiJian;
    request.number = m_number->text();
    request.name = m_name->text();
    request.password = m_password->text();
    // An enabled number box means no open shift was found, so an empty id is sent. Otherwise the
    // request names the shift found by prepare.
    request.openShiftId = m_number->isEnabled() ? QString() : m_session.CurBCID;
    const CashierShift::LoginOutcome outcome = CashierShift::logIn(m_db, request);
    // On refusal, LoginOK is set false and the focus goes to whichever box the outcome names.
    if (outcome.refusal) {
        m_session.LoginOK = false;
        Prompt::instance().inform(*outcome.refusal);
        (outcome.focus == CashierShift::LoginOutcome::Focus::Password ? m_password : m_number)->setFocus();
        return;
    }
    m_session.LoginOK = true;
    m_session.CurOperName = outcome.cashier.name;
    m_session.CurOperNo = outcome.cashier.number;
    m_session.CurModRights = outcome.cashier.moduleRights;
    m_session.CurDepotRights = outcome.cashier.depotRights;
    // This replaces CurBCID with the outcome's shift, whether it is the new shift or the open one.
    m_session.CurBCID = outcome.shiftId;
    // Emitted before accept, so the main window's label and title change before exec returns.
    emit loggedIn(outcome.cashier.name);
    accept();
}

void TFM_Login::pressKey(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    // Keys go to the focused widget when it lies inside this dialog. Otherwise they go to the
    // number box while it is enabled, else to the password box.
    if (!target || !isAncestorOf(target))
        target = m_number->isEnabled() ? m_number : m_password;
    // Press and release are sent straight to the target, so the event filter sees the pad's Enter
    // and digits as it sees real keys. Enter from the pad in the password box therefore clicks
    // login.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeypadModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeypadModifier, text);
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

bool TFM_Login::eventFilter(QObject *watched, QEvent *event)
{
    // The FocusOut is acted on only while the number box is enabled. With an open shift the number
    // is fixed and is not looked up again.
    if (event->type() == QEvent::FocusOut && watched == m_number && m_number->isEnabled()) {
        guarded([this] { numberEntered(); });
    } else if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Moving the focus to the password box causes the number box's FocusOut, which does the
        // lookup. Returning true keeps the Enter from the line edit.
        if (watched == m_number && enter) {
            m_password->setFocus(); // leaving the number box finds the name
            return true;
        }
        // Spaces are dropped in the password box.
        if (watched == m_password && key->text() == QStringLiteral(" "))
            return true;
        if (watched == m_password && enter) {
            // Goes through the button's click, so the login runs inside guarded as a mouse click
            // does.
            m_login->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_Login::keyPressEvent(QKeyEvent *event)
{
    // Esc rejects the dialog from any box, the same as 退出.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}
