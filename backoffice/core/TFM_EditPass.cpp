/*
 * A dialog that changes the logged-in operator's password. Each time it is shown, the disabled
 * name box is filled from the session and the three password boxes are emptied. change() checks
 * the entries in order and stops at the first failure. It then asks OperatorLogin to replace the
 * password for the session's operator number, logs the change and accepts. 取消 empties every box
 * including the name, after which change() refuses until the dialog is shown again; 关闭 rejects.
 */
#include "TFM_EditPass.h"

#include "OperatorLogin.h"
#include "TFM_Data.h"
#include "common/db/DbError.h"
#include "common/db/StoreConnection.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    // Password echo mode hides the typed characters; the object name lets the box be found by
    // name.
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Not auto-default, so a focused button does not become the dialog's default and Enter in a
    // box presses none of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFM_EditPass::TFM_EditPass(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_name(new QLineEdit(this))
    , m_old(passwordBox("MaskEdit1", this))
    , m_new(passwordBox("MaskEdit2", this))
    , m_confirm(passwordBox("MaskEdit3", this))
{
    setObjectName(QStringLiteral("FM_EditPass"));
    setWindowTitle(QStringLiteral("操作员密码修改"));
    m_name->setObjectName(QStringLiteral("Edit1"));
    // Display only: showEvent fills it from the session's operator name.
    m_name->setEnabled(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用 户 名："), m_name);
    form->addRow(QStringLiteral("旧 密 码："), m_old);
    form->addRow(QStringLiteral("新 密 码："), m_new);
    form->addRow(QStringLiteral("确认密码："), m_confirm);
    auto *ok = button(QStringLiteral("确定"), "BitBtn1", this);
    auto *cancel = button(QStringLiteral("取消"), "BitBtn2", this);
    auto *close = button(QStringLiteral("关闭"), "BitBtn3", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFM_EditPass::change);
    connect(cancel, &QPushButton::clicked, this, &TFM_EditPass::clear);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_EditPass::showEvent(QShowEvent *event)
{
    // Refilled on every show, so a reopened dialog shows the current operator and never an earlier
    // entry.
    m_name->setText(m_data.session().CurOperName);
    for (QLineEdit *box : {m_old, m_new, m_confirm})
        box->clear();
    QDialog::showEvent(event);
}

// Returns true when it refused, after showing the message and focusing the empty box, so callers
// can chain checks with || and stop at the first empty one.
bool TFM_EditPass::refuseEmpty(QLineEdit *box, const QString &message)
{
    if (!box->text().isEmpty())
        return false;
    Prompt::instance().inform(message);
    box->setFocus();
    return true;
}

void TFM_EditPass::change()
{
    if (m_name->text().isEmpty()) {
        Prompt::instance().inform(QStringLiteral("请输入用户名！"));
        return;
    }
    // The confirmation box needs no empty check of its own: with a non-empty new password, an
    // empty confirmation fails the match test below.
    if (refuseEmpty(m_old, QStringLiteral("请输入旧密码！")) || refuseEmpty(m_new, QStringLiteral("请输入新密码！")))
        return;
    if (m_confirm->text() != m_new->text()) {
        Prompt::instance().inform(QStringLiteral("新密码和确认密码不匹配！"));
        m_confirm->setFocus();
        return;
    }
    OperatorLogin::PasswordChange result;
    try {
        // Uses the session's operator number, not the displayed name. Only DbError is caught: it
        // is reported with the store-failure message and the dialog stays open.
        result = OperatorLogin::changePassword(m_data.ADOConn(), m_data.session().CurOperNo, m_old->text(),
                                               m_new->text());
    } catch (const DbError &) {
        ErrorGuard::reportCurrentExceptionAs(StoreConnection::PasswordStoreFailedMessage);
        return;
    }
    // A wrong old password comes back as a result, not an exception. Every other result is taken
    // as success.
    if (result == OperatorLogin::PasswordChange::WrongOldPassword) {
        Prompt::instance().inform(QStringLiteral("用户名或密码错误！请重新输入！"));
        return;
    }
    // The log names the operator only: a password never goes into it.
    m_data.WriteLog(QStringLiteral("登陆密码修改，用户名为:") + m_name->text());
    Prompt::instance().inform(QStringLiteral("密码修改成功！"));
    // Closes with Accepted only after the log line has been written.
    accept();
}

void TFM_EditPass::clear()
{
    for (QLineEdit *box : {m_name, m_old, m_new, m_confirm})
        box->clear();
}
