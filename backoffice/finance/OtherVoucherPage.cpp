#include "OtherVoucherPage.h"

#include "OtherVoucherAudit.h"
#include "OtherVoucherData.h"
#include "OtherVoucherSplit.h"
#include "VoucherAmount.h"
#include "VoucherVoid.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString Flag = QStringLiteral("isFlag");
const QString Amount = QStringLiteral("FJE");
const QString Cash = QStringLiteral("XJ_JE");
const QString OnAccount = QStringLiteral("GZ_JE");
const QString Client = QStringLiteral("FClientNo");
const QString True = QStringLiteral("True");

} // namespace

OtherVoucherPage::OtherVoucherPage(OtherVoucherData &data, OtherVoucherKind kind, TFM_BasicSet &picker,
                                   FillCombo fillCombo, QWidget *parent)
    : VoucherPageFrame(otherVoucherKind(kind).dataset.mid(4), otherVoucherKind(kind).name, parent) // QTShouRu, QTZhiChu
    , m_data(data)
    , m_kind(kind)
    , m_info(otherVoucherKind(kind))
    , m_picker(picker)
    , m_fillCombo(std::move(fillCombo))
{
    finishFrame(buildHeader(), buildBody());
    connectActions();
    if (m_info.hasClient)
        m_picker.pickTargets().add(PickCallers::OtherIncome, PickKind::Client, this);
}

OtherVoucherPage::~OtherVoucherPage()
{
    m_picker.pickTargets().remove(this);
}

QGroupBox *OtherVoucherPage::buildHeader()
{
    QGroupBox *header = headerGroup(QStringLiteral("DH"));
    if (m_info.hasClient) {
        m_client = new KeyedComboBox;
        m_client->setObjectName(Client);
        m_client->installEventFilter(this);
        addPickerRow(form(header), QStringLiteral("客户名称："), m_client, QStringLiteral("ClientButton"));
    }
    // Only its list: a type typed freely would be one the type list does not know.
    m_type = new QComboBox;
    m_type->setObjectName(m_info.typeColumn);
    m_type->installEventFilter(this);
    addPickerRow(form(header), m_info.typeLabel, m_type, QStringLiteral("TypeButton"));
    addPeriod(form(header));
    return header;
}

QGroupBox *OtherVoucherPage::buildBody()
{
    QGroupBox *body = group(QStringLiteral("BodyGroup"));
    m_amount = edit(Amount);
    m_cash = edit(Cash);
    m_onAccount = edit(OnAccount);
    form(body)->addRow(m_info.amountLabel, m_amount);
    form(body)->addRow(OtherVoucherSplit::CashLabel + QStringLiteral("："), m_cash);
    form(body)->addRow(OtherVoucherSplit::OnAccountLabel + QStringLiteral("："), m_onAccount);
    for (QLineEdit *box : {m_amount, m_cash, m_onAccount})
        box->installEventFilter(this);
    return body;
}

void OtherVoucherPage::connectActions()
{
    connect(findChild<QPushButton *>(QStringLiteral("TypeButton")), &QPushButton::clicked, this,
            [this] { guarded([this] { pickTypeBox(); }); });
    if (m_client) {
        connect(findChild<QPushButton *>(QStringLiteral("ClientButton")), &QPushButton::clicked, this,
                [this] { guarded([this] { pickClientBox(); }); });
        connect(m_client, &QComboBox::activated, this,
                [this] { guarded([this] { writeField(Client, m_client->currentKey()); }); });
    }
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        guarded([this, index] { writeField(m_info.typeColumn, m_type->itemText(index)); });
    });
    const std::pair<QLineEdit *, QString> amounts[] = {{m_amount, Amount}, {m_cash, Cash}, {m_onAccount, OnAccount}};
    for (const auto &[box, field] : amounts)
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString &text) {
            guarded([this, field, text] { writeAmount(field, text); });
        });
}

