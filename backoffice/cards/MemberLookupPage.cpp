/*
 * Shows a member card on one of two inner pages once the card's number is swiped or typed and,
 * when the card has a stored password, a matching password is typed. lookUp turns the typed text
 * into a card id and checks the password against the stored hash. It then opens the shared card
 * DataSet on that one row and remembers the id in m_shownId. showCard fills the fields of both
 * pages from that row. changePassword reopens the card by m_shownId and posts the two typed
 * passwords inside a transaction. The swipe filter runs only while the card box has focus and the
 * settings ask for swipe-only input.
 */
#include "MemberLookupPage.h"

#include "CardPageParts.h"
#include "CardValues.h"
#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/db/Lookups.h"
#include "common/db/Sql.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/db/WarehouseRights.h"
#include "common/posting/MemberCardLookup.h"
#include "common/settings/Settings.h"
#include "common/text/CardPassword.h"
#include "common/ui/CardSwipeFilter.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using CardPageParts::edit;
using CardPageParts::readOnlyEdit;

namespace {

// Typed text is echoed as dots; the card box uses this too, so a swiped number is not shown
// either.
QLineEdit *maskedEdit(const QString &name)
{
    QLineEdit *box = edit(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

// A missing or unreadable date shows as an empty box, not as an invalid date's text.
QString dateShown(const DataSet &card, const QString &field)
{
    const QDate date = SqlDates::toDate(card.value(field));
    return date.isValid() ? SqlDates::dateText(date) : QString();
}

} // namespace

MemberLookupPage::MemberLookupPage(TFM_ICData &data, Settings &settings, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_settings(settings)
    , m_card(data.ICCardMsg())
{
    setObjectName(QStringLiteral("HYFind"));
    build();
    // Created after build, because it needs the card box that build makes.
    m_swipeFilter = new CardSwipeFilter(m_cardBox, this);
}

void MemberLookupPage::build()
{
    auto *layout = new QVBoxLayout(this);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("Label22"));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);

    auto *entry = new QFormLayout;
    m_cardBox = maskedEdit(QStringLiteral("Edit1"));
    m_password = maskedEdit(QStringLiteral("PassEdit"));
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_password);
    QPushButton *find = namedButton(QStringLiteral("FindButton"), QStringLiteral("查  询"));
    passwordRow->addWidget(find);
    entry->addRow(QStringLiteral("请刷卡："), m_cardBox);
    entry->addRow(QStringLiteral("请输入密码："), passwordRow);
    layout->addLayout(entry);

    // The find page must be added first and the password page second: showPage picks them by index
    // 0 and 1.
    m_book = new QStackedWidget;
    m_book->setObjectName(QStringLiteral("HYBook"));
    m_book->addWidget(buildFindPage());
    m_book->addWidget(buildPasswordPage());
    layout->addWidget(m_book, 1);

    // The page watches the card box's focus so it can start and stop the swipe filter.
    m_cardBox->installEventFilter(this);
    // Enter in either box and the button all do the same lookup. An empty password box makes
    // lookUp move focus to it instead of refusing.
    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { lookUp(); }); });
    connect(m_cardBox, &QLineEdit::returnPressed, this, [this] { guarded([this] { lookUp(); }); });
    connect(m_password, &QLineEdit::returnPressed, this, [this] { guarded([this] { lookUp(); }); });
}

