#include "VoucherPage.h"

#include "VoucherAmount.h"
#include "VoucherAudit.h"
#include "VoucherData.h"
#include "VoucherVoid.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/ShownRows.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/text/Decimal.h"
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
#include <optional>

namespace {

const QString Flag = QStringLiteral("isFlag");
const QString Amount = QStringLiteral("FJE");
const QString Cash = QStringLiteral("现金");
const QString True = QStringLiteral("True");

} // namespace

VoucherPage::VoucherPage(VoucherData &data, VoucherKind kind, TFM_BasicSet &picker, FillCombo fillCombo, QWidget *parent)
    : VoucherPageFrame(voucherKind(kind).dataset.mid(4), voucherKind(kind).name, parent) // YingShou, ShiShou, ...
    , m_data(data)
    , m_kind(kind)
    , m_info(voucherKind(kind))
    , m_picker(picker)
    , m_fillCombo(std::move(fillCombo))
{
    finishFrame(buildHeader(), buildBody());
    connectActions();
    m_picker.pickTargets().add(m_info.name, m_info.clients ? PickKind::Client : PickKind::Provider, this);
}

VoucherPage::~VoucherPage()
{
    m_picker.pickTargets().remove(this);
}

QGroupBox *VoucherPage::buildHeader()
{
    QGroupBox *header = headerGroup(QStringLiteral("FDH"));
    m_partner = new KeyedComboBox;
    m_partner->setObjectName(m_info.partnerColumn);
    m_partner->installEventFilter(this);
    addPickerRow(form(header), m_info.partnerLabel, m_partner, QStringLiteral("PartnerButton"));
    addPeriod(form(header));
    return header;
}

QGroupBox *VoucherPage::buildBody()
{
    QGroupBox *body = group(QStringLiteral("BodyGroup"));
    // Receipts and payments type their amount unbound: it reaches the row negated.
    m_amount = edit(m_info.settles ? QStringLiteral("AmountEdit") : Amount);
    m_amount->installEventFilter(this);
    form(body)->addRow(m_info.amountLabel, m_amount);
    if (m_info.settles) {
        // Only its list: a tender typed freely would be a ledger group nothing else knows.
        m_tender = new QComboBox;
        m_tender->setObjectName(QStringLiteral("FGroup"));
        m_tender->addItem(Cash);
        m_tender->installEventFilter(this);
        form(body)->addRow(m_info.tenderLabel, m_tender);
    }
    return body;
}

void VoucherPage::connectActions()
{
    connect(findChild<QPushButton *>(QStringLiteral("PartnerButton")), &QPushButton::clicked, this,
            [this] { guarded([this] { pickPartner(); }); });

    // The boxes bound to the row write into it as the clerk changes them.
    connect(m_partner, &QComboBox::activated, this,
            [this] { guarded([this] { writeField(m_info.partnerColumn, m_partner->currentKey()); }); });
    if (m_tender)
        connect(m_tender, &QComboBox::activated, this, [this](int index) {
            guarded([this, index] { writeField(QStringLiteral("FGroup"), m_tender->itemText(index)); });
        });
    else
        connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) {
            // What is no amount yet stays in the box only; leaving or auditing the voucher refuses it.
            const VoucherAmount typed = VoucherAmount::read(text);
            if (typed.valid)
                guarded([this, &typed] { writeField(Amount, typed.amount ? QVariant::fromValue(*typed.amount) : QVariant()); });
        });

    // The amount box of a settling voucher follows the row's hidden key.
    connect(m_id, &QLineEdit::textChanged, this, [this](const QString &id) {
        if (!m_info.settles)
            return;
        if (id.isEmpty())
            m_amount->clear();
        else
            m_amount->setText((-vouchers().decimal(Amount)).toString());
    });
}