bool OtherVoucherPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_showing) {
        if (watched == m_amount)
            guarded([this] { leaveAmount(); });
        else if (watched == m_cash)
            guarded([this] { leaveCash(); });
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // (client ->) type -> amount -> cash -> on account
            QWidget *next = nullptr;
            if (watched == m_client)
                next = m_type;
            else if (watched == m_type)
                next = m_amount;
            else if (watched == m_amount)
                next = m_cash;
            else if (watched == m_cash)
                next = m_onAccount;
            if (next) {
                // The box is left here too: without an active window no focus-out arrives.
                if (watched == m_amount)
                    guarded([this] { leaveAmount(); });
                else if (watched == m_cash)
                    guarded([this] { leaveCash(); });
                next->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

DataSet &OtherVoucherPage::vouchers() const
{
    return m_data.vouchers(m_kind);
}

QString OtherVoucherPage::shownAmount() const
{
    return m_amount->text().trimmed();
}

QString OtherVoucherPage::shownType() const
{
    return m_type->currentText().isEmpty() ? m_type->placeholderText() : m_type->currentText();
}

void OtherVoucherPage::showPage(bool readOnly)
{
    m_readOnly = readOnly;
    if (!readOnly)
        m_data.openPeriod(m_kind);
    fillLists();
    for (const char *name : {"VoidButton", "AuditButton"})
        findChild<QPushButton *>(QString::fromLatin1(name))->setEnabled(!readOnly);
    showVoucher();
}

void OtherVoucherPage::fillLists()
{
    m_type->clear();
    m_type->addItems(m_data.types(m_kind));
    if (m_client) {
        const std::optional<Lookups::KeyedItems> items = m_fillCombo ? m_fillCombo(QStringLiteral("ClientMsg")) : std::nullopt;
        m_client->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
    }
}

void OtherVoucherPage::showVoucher()
{
    m_showing = true;
    const bool has = hasRow();
    const DataSet &set = vouchers();
    auto text = [&](const QString &field) { return has ? set.text(field) : QString(); };
    m_number->setText(text(QStringLiteral("DH")));
    m_date->setDate(has ? SqlDates::toDate(set.value(QStringLiteral("FDate"))) : QDate());
    if (m_client)
        m_client->setCurrentKey(text(Client).trimmed());
    // A type no longer listed is shown as stored, not offered. The placeholder goes first: an
    // empty one set while no item is chosen would choose the first.
    const QString type = text(m_info.typeColumn).trimmed();
    m_type->setPlaceholderText(type);
    m_type->setCurrentIndex(m_type->findText(type));
    m_period->setText(text(QStringLiteral("QiJian")));
    m_amount->setText(text(Amount));
    m_cash->setText(text(Cash));
    m_onAccount->setText(text(OnAccount));
    m_memo->setText(text(QStringLiteral("FMemo")));
    m_flag->setText(has ? set.flagText(Flag) : QString());
    m_id->setText(text(QStringLiteral("id")));
    m_showing = false;
    showAuditedState();
}

// What is no amount yet stays in the box only; leaving or auditing the voucher refuses it.
void OtherVoucherPage::writeAmount(const QString &field, const QString &text)
{
    const VoucherAmount typed = VoucherAmount::read(text);
    if (!typed.valid || m_showing || !isEditable())
        return;
    const VoucherAmount stored = VoucherAmount::read(vouchers().value(field));
    if (stored.valid && stored.amount == typed.amount)
        return;
    vouchers().setValue(field, typed.amount ? QVariant::fromValue(*typed.amount) : QVariant());
}

// The whole amount is cash unless the clerk changes it.
void OtherVoucherPage::leaveAmount()
{
    if (!isEditable())
        return;
    m_cash->setText(m_amount->text());
    writeAmount(Cash, m_cash->text());
}

// The rest goes on account, as an exact decimal; left as it is while a box holds no amount.
void OtherVoucherPage::leaveCash()
{
    if (!isEditable())
        return;
    const std::optional<QString> rest = OtherVoucherSplit::onAccountText(m_amount->text(), m_cash->text());
    if (!rest)
        return;
    m_onAccount->setText(*rest);
    writeAmount(OnAccount, *rest);
}

QLineEdit *OtherVoucherPage::refusedAmountBox() const
{
    for (QLineEdit *box : {m_amount, m_cash, m_onAccount})
        if (!VoucherAmount::read(box->text()).valid)
            return box;
    return nullptr;
}

// The amount boxes of a voucher being entered hold amounts, or nothing; otherwise the clerk is
// told which one is wrong and the step stops, the text kept in the box.
bool OtherVoucherPage::refusesTypedAmounts()
{
    if (!isEditable())
        return false;
    QLineEdit *box = refusedAmountBox();
    if (!box)
        return false;
    const QString label = box == m_amount ? m_info.amountLabel
                          : box == m_cash ? OtherVoucherSplit::CashLabel
                                          : OtherVoucherSplit::OnAccountLabel;
    Prompt::instance().inform(OtherVoucherSplit::notANumber(label));
    box->setFocus();
    return true;
}

// The voucher being entered takes the amounts its boxes show, so it is saved as the clerk browses
// away and comes back as it was left.
bool OtherVoucherPage::takeTypedAmounts()
{
    if (refusesTypedAmounts())
        return false;
    writeAmount(Amount, m_amount->text());
    writeAmount(Cash, m_cash->text());
    writeAmount(OnAccount, m_onAccount->text());
    return true;
}

// A voucher being entered is saved before another is shown; its number is taken in that save.
void OtherVoucherPage::moveTo(bool next)
{
    if (!vouchers().isOpen() || !takeTypedAmounts())
        return;
    if (vouchers().isEditing() && !m_data.save(m_kind)) {
        showVoucher();
        return;
    }
    if (next)
        vouchers().next();
    else
        vouchers().prior();
    showVoucher();
}

void OtherVoucherPage::newVoucher()
{
    if (m_readOnly) {
        Prompt::instance().inform(QStringLiteral("调阅模式不能新单！"));
        return;
    }
    DataSet &set = vouchers();
    if (!set.isOpen())
        m_data.openPeriod(m_kind);
    if (set.rowCount() > 0 && m_flag->text() != True) {
        Prompt::instance().inform(QStringLiteral("请先审核本单据！"));
        return;
    }
    if (!set.append()) {
        if (m_data.rereadChangedElsewhere(m_kind))
            showVoucher();
        return;
    }
    showVoucher();
    if (m_client)
        m_client->setFocus();
    else
        m_type->setFocus();
}

void OtherVoucherPage::voidVoucher()
{
    if (m_readOnly)
        return;
    VoucherVoid::voidShown(vouchers(), m_info.table);
    showVoucher();
}

void OtherVoucherPage::auditVoucher()
{
    if (m_readOnly || !hasRow() || !takeTypedAmounts())
        return;
    OtherVoucherAudit::audit(m_data, m_kind, {m_amount->text(), m_cash->text(), m_onAccount->text()});
    showVoucher();
}

// The print carries the amount the box shows; one that is no amount is not printed.
void OtherVoucherPage::printShown()
{
    if (!refusesTypedAmounts())
        runSeam(print);
}

void OtherVoucherPage::pickClientBox()
{
    m_picker.pick(PickCallers::OtherIncome, TFM_BasicSet::ClientPage);
}

PickOutcome OtherVoucherPage::pickClient(const PickedUnit *client)
{
    // The combo is refilled, also when the list was empty: clients added since join it.
    fillLists();
    if (client) {
        m_client->setCurrentKey(client->code);
        writeField(Client, client->code);
    }
    showVoucher();
    return PickOutcome::Close;
}

void OtherVoucherPage::pickTypeBox()
{
    if (!pickType) {
        Prompt::instance().inform(QStringLiteral("类型设置窗口不存在！"));
        return;
    }
    const std::optional<QString> type = pickType(m_info.hasClient);
    if (!type || !isEditable())
        return;
    // The list as it is now: the type may have been added in the picker.
    m_type->clear();
    m_type->addItems(m_data.types(m_kind));
    writeField(m_info.typeColumn, type->trimmed());
    showVoucher();
}