QWidget *MemberLookupPage::buildFindPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Find"));
    auto *layout = new QVBoxLayout(page);
    auto *group = new QGroupBox;
    group->setObjectName(QStringLiteral("FindGroup"));
    // The group is disabled, so its boxes only display the card.
    group->setEnabled(false);
    auto *form = new QFormLayout(group);
    m_cardNo = readOnlyEdit(QStringLiteral("CardNo"));
    m_name = readOnlyEdit(QStringLiteral("HY_Name"));
    m_sex = readOnlyEdit(QStringLiteral("HY_Sex"));
    m_balance = readOnlyEdit(QStringLiteral("CZ_JinE"));
    m_opened = readOnlyEdit(QStringLiteral("KS_Date"));
    m_type = new KeyedComboBox;
    m_type->setObjectName(QStringLiteral("CardTypeNo"));
    m_expiry = readOnlyEdit(QStringLiteral("YX_Date"));
    m_points = readOnlyEdit(QStringLiteral("JF_FenShu"));
    form->addRow(QStringLiteral("会员卡号"), m_cardNo);
    form->addRow(QStringLiteral("会员姓名"), m_name);
    form->addRow(QStringLiteral("会员性别"), m_sex);
    form->addRow(QStringLiteral("储值余额"), m_balance);
    form->addRow(QStringLiteral("开户日期"), m_opened);
    form->addRow(QStringLiteral("卡片类型"), m_type);
    form->addRow(QStringLiteral("有效日期"), m_expiry);
    form->addRow(QStringLiteral("总积分"), m_points);
    layout->addWidget(group);
    m_countBalances = namedButton(QStringLiteral("CountBalanceButton"), QStringLiteral("计次余额查询"));
    // Hidden until showCard finds a card with isJC set on the find page.
    m_countBalances->hide();
    layout->addWidget(m_countBalances, 0, Qt::AlignRight);
    layout->addStretch();
    connect(m_countBalances, &QPushButton::clicked, this, [this] { guarded([this] { countBalances(); }); });
    return page;
}

QWidget *MemberLookupPage::buildPasswordPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("EditPass"));
    auto *layout = new QVBoxLayout(page);
    auto *basics = new QGroupBox(QStringLiteral("基本信息"));
    basics->setObjectName(QStringLiteral("BasicGroup"));
    basics->setEnabled(false);
    auto *form = new QFormLayout(basics);
    m_passCardNo = readOnlyEdit(QStringLiteral("PassCardNo"));
    m_passName = readOnlyEdit(QStringLiteral("PassHY_Name"));
    m_passSex = readOnlyEdit(QStringLiteral("PassHY_Sex"));
    m_passType = new KeyedComboBox;
    m_passType->setObjectName(QStringLiteral("PassCardTypeNo"));
    form->addRow(QStringLiteral("会员卡号"), m_passCardNo);
    form->addRow(QStringLiteral("会员姓名"), m_passName);
    form->addRow(QStringLiteral("会员性别"), m_passSex);
    form->addRow(QStringLiteral("卡片类型"), m_passType);
    layout->addWidget(basics);

    m_passGroup = new QGroupBox(QStringLiteral("密码修改"));
    m_passGroup->setObjectName(QStringLiteral("PassGroup"));
    // Enabled only after a successful lookup in password mode, and disabled again by
    // clearShownCard and after a change.
    m_passGroup->setEnabled(false);
    auto *passForm = new QFormLayout(m_passGroup);
    m_newPassword = maskedEdit(QStringLiteral("NewPassEdit"));
    m_confirmPassword = maskedEdit(QStringLiteral("ConfirmPassEdit"));
    passForm->addRow(QStringLiteral("请输入新密码："), m_newPassword);
    passForm->addRow(QStringLiteral("请输入确认密码："), m_confirmPassword);
    QPushButton *change = namedButton(QStringLiteral("ChangePassButton"), QStringLiteral("确定修改"));
    passForm->addRow(QString(), change);
    layout->addWidget(m_passGroup);
    layout->addStretch();

    // Enter in the new password moves to the confirmation; Enter there submits the change.
    connect(m_newPassword, &QLineEdit::returnPressed, this, [this] { m_confirmPassword->setFocus(); });
    connect(m_confirmPassword, &QLineEdit::returnPressed, this, [this] { guarded([this] { changePassword(); }); });
    connect(change, &QPushButton::clicked, this, [this] { guarded([this] { changePassword(); }); });
    return page;
}

void MemberLookupPage::showPage(Mode mode)
{
    m_mode = mode;
    m_book->setCurrentIndex(mode == Mode::Find ? 0 : 1);
    m_title->setText(mode == Mode::Find ? QStringLiteral("会员信息查询") : QStringLiteral("会员密码修改"));
    // The type lists are reloaded each time the page is shown. An empty result empties both boxes;
    // a failed query is reported by guarded and leaves the old items.
    guarded([this] {
        const std::optional<Lookups::KeyedItems> types =
            Lookups::comboItems(m_data.database(), QStringLiteral("ICCardType"), {}, QStringLiteral("FTypeNo"),
                                QStringLiteral("FTypeName"), WarehouseRights::fullRights(), false);
        for (KeyedComboBox *box : {m_type, m_passType})
            box->setKeyedItems(types ? types->items : QStringList(), types ? types->keys : QStringList());
    });
    // No card from the previous mode stays shown or open when switching pages.
    m_card.close();
    clearShownCard();
    m_cardBox->clear();
    m_password->clear();
    m_newPassword->clear();
    m_confirmPassword->clear();
    // Called directly as well as on FocusIn, because setFocus sends no focus-in event when the box
    // already has focus.
    applySwipeRule();
    m_cardBox->setFocus();
}

