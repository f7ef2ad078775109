#include "RechargePage.h"

#include "CardCheck.h"
#include "CardDocumentRules.h"
#include "CardDocumentVoid.h"
#include "CardNumbers.h"
#include "CardPageParts.h"
#include "CardValues.h"
#include "RechargeAudit.h"
#include "RechargePrint.h"
#include "RechargeRules.h"
#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/ShownRows.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using CardPageParts::edit;
using CardPageParts::readOnlyEdit;

namespace {

const QString CardNo = QStringLiteral("FCardNo");

bool hasRow(const DataSet &set)
{
    return set.isOpen() && set.currentRow() >= 0;
}

std::optional<Decimal> amountOf(const DataSet &header, const QString &field)
{
    const QVariant value = header.value(field);
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return std::nullopt;
    return Decimal::fromVariant(value);
}

} // namespace

RechargePage::RechargePage(TFM_ICData &data, Settings &settings, std::function<CardContext()> context, Kind kind,
                           QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_settings(settings)
    , m_context(std::move(context))
    , m_kind(kind)
    , m_header(kind == Kind::Recharge ? data.ICChuZhi_M() : data.ICJiFen_M())
    , m_cardView(kind == Kind::Recharge ? data.ICChuZhi_D() : data.ICJiFen_D())
{
    setObjectName(kind == Kind::Recharge ? QStringLiteral("ChuZhi") : QStringLiteral("JiFen"));
    build();
    connectActions();
}

QString RechargePage::documentName() const
{
    return m_kind == Kind::Recharge ? RechargePrint::RechargeName : RechargePrint::PointsName;
}

QString RechargePage::table() const
{
    return m_kind == Kind::Recharge ? QStringLiteral("ICChuZhi") : QStringLiteral("ICJiFen");
}

QString RechargePage::amountField() const
{
    return m_kind == Kind::Recharge ? QStringLiteral("FSS_JinE") : QStringLiteral("FXF_JinE");
}

QString RechargePage::ruledField() const
{
    return m_kind == Kind::Recharge ? QStringLiteral("FCZ_JinE") : QStringLiteral("FJiFen");
}

QString RechargePage::shownAmount() const
{
    return m_amount->text();
}

void RechargePage::build()
{
    const bool recharge = m_kind == Kind::Recharge;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CardPageParts::toolbar());
    auto *title = new QLabel(documentName());
    title->setObjectName(QStringLiteral("TitleLabel"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    const CardPageParts::NumberRow numberRow = CardPageParts::numberRow();
    m_number = numberRow.number;
    m_date = numberRow.date;
    m_auditedMark = numberRow.auditedMark;
    layout->addLayout(numberRow.layout);

    m_group = new QGroupBox(QStringLiteral("基本资料"));
    auto *form = new QFormLayout(m_group);
    auto *cardRow = new QHBoxLayout;
    m_cardNo = edit(CardNo);
    cardRow->addWidget(m_cardNo);
    cardRow->addWidget(namedButton(QStringLiteral("CardListButton"), QStringLiteral("*")));
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    m_memberName = readOnlyEdit(QStringLiteral("HY_Name"));
    m_memberSex = readOnlyEdit(QStringLiteral("HY_Sex"));
    m_cardType = readOnlyEdit(QStringLiteral("FTypeName"));
    m_opened = readOnlyEdit(QStringLiteral("KS_Date"));
    m_balance = readOnlyEdit(recharge ? QStringLiteral("CZ_JinE") : QStringLiteral("JF_FenShu"));
    form->addRow(QStringLiteral("会员姓名"), m_memberName);
    form->addRow(QStringLiteral("会员性别"), m_memberSex);
    form->addRow(QStringLiteral("卡片类型"), m_cardType);
    form->addRow(QStringLiteral("开户日期"), m_opened);
    form->addRow(recharge ? QStringLiteral("储值余额") : QStringLiteral("累计积分"), m_balance);
    m_amount = edit(amountField());
    m_ruled = edit(ruledField());
    if (recharge) {
        form->addRow(QStringLiteral("储值金额"), m_ruled);
        form->addRow(QStringLiteral("收款金额"), m_amount);
    } else {
        m_ruled->setReadOnly(true); // the points follow the rule only
        form->addRow(QStringLiteral("消费金额"), m_amount);
        form->addRow(QStringLiteral("积 分 值"), m_ruled);
    }
    m_memo = edit(QStringLiteral("FMemo"));
    form->addRow(QStringLiteral("备    注"), m_memo);
    layout->addWidget(m_group);
    layout->addStretch();
    for (QLineEdit *box : {m_cardNo, m_amount, m_ruled, m_memo})
        box->installEventFilter(this);
}

void RechargePage::connectActions()
{
    const auto button = [this](const char *name, std::function<void()> work) {
        connect(findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [work = std::move(work)] { guarded(work); });
    };
    const auto call = [](const std::function<void()> &seam) {
        return [&seam] {
            if (seam)
                seam();
        };
    };
    button("PriorButton", [this] { moveTo(false); });
    button("NextButton", [this] { moveTo(true); });
    button("NewButton", [this] { newDocument(); });
    button("VoidButton", [this] { voidDocument(); });
    button("AuditButton", [this] { audit(); });
    button("PrintButton", call(print));
    button("CloseButton", call(closeWindow));
    button("SettingsButton", call(openSettings));
    const QString finder = m_kind == Kind::Recharge ? QStringLiteral("会员卡储值查询") : QStringLiteral("积分增减单查询");
    button("FindButton", [this, finder] {
        if (m_drillDown)
            return;
        if (openFinder)
            openFinder();
        else
            Prompt::instance().inform(Prompt::notProvidedMessage(finder));
    });
    button("CardListButton", [this] {
        if (openCardList)
            openCardList();
        else
            Prompt::instance().inform(Prompt::notProvidedMessage(QStringLiteral("会员资料查看")));
    });

    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("单据打印"), this, [printNow = call(print)] { guarded(printNow); });
    menu->addAction(QStringLiteral("单据设置"), this, [this] {
        if (openPrintSettings)
            guarded([this] { openPrintSettings(documentName()); });
    });
    findChild<QPushButton *>(QStringLiteral("MenuButton"))->setMenu(menu);

    connect(m_cardNo, &QLineEdit::editingFinished, this, [this] { leaveCardBox(); });
    connect(m_amount, &QLineEdit::editingFinished, this, [this] { guarded([this] { leaveAmount(); }); });
    connect(m_ruled, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
    connect(m_memo, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
}

bool RechargePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // card box -> amount -> the ruled amount -> memo
            if (watched == m_cardNo) {
                leaveCardBox();
                m_amount->setFocus();
                return true;
            }
            if (watched == m_amount) {
                guarded([this] { leaveAmount(); });
                m_ruled->setFocus();
                return true;
            }
            if (watched == m_ruled) {
                guarded([this] { writeEdits(); });
                m_memo->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RechargePage::showPage(bool drillDown)
{
    m_drillDown = drillDown;
    // The rule is read as the page comes up: only a credit typed by hand can be typed.
    if (m_kind == Kind::Recharge) {
        const bool typed = RechargeSettings{m_settings.text(QStringLiteral("CZ_GuiZe")), {}}.creditTyped();
        m_ruled->setReadOnly(!typed);
        m_ruled->setStyleSheet(typed ? QString() : QStringLiteral("background-color: lightgray;"));
    }
    if (!drillDown)
        CardPageParts::openHeader(m_header, table());
    showArrived();
}

void RechargePage::loadDocument(const QString &number)
{
    CardPageParts::openHeader(m_header, table(), number);
}

CardPageParts::HeaderBrowsing RechargePage::browsing()
{
    return {m_header, [this] { return writeEdits() && postHeader(); }, [this] { showArrived(); },
            [this] { return isUntouched(); }};
}

bool RechargePage::showChosen(const QString &number)
{
    return browsing().showChosen([this, &number] {
        m_drillDown = false;
        loadDocument(number);
    });
}

void RechargePage::newDocument()
{
    if (m_drillDown || !browsing().newDocument())
        return;
    m_started.take(m_header);
    m_cardNo->setFocus();
}

void RechargePage::moveTo(bool next)
{
    browsing().moveTo(next);
}

void RechargePage::leaveCardBox()
{
    beginForTypedCard();
    if (!hasHeader() || isReadOnly() || m_cardNo->text() == m_header.text(CardNo))
        return;
    guarded([this] { takeTypedCard(); });
}

// A card typed while no document is shown begins a new one for it.
void RechargePage::beginForTypedCard()
{
    const QString typed = m_cardNo->text();
    if (hasHeader() || m_drillDown || typed.trimmed().isEmpty())
        return;
    guarded([this] { newDocument(); });
    m_cardNo->setText(typed);
}

// The page arrived at a document (or at none): it shows the document as stored, its card's details
// read again. Nothing the page showed before goes into it.
void RechargePage::showArrived()
{
    const QString card = hasHeader() ? m_header.text(CardNo).trimmed() : QString();
    if (card.isEmpty())
        m_cardView.close();
    else
        CardPageParts::openCardView(m_cardView, card);
    showDocument();
}

// The card the clerk typed into the card box: found by member number or inner code, in use, not
// expired, and with the page's function; the document then keeps the card's member number.
void RechargePage::takeTypedCard()
{
    if (!hasHeader() || isReadOnly())
        return;
    if (m_cardNo->text() != m_header.text(CardNo))
        m_header.setValue(CardNo, m_cardNo->text().trimmed());
    const QString text = m_header.text(CardNo).trimmed();
    if (text.isEmpty()) {
        m_cardView.close();
        showDocument();
        return;
    }
    const bool found = CardPageParts::openCardView(m_cardView, text);
    QString refusal = found ? ::cardRefusal(cardStateOf(m_cardView), serverNow(m_data.database()).date(), false)
                            : QStringLiteral("无此卡号，请重新输入！");
    const bool recharge = m_kind == Kind::Recharge;
    if (refusal.isEmpty() && m_cardView.text(recharge ? QStringLiteral("isCZ") : QStringLiteral("isJF")).trimmed() != CardValues::On)
        refusal = recharge ? QStringLiteral("此卡无储值功能！") : QStringLiteral("此卡无积分功能！");
    if (!refusal.isEmpty()) {
        refuseCard(refusal);
        return;
    }
    if (m_header.text(CardNo) != m_cardView.text(QStringLiteral("CardNo")))
        m_header.setValue(CardNo, m_cardView.text(QStringLiteral("CardNo")));
    showDocument();
}

void RechargePage::pickCard(const QString &cardNo)
{
    if (!hasHeader() || isReadOnly())
        return;
    m_cardNo->setText(cardNo);
    guarded([this] { takeTypedCard(); });
    // The points are worked out from the amount consumed, which comes next; a refused card stays
    // in the card box to be corrected.
    if (m_kind == Kind::Points && !m_header.text(CardNo).isEmpty() && m_cardView.isOpen())
        m_amount->setFocus();
}

void RechargePage::refuseCard(const QString &message)
{
    Prompt::instance().inform(message);
    m_cardView.close();
    m_header.setValue(CardNo, QString());
    showDocument();
    m_cardNo->setFocus();
}

RechargeSettings RechargePage::rechargeRule() const
{
    return {m_settings.text(QStringLiteral("CZ_GuiZe")), m_settings.text(QStringLiteral("CZ_GongShi"))};
}

// Only a credit under "手动录入" is typed; the points and any other credit follow the rule.
bool RechargePage::ruledTyped() const
{
    return m_kind == Kind::Recharge && rechargeRule().creditTyped();
}

// The settings' rule on the amount as the document holds it.
AmountRuleResult RechargePage::ruleResult() const
{
    const std::optional<Decimal> amount = amountOf(m_header, amountField());
    if (m_kind == Kind::Recharge)
        return rechargeCredit(amount, rechargeRule());
    const Settings &s = m_settings;
    return documentPoints(amount, {s.text(QStringLiteral("JF_GuiZe")), s.text(QStringLiteral("JF_GongShi")),
                                   s.text(QStringLiteral("JF_FangShi"))});
}

// The credit or the points are what the rule gives for the amount, and nothing when it gives none
// (an emptied amount credits nothing, whatever the box held before).
void RechargePage::followRule()
{
    const AmountRuleResult result = ruleResult();
    const QString value = result.outcome == AmountRuleResult::Outcome::Set ? cardAmountText(result.value) : QString();
    if (m_header.text(ruledField()) != value)
        m_header.setValue(ruledField(), value.isEmpty() ? QVariant() : QVariant(value));
    m_ruled->setText(m_header.text(ruledField()));
}

// On leaving the amount typed, the settings' rule fills in the credit or the points.
void RechargePage::leaveAmount()
{
    if (!hasHeader() || isReadOnly() || !writeEdits())
        return;
    if (const AmountRuleResult result = ruleResult(); result.outcome == AmountRuleResult::Outcome::Refused)
        Prompt::instance().inform(result.message);
    showDocument();
}

bool RechargePage::writeEdits()
{
    if (!hasHeader() || isReadOnly())
        return true;
    if (m_header.text(QStringLiteral("FMemo")) != m_memo->text())
        m_header.setValue(QStringLiteral("FMemo"), m_memo->text().trimmed().isEmpty() ? QVariant() : QVariant(m_memo->text().trimmed()));
    const bool recharge = m_kind == Kind::Recharge;
    const bool amountTyped = m_amount->text() != m_header.text(amountField());
    // Points may be taken off with a negative consumption; money received never is negative.
    if (!CardPageParts::writeNumber(m_header, *m_amount, amountField(),
                                    recharge ? CardNumberRules::money(QStringLiteral("收款金额"))
                                             : CardNumberRules::signedMoney(QStringLiteral("消费金额"))))
        return false;
    if (ruledTyped())
        return CardPageParts::writeNumber(m_header, *m_ruled, ruledField(), CardNumberRules::money(QStringLiteral("储值金额")));
    // A document passed through keeps what it holds; the audit refuses a credit against the rule.
    if (amountTyped)
        followRule();
    return true;
}

bool RechargePage::boxesTyped() const
{
    if (!hasHeader())
        return false;
    const std::pair<QLineEdit *, QString> boxes[] = {
        {m_cardNo, CardNo}, {m_amount, amountField()}, {m_ruled, ruledField()}, {m_memo, QStringLiteral("FMemo")}};
    for (const auto &[box, field] : boxes) {
        if (box->text() != m_header.text(field))
            return true;
    }
    return false;
}

bool RechargePage::isUntouched() const
{
    return m_started.untouched(m_header) && !boxesTyped();
}

// Edits not stored yet that are worth a question: a changed saved document, or a new one holding
// money or a memo. A new document holding nothing but its card goes with the page.
bool RechargePage::hasUnsavedEdits() const
{
    if (!hasHeader() || isReadOnly())
        return false;
    if (m_header.state() == DataSet::State::Insert)
        return m_started.holds(m_header, {amountField(), ruledField(), QStringLiteral("FMemo")});
    return CardPageParts::changedSinceRead(m_header);
}

void RechargePage::closing()
{
    if (hasHeader() && !isReadOnly())
        guarded([this] { writeEdits(); }); // a box still being typed in; a refusal is said
    CardPageParts::keepOrDrop(hasUnsavedEdits(), m_header, [this] { return writeEdits() && postHeader(); });
}

bool RechargePage::postHeader()
{
    const bool posted = CardPageParts::postHeader(m_header);
    if (!posted)
        showWhenClosedElsewhere();
    return posted;
}

// A document another workstation audited, voided or changed meanwhile is shown as it now stands.
void RechargePage::showWhenClosedElsewhere()
{
    if (!CardPageParts::closedElsewhere(m_header, table()) && !ShownRows::changedElsewhere(m_header))
        return;
    m_header.cancel();
    m_header.refresh(DataSet::PendingChanges::Refuse);
    showArrived();
}

// The audit posts the document as the page shows it, or nothing; the page then shows it as stored.
void RechargePage::audit()
{
    if (!hasHeader() || m_drillDown || !writeEdits() || !postHeader())
        return;
    showDocument(); // a new document under the number it was saved with
    const QString number = m_header.text(QStringLiteral("DH"));
    const CardAudit::Shown shown = {
        {CardNo, m_cardNo->text()}, {amountField(), m_amount->text()}, {ruledField(), m_ruled->text()}};
    if (m_kind == Kind::Recharge)
        auditRecharge(m_data.database(), m_context(), number, shown, rechargeRule());
    else
        auditPoints(m_data.database(), m_context(), number, shown);
    m_header.refresh();
    showArrived();
}

void RechargePage::voidDocument()
{
    if (!hasHeader() || m_drillDown)
        return;
    if (m_header.state() == DataSet::State::Insert) {
        // Never saved: nothing to delete, but what the clerk typed goes only after the question.
        if (!isUntouched() && !Prompt::instance().confirm(VoidQuestion))
            return;
        m_header.cancel();
    } else {
        const CardLinesDocument kind = m_kind == Kind::Recharge ? CardLinesDocument::Recharge : CardLinesDocument::Points;
        if (!voidCardDocument(m_data.database(), kind, m_header.text(QStringLiteral("DH")))) {
            showWhenClosedElsewhere();
            return;
        }
        m_header.cancel();
        m_header.refresh(DataSet::PendingChanges::Refuse);
    }
    showArrived();
}

bool RechargePage::hasHeader() const
{
    return hasRow(m_header);
}

bool RechargePage::isAudited() const
{
    return hasHeader() && m_header.flag(QStringLiteral("isFlag"));
}

bool RechargePage::isReadOnly() const
{
    return m_drillDown || isAudited();
}

void RechargePage::showDocument()
{
    const bool has = hasHeader();
    const auto field = [&](const QString &name) { return has ? m_header.text(name) : QString(); };
    m_number->setText(field(QStringLiteral("DH")));
    m_date->setText(field(QStringLiteral("FDate")));
    m_cardNo->setText(field(CardNo));
    m_amount->setText(field(amountField()));
    m_ruled->setText(field(ruledField()));
    m_memo->setText(field(QStringLiteral("FMemo")));
    // The card view follows the document's card (a report's document, a move, an audit).
    const QString cardText = field(CardNo).trimmed();
    if (cardText.isEmpty())
        m_cardView.close();
    else if (!hasRow(m_cardView)
             || (m_cardView.text(QStringLiteral("CardNo")) != cardText && m_cardView.text(QStringLiteral("CardNNo")) != cardText))
        CardPageParts::openCardView(m_cardView, cardText);
    const bool card = hasRow(m_cardView);
    const auto cardField = [&](const char *name) { return card ? m_cardView.text(QString::fromLatin1(name)) : QString(); };
    m_memberName->setText(cardField("HY_Name"));
    m_memberSex->setText(cardField("HY_Sex"));
    m_cardType->setText(cardField("FTypeName"));
    m_opened->setText(cardField("KS_Date"));
    m_balance->setText(cardField(m_kind == Kind::Recharge ? "CZ_JinE" : "JF_FenShu"));

    m_auditedMark->setVisible(isAudited());
    m_group->setEnabled(!isReadOnly());
    // With no document shown only the card box takes typing: a card typed begins a document.
    for (QLineEdit *box : {m_amount, m_ruled, m_memo})
        box->setEnabled(has);
    // A document a report opened is only read: nothing new, audited or voided from it.
    for (const char *name : {"NewButton", "AuditButton", "VoidButton"})
        findChild<QPushButton *>(QString::fromLatin1(name))->setEnabled(!m_drillDown);
}