bool VoucherPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // partner -> amount -> memo; the tender goes on to the memo too.
            if (watched == m_partner) {
                m_amount->setFocus();
                return true;
            }
            if (watched == m_amount || watched == m_tender) {
                m_memo->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

DataSet &VoucherPage::vouchers() const
{
    return m_data.vouchers(m_kind);
}

QString VoucherPage::shownAmount() const
{
    return m_amount->text().trimmed();
}

void VoucherPage::showPage(bool readOnly)
{
    m_readOnly = readOnly;
    if (!readOnly)
        m_data.openPeriod(m_kind);
    fillPartners();
    for (const char *name : {"NewButton", "VoidButton", "AuditButton"})
        findChild<QPushButton *>(QString::fromLatin1(name))->setEnabled(!readOnly);
    showVoucher();
}

void VoucherPage::fillPartners()
{
    const std::optional<Lookups::KeyedItems> items = m_fillCombo ? m_fillCombo(m_info.partnerList) : std::nullopt;
    m_partner->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
}

void VoucherPage::showVoucher()
{
    m_showing = true;
    const bool has = hasRow();
    const DataSet &set = vouchers();
    m_number->setText(has ? set.text(QStringLiteral("FDH")) : QString());
    m_date->setDate(has ? SqlDates::toDate(set.value(QStringLiteral("FDate"))) : QDate());
    m_partner->setCurrentKey(has ? set.text(m_info.partnerColumn).trimmed() : QString());
    m_period->setText(has ? set.text(QStringLiteral("QiJian")) : QString());
    m_memo->setText(has ? set.text(QStringLiteral("FMemo")) : QString());
    if (m_tender)
        showTender(has ? set.text(QStringLiteral("FGroup")).trimmed() : QString());
    else
        m_amount->setText(has ? set.text(Amount) : QString());
    m_flag->setText(has ? set.flagText(Flag) : QString());
    // A new row has no key yet, so its amount box is left as typed.
    const QString id = has ? set.text(QStringLiteral("id")) : QString();
    if (m_id->text() == id && m_info.settles && !id.isEmpty())
        m_amount->setText((-set.decimal(Amount)).toString());
    m_id->setText(id);
    m_showing = false;
    showAuditedState();
}

// A tender outside the list (the 银行卡 row of an audited sale) is shown as stored, not offered.
// The placeholder goes first: an empty one set while no item is chosen would choose the first.
void VoucherPage::showTender(const QString &tender)
{
    m_tender->setPlaceholderText(tender);
    m_tender->setCurrentIndex(m_tender->findText(tender));
}

// The amount box of a voucher being entered holds an amount, or nothing; otherwise the clerk is
// told and the step stops, the text kept in the box.
bool VoucherPage::refusesTypedAmount() const
{
    if (!isEditable() || VoucherAmount::read(shownAmount()).valid)
        return false;
    Prompt::instance().inform(VoucherAmount::refusal(m_kind));
    m_amount->setFocus();
    return true;
}

// The voucher being entered takes the amount its box shows (a receipt or payment negated, none
// counting 0), so it is saved as the clerk browses away and comes back as it was left. False,
// with the clerk told, when the box holds no amount.
bool VoucherPage::takeTypedAmount()
{
    if (refusesTypedAmount())
        return false;
    if (!isEditable())
        return true;
    const VoucherAmount typed = VoucherAmount::read(shownAmount());
    const std::optional<Decimal> amount =
        m_info.settles ? std::optional<Decimal>(-typed.amount.value_or(Decimal())) : typed.amount;
    const VoucherAmount stored = VoucherAmount::read(vouchers().value(Amount));
    if (!stored.valid || stored.amount != amount)
        vouchers().setValue(Amount, amount ? QVariant::fromValue(*amount) : QVariant());
    return true;
}

// A voucher being entered is saved before another is shown; its number is taken in that save.
void VoucherPage::moveTo(bool next)
{
    if (!vouchers().isOpen() || !takeTypedAmount())
        return;
    // Only a voucher being entered is saved on the way; browsing takes no write lock.
    std::optional<TransactionGuard> tx;
    if (vouchers().isEditing())
        tx.emplace(m_data.database());
    if (next)
        vouchers().next();
    else
        vouchers().prior();
    if (tx)
        tx->commit();
    tx.reset();
    ShownRows::rereadIfChangedElsewhere(vouchers()); // a save refused: what stands elsewhere is shown
    showVoucher();
}


void VoucherPage::newVoucher()
{
    if (m_readOnly)
        return;
    DataSet &set = vouchers();
    if (!set.isOpen())
        m_data.openPeriod(m_kind);
    if (set.rowCount() > 0 && m_flag->text() != True) {
        Prompt::instance().inform(QStringLiteral("请先审核本单据！"));
        return;
    }
    if (!set.append()) {
        ShownRows::rereadIfChangedElsewhere(vouchers()); // a save refused: what stands elsewhere is shown
        showVoucher();
        return;
    }
    if (m_info.settles)
        set.setValue(QStringLiteral("FGroup"), Cash);
    m_amount->clear();
    showVoucher();
    if (m_kind == VoucherKind::Payment)
        m_amount->setFocus();
    else
        m_partner->setFocus();
}

void VoucherPage::voidVoucher()
{
    if (m_readOnly)
        return;
    VoucherVoid::voidShown(vouchers(), m_kind);
    showVoucher();
}

void VoucherPage::auditVoucher()
{
    if (m_readOnly || !hasRow() || !takeTypedAmount())
        return;
    VoucherAudit::audit(vouchers(), m_kind, shownAmount());
    showVoucher();
}

// The print carries the amount the box shows; one that is no amount is not printed.
void VoucherPage::printShown()
{
    if (!refusesTypedAmount())
        runSeam(print);
}

void VoucherPage::pickPartner()
{
    m_picker.pick(m_info.name, m_info.clients ? TFM_BasicSet::ClientPage : TFM_BasicSet::ProviderPage);
}

PickOutcome VoucherPage::pickedPartner(const PickedUnit *unit)
{
    if (!unit)
        return PickOutcome::Close;
    // The combo lists the partners as they were when the page came up; one added since joins it.
    if (!m_partner->keys().contains(unit->code))
        m_partner->addItem(unit->name, unit->code);
    m_partner->setCurrentKey(unit->code);
    writeField(m_info.partnerColumn, unit->code);
    return PickOutcome::Close;
}

PickOutcome VoucherPage::pickClient(const PickedUnit *client)
{
    return pickedPartner(client);
}

PickOutcome VoucherPage::pickProvider(const PickedUnit *provider)
{
    return pickedPartner(provider);
}