bool MemberLookupPage::hasCard() const
{
    // An open set positioned on no row, as after a query that found nothing, is not a card.
    return m_card.isOpen() && m_card.currentRow() >= 0;
}

// The card data module's card table, on the one card; other windows reopen it on their own rows.
bool MemberLookupPage::openCard(const QVariant &id)
{
    // Set even when the open fails. Callers then call clearShownCard, which clears it again.
    m_shownId = id;
    m_card.close();
    m_card.setSql(QStringLiteral("select * from ICCardMsg where id=:id"));
    m_card.setParam(QStringLiteral("id"), id);
    m_card.open();
    return hasCard();
}

// The card is shown only to whom gives its password; a card without one takes any typed text.
void MemberLookupPage::lookUp()
{
    // Blank or whitespace-only input is ignored without a message.
    const QString typed = m_cardBox->text();
    if (typed.trimmed().isEmpty())
        return;
    const QSqlDatabase db = m_data.database();
    const QVariant id = MemberCardLookup::cardId(db, typed);
    if (id.isNull()) {
        Prompt::instance().inform(QStringLiteral("没有此卡片信息！"));
        m_cardBox->clear();
        m_cardBox->setFocus();
        return;
    }
    // The stored hash is read straight from the table before the card is opened. A wrong password
    // therefore never loads the card into the shared DataSet.
    const QString stored = Sql::scalar(db, QStringLiteral("select dPass from ICCardMsg where id=?"), {id}).toString();
    // A card with no stored password is shown without asking for one, whatever is in the password
    // box.
    if (!stored.isEmpty()) {
        if (m_password->text().isEmpty()) {
            m_password->setFocus();
            return;
        }
        if (!CardPassword::matches(stored, m_password->text())) {
            Prompt::instance().inform(QStringLiteral("密码有误！"));
            m_password->clear();
            m_password->setFocus();
            return;
        }
    }
    // The card may have been deleted between finding its id and opening it.
    if (!openCard(id)) { // gone meanwhile
        clearShownCard();
        Prompt::instance().inform(QStringLiteral("没有此卡片信息！"));
        m_cardBox->clear();
        m_cardBox->setFocus();
        return;
    }
    showCard();
    // Both inputs are emptied on success, so the typed password does not stay in the box.
    m_cardBox->clear();
    m_password->clear();
    if (m_mode == Mode::EditPass && hasCard()) {
        m_passGroup->setEnabled(true);
        m_newPassword->setFocus();
    } else {
        m_cardBox->setFocus();
    }
    // Only the typed card text is logged; writeLog unset means nothing is logged.
    if (writeLog)
        writeLog(QStringLiteral("会员信息查询，卡号为:") + typed);
}

// Both pages get the same row's values, so switching modes never shows two different cards.
void MemberLookupPage::showCard()
{
    if (!hasCard()) {
        clearShownCard();
        return;
    }
    const QString number = m_card.text(QStringLiteral("CardNo"));
    const QString name = m_card.text(QStringLiteral("HY_Name"));
    const QString sex = m_card.text(QStringLiteral("HY_Sex"));
    // Trimmed so that trailing blanks in the column still match the combo box keys.
    const QString type = m_card.text(QStringLiteral("CardTypeNo")).trimmed();
    m_cardNo->setText(number);
    m_name->setText(name);
    m_sex->setText(sex);
    m_balance->setText(m_card.text(QStringLiteral("CZ_JinE")));
    m_opened->setText(dateShown(m_card, QStringLiteral("KS_Date")));
    m_expiry->setText(dateShown(m_card, QStringLiteral("YX_Date")));
    m_points->setText(m_card.text(QStringLiteral("JF_FenShu")));
    m_type->setCurrentKey(type);
    m_passCardNo->setText(number);
    m_passName->setText(name);
    m_passSex->setText(sex);
    m_passType->setCurrentKey(type);
    m_countBalances->setVisible(m_mode == Mode::Find
                                && m_card.text(QStringLiteral("isJC")).trimmed() == CardValues::On);
}

