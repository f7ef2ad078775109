/*
 * Lets the logged-in cashier change their own password. At each showing the disabled cashier box
 * is refilled from the session's CurOperName and the three password boxes are cleared. change
 * checks the entries in a fixed order and passes them, with the database given through
 * setDatabase, to CashierShift::changePassword; the dialog closes only on success.
 */
#include "TFM_EditPass.h"

#include "pos/core/CashierShift.h"
#include "pos/core/TillSession.h"
#include "common/db/DbError.h"
#include "common/db/StoreConnection.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TFM_EditPass::TFM_EditPass(TillSession &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setObjectName(QStringLiteral("FM_EditPass"));
    setWindowTitle(QStringLiteral("密码修改"));
    auto *form = new QFormLayout(this);
    m_cashier = new QComboBox(this);
    m_cashier->setObjectName(QStringLiteral("Edit1"));
    // Disabled so only the session's cashier can be chosen; showEvent fills it.
    m_cashier->setEnabled(false);
    const auto passwordBox = [this](const char *name) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEchoMode(QLineEdit::Password);
        return box;
    };
    m_old = passwordBox("MaskEdit1");
    m_new = passwordBox("MaskEdit2");
    m_confirm = passwordBox("MaskEdit3");
    form->addRow(QStringLiteral("收款员："), m_cashier);
    form->addRow(QStringLiteral("旧密码："), m_old);
    form->addRow(QStringLiteral("新密码："), m_new);
    form->addRow(QStringLiteral("确  认："), m_confirm);
    auto *buttons = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton *button : {ok, cancel, close}) {
        // With no button auto-default, pressing Enter in a password box presses none of them.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { change(); }); });
    // Cancel and Close both just reject; nothing is written.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_EditPass::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Refilling at each showing picks up the session's current cashier and drops passwords typed
    // at an earlier showing.
    m_cashier->clear();
    m_cashier->addItem(m_session.CurOperName);
    for (QLineEdit *box : {m_old, m_new, m_confirm})
        box->clear();
    m_old->setFocus();
}

void TFM_EditPass::change()
{
    const QString name = m_cashier->currentText().trimmed();
    Prompt &prompt = Prompt::instance();
    if (name.isEmpty()) {
        prompt.inform(QStringLiteral("请输入用户名！"));
        return;
    }
    if (m_old->text().isEmpty()) {
        prompt.inform(QStringLiteral("请输入旧密码！"));
        return;
    }
    if (m_new->text().isEmpty()) {
        prompt.inform(QStringLiteral("请输入新密码！"));
        return;
    }
    // Checked after the empty tests, so a new password "abc" with an empty confirm box reports a
    // mismatch rather than a missing entry.
    if (m_new->text() != m_confirm->text()) {
        prompt.inform(QStringLiteral("新密码和确认密码不匹配！"));
        return;
    }
    CashierShift::PasswordChange result;
    try {
        // m_db must have been set through setDatabase; on a database error the store-failure
        // message is reported and the dialog stays open.
        result = CashierShift::changePassword(m_db, name, m_old->text(), m_new->text());
    } catch (const DbError &) {
        ErrorGuard::reportCurrentExceptionAs(StoreConnection::PasswordStoreFailedMessage);
        return;
    }
    // Only a wrong old password is refused; every other result counts as changed.
    if (result == CashierShift::PasswordChange::WrongOldPassword) {
        prompt.warn(QStringLiteral("用户名或密码错误！请重新输入！"));
        return;
    }
    prompt.inform(QStringLiteral("密码修改成功！"));
    accept();
}
