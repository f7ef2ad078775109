/*
 * Builds the two card panels of the card list and connects their buttons to the card rules. Each
 * panel is created hidden. open stores the card id, fills the labels, empties the boxes and shows
 * the panel with the password box focused. save hands the typed texts to CardStatus::change or
 * CardReplacement::replace and reacts to the Outcome: on success it clears, hides and signals, on
 * an outcome tied to a box it moves the focus there, and otherwise the rules have already said
 * why. Every save from a button runs through guarded.
 */
#include "CardStatusPanels.h"

#include "CardPageParts.h"
#include "CardReplacement.h"

#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The label is created without a parent; adding it to the panel's layout gives it one.
QLabel *valueLabel(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    return label;
}

QLineEdit *maskedEdit(const QString &name)
{
    QLineEdit *edit = CardPageParts::edit(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// "保  存" and "取  消" under the panel's boxes; 取  消 hides the panel.
void addButtons(QWidget *panel, QVBoxLayout *layout, const std::function<void()> &save)
{
    QPushButton *saveButton = namedButton(QStringLiteral("SaveButton"), QStringLiteral("保  存"));
    QPushButton *cancel = namedButton(QStringLiteral("CancelButton"), QStringLiteral("取  消"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(saveButton);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Both connections use the panel as their context, so they end with the panel; the save is
    // wrapped in guarded.
    QObject::connect(saveButton, &QPushButton::clicked, panel, [save] { guarded(save); });
    QObject::connect(cancel, &QPushButton::clicked, panel, &QWidget::hide);
}

void showFocused(QWidget *panel, QLineEdit *box)
{
    panel->show();
    // raise puts the panel above its sibling widgets, because it opens over the card list.
    panel->raise();
    box->setFocus();
}

} // namespace

CardStatusPanel::CardStatusPanel(QSqlDatabase db, std::function<void(const QString &)> writeLog, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_writeLog(std::move(writeLog))
    , m_title(valueLabel(QStringLiteral("TitleLabel")))
    , m_number(valueLabel(QStringLiteral("CardNoLabel")))
    , m_name(valueLabel(QStringLiteral("NameLabel")))
    , m_password(maskedEdit(QStringLiteral("PassEdit")))
{
    setObjectName(QStringLiteral("GS"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("会员卡号："), m_number);
    form->addRow(QStringLiteral("会员姓名："), m_name);
    form->addRow(QStringLiteral("会员密码："), m_password);
    layout->addLayout(form);
    addButtons(this, layout, [this] { save(); });
    // Pressing Return in the password box saves, just as the button does.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { guarded([this] { save(); }); });
    hide();
}

void CardStatusPanel::open(const QVariant &cardId, const QString &number, const QString &memberName,
                           CardStatus::Action action)
{
    m_cardId = cardId;
    // The title label carries the action, and save reads it back through actionOfTitle. For
    // Replace the title is empty, so a later save does nothing.
    m_title->setText(CardStatus::transitionOf(action).title);
    m_number->setText(number);
    m_name->setText(memberName);
    m_password->clear();
    showFocused(this, m_password);
}

void CardStatusPanel::save()
{
    // No action is stored in the panel; an unknown or empty title ends the save without a message.
    const std::optional<CardStatus::Action> action = CardStatus::actionOfTitle(m_title->text());
    if (!action)
        return;
    const QString typed = m_password->text();
    switch (CardStatus::change(m_db, m_cardId, *action, typed, m_writeLog)) {
    case CardStatus::Outcome::Changed:
        m_password->clear();
        hide();
        emit changed();
        break;
    case CardStatus::Outcome::WrongPassword:
        m_password->setFocus();
        break;
    // CardStatus::change has already said the reason for these outcomes, or there is nothing to
    // say (no card), so the panel stays as it is.
    case CardStatus::Outcome::NoCard:
    case CardStatus::Outcome::Refused:
    case CardStatus::Outcome::Failed:
        break;
    }
}

CardReplacementPanel::CardReplacementPanel(QSqlDatabase db, QWidget *parent)
    : QWidget(parent)
    , m_db(db)
    , m_number(valueLabel(QStringLiteral("OldCardNoLabel")))
    , m_name(valueLabel(QStringLiteral("NameLabel")))
    , m_password(maskedEdit(QStringLiteral("PassEdit")))
    , m_newNumber(CardPageParts::edit(QStringLiteral("NewCardNoEdit")))
    , m_newInnerCode(maskedEdit(QStringLiteral("NewCardNNoEdit")))
{
    setObjectName(QStringLiteral("HK"));
    auto *layout = new QVBoxLayout(this);
    auto *title = valueLabel(QStringLiteral("TitleLabel"));
    title->setText(QStringLiteral("会员卡换卡"));
    layout->addWidget(title);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("旧卡卡号："), m_number);
    form->addRow(QStringLiteral("会员姓名："), m_name);
    form->addRow(QStringLiteral("会员密码："), m_password);
    form->addRow(QStringLiteral("新卡卡号："), m_newNumber);
    form->addRow(QStringLiteral("新卡卡内码："), m_newInnerCode);
    layout->addLayout(form);
    // Unlike the status panel, pressing Return in a box does not save; only the button does.
    addButtons(this, layout, [this] { save(); });
    hide();
}

void CardReplacementPanel::open(const QVariant &cardId, const QString &number, const QString &memberName)
{
    m_cardId = cardId;
    m_number->setText(number);
    m_name->setText(memberName);
    m_password->clear();
    m_newNumber->clear();
    m_newInnerCode->clear();
    showFocused(this, m_password);
}

void CardReplacementPanel::save()
{
    // The raw box texts are passed on, and replace trims the new values itself.
    switch (CardReplacement::replace(m_db, m_cardId, m_password->text(), m_newNumber->text(),
                                     m_newInnerCode->text())) {
    case CardReplacement::Outcome::Replaced:
        // On success the password and the new inner code are emptied; the new number box keeps its
        // text until the next open.
        m_password->clear();
        m_newInnerCode->clear();
        hide();
        emit replaced();
        break;
    case CardReplacement::Outcome::WrongPassword:
        m_password->setFocus();
        break;
    case CardReplacement::Outcome::NumberEmpty:
    // NumberTaken also focuses the new number's box, whichever of the two values was taken.
    case CardReplacement::Outcome::NumberTaken:
        m_newNumber->setFocus();
        break;
    case CardReplacement::Outcome::InnerCodeEmpty:
        m_newInnerCode->setFocus();
        break;
    case CardReplacement::Outcome::NoCard:
    case CardReplacement::Outcome::Refused:
    case CardReplacement::Outcome::Failed:
        break;
    }
}
