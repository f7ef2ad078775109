/*
 * Implements the member-password prompt. The typed text is checked against the stored password
 * with CardPassword::matches, and only a match sets the result and accepts the dialog. A mismatch
 * tells the member, clears the box and keeps the dialog open for another try. confirm() builds the
 * prompt, runs it modally and then reads confirmed(), so cancelling or closing the window leaves
 * the result empty and returns false.
 */
#include "TFM_ICPass.h"

#include "CardPageParts.h"

#include "common/text/CardPassword.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFM_ICPass::TFM_ICPass(QString storedPassword, QWidget *parent)
    : QDialog(parent)
    , m_stored(std::move(storedPassword))
    , m_password(CardPageParts::edit(QStringLiteral("PassEdit")))
{
    setObjectName(QStringLiteral("FM_ICPass"));
    setWindowTitle(QStringLiteral("会员密码"));
    m_password->setEchoMode(QLineEdit::Password);
    QPushButton *ok = namedButton(QStringLiteral("OkButton"), QStringLiteral("确  定"));
    QPushButton *cancel = namedButton(QStringLiteral("CancelButton"), QStringLiteral("取  消"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请输入会员密码：")));
    layout->addWidget(m_password);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // The button and Enter in the box both run the same check.
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { tryPassword(); }); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { guarded([this] { tryPassword(); }); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
}

void TFM_ICPass::tryPassword()
{
    // On a wrong password the text is cleared and focus returns to the box, so the member can type
    // again at once.
    if (!CardPassword::matches(m_stored, m_password->text())) {
        Prompt::instance().inform(QStringLiteral("密码错误，请重新输入！"));
        m_password->clear();
        m_password->setFocus();
        return;
    }
    // confirmed() compares against this exact text, so the result must be set before accept()
    // closes the dialog.
    m_result = QStringLiteral("ok");
    accept();
}

bool TFM_ICPass::confirm(const QString &storedPassword, QWidget *parent)
{
    TFM_ICPass prompt(storedPassword, parent);
    prompt.exec();
    return prompt.confirmed();
}
