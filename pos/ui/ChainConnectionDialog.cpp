/*
 * Builds a form of five edits and two buttons, and turns what was typed into the chain server's
 * connection text. The OK button runs confirm, which checks that the required parts are there,
 * refuses the separators, parses the options, and only then stores the text and accepts. compose
 * shows the dialog modally and hands back that text, or nothing when it was cancelled.
 */
#include "ChainConnectionDialog.h"

#include "common/db/ConnectionParts.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

ChainConnectionDialog::ChainConnectionDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FM_ChainConnection"));
    setWindowTitle(QStringLiteral("连锁服务器连接"));
    auto *form = new QFormLayout(this);
    m_server = addEdit("EditServer");
    m_server->setPlaceholderText(QStringLiteral("主机名，或 主机:端口"));
    m_user = addEdit("EditUser");
    m_password = addEdit("EditPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QStringLiteral("留空则由 ~/.pgpass 提供"));
    m_database = addEdit("EditDatabase");
    m_options = addEdit("EditOptions");
    m_options->setPlaceholderText(QStringLiteral("可不填，例如：sslmode=require"));
    form->addRow(QStringLiteral("服务器："), m_server);
    form->addRow(QStringLiteral("用户名："), m_user);
    form->addRow(QStringLiteral("密码："), m_password);
    form->addRow(QStringLiteral("数据库："), m_database);
    form->addRow(QStringLiteral("连接选项："), m_options);
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = namedButton(QStringLiteral("BtnOK"), QStringLiteral("确  定"), this);
    QPushButton *cancel = namedButton(QStringLiteral("BtnCancel"), QStringLiteral("取  消"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { confirm(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *ChainConnectionDialog::addEdit(const char *name)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void ChainConnectionDialog::confirm()
{
    // The password is the one part taken untrimmed, so spaces in it are kept. The options are left
    // out here and added only after they parse.
    ConnectionParts parts{m_server->text().trimmed(), m_user->text().trimmed(), m_password->text(),
                          m_database->text().trimmed()};
    if (parts.server.isEmpty() || parts.user.isEmpty() || parts.database.isEmpty()) {
        Prompt::instance().inform(MissingMessage);
        return;
    }
    // The four parts are joined only so that one test finds a ';' in any of them; a password "a;b"
    // is refused just as a server "a;b" is. The '?' test holds for the database name alone.
    const QString joined = parts.server + parts.user + parts.password + parts.database;
    if (joined.contains(u';') || parts.database.contains(u'?')) {
        Prompt::instance().inform(SeparatorMessage);
        return;
    }
    const auto options = ConnectionParts::parseOptions(m_options->text());
    if (!options) {
        Prompt::instance().inform(OptionsMessage);
        return;
    }
    parts.options = *options;
    // m_text is set only on this path, so connectionText stays empty unless the parts passed every
    // check above.
    m_text = parts.toChainText();
    accept();
}

std::optional<QString> ChainConnectionDialog::compose(QWidget *parent)
{
    ChainConnectionDialog dialog(parent);
    // Any result but Accepted, including closing the window, gives nothing.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.connectionText();
}