// Also disables the password group and drops m_shownId, so changePassword and countBalances do
// nothing until a new lookup succeeds.
void MemberLookupPage::clearShownCard()
{
    for (QLineEdit *box : {m_cardNo, m_name, m_sex, m_balance, m_opened, m_expiry, m_points, m_passCardNo, m_passName,
                           m_passSex})
        box->clear();
    m_type->setCurrentIndex(-1);
    m_passType->setCurrentIndex(-1);
    m_countBalances->hide();
    m_passGroup->setEnabled(false);
    m_shownId.clear();
}

// The new password goes through the card rules, which keep only its hash.
void MemberLookupPage::changePassword()
{
    if (!m_passGroup->isEnabled() || m_shownId.isNull())
        return;
    // A mismatch is refused here, before the card is reopened or edited, with this page's own
    // message.
    if (m_newPassword->text() != m_confirmPassword->text()) {
        Prompt::instance().inform(QStringLiteral("新密码和确认密码不一致！"));
        m_newPassword->setFocus();
        return;
    }
    // Reopened by id so the edit starts from the row as it stands now.
    if (!openCard(m_shownId)) {
        m_card.close();
        clearShownCard();
        Prompt::instance().inform(QStringLiteral("没有此卡片信息！"));
        m_cardBox->setFocus();
        return;
    }
    // Read before the edit, for the log line written after a post.
    const QString number = m_card.text(QStringLiteral("CardNo"));
    bool changed = false;
    {
        // commit is reached only when post returns true. On false, or on an exception, the scope
        // ends without it.
        TransactionGuard tx(m_data.database());
        m_card.edit();
        m_card.setValue(QStringLiteral("dPass"), m_newPassword->text());
        m_card.setValue(QStringLiteral("qPass"), m_confirmPassword->text());
        try {
            changed = m_card.post();
        } catch (...) {
            // The exception is rethrown after the cancel, so guarded still reports it.
            m_card.cancel(); // the typed password stays nowhere
            throw;
        }
        if (changed) {
            if (writeLog)
                writeLog(QStringLiteral("会员密码修改，卡号为:") + number);
            tx.commit();
        }
    }
    if (!changed) {
        m_card.cancel(); // refused (said by the rules): the typed password stays nowhere
        return;
    }
    // The password group is disabled again, so a second change needs a new lookup.
    showCard();
    m_newPassword->clear();
    m_confirmPassword->clear();
    m_passGroup->setEnabled(false);
    Prompt::instance().inform(QStringLiteral("密码修改成功！"));
}

void MemberLookupPage::countBalances()
{
    if (m_shownId.isNull())
        return;
    // With no window supplied, the user is told it is not provided.
    if (!openCountBalances) {
        Prompt::instance().inform(Prompt::notProvidedMessage(CountBalancesWindow));
        return;
    }
    // Passes the number shown in the find page's card number box, which showCard filled from the
    // card row.
    openCountBalances(m_cardNo->text());
}

bool MemberLookupPage::swipeFilterActive() const
{
    return m_swipeFilter->isActive();
}

// With swipe-only input a clerk cannot type a member's number by hand: a reader delivers the
// whole number at once, while keys arrive one at a time and are erased.
void MemberLookupPage::applySwipeRule()
{
    // Only starts the filter; it is stopped on focus-out and when the page hides, not when the
    // setting differs.
    if (m_settings.text(QStringLiteral("HYK_SRGZ")) == SwipeOnly)
        m_swipeFilter->start();
}

bool MemberLookupPage::eventFilter(QObject *watched, QEvent *event)
{
    // Only the card box's focus events are acted on; every event still goes on to the base filter.
    if (watched == m_cardBox) {
        if (event->type() == QEvent::FocusIn)
            applySwipeRule();
        else if (event->type() == QEvent::FocusOut)
            m_swipeFilter->stop();
    }
    return QWidget::eventFilter(watched, event);
}

void MemberLookupPage::hideEvent(QHideEvent *event)
{
    // Stops the filter so it does not keep running while the page is hidden.
    m_swipeFilter->stop();
    QWidget::hideEvent(event);
}
