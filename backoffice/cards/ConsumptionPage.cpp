/*
 * Builds the card consumption page on top of CardDocumentPage. It has read-only member details, a
 * kind combo, a memo, a line grid with footer totals, and an amounts row holding the tender boxes.
 * Typed header boxes are written back when editing finishes, while line edits pass through
 * lineEdited before the grid saves and re-shows the document. The kind decides which tender boxes
 * are visible, which line columns can be typed, and whether items come from the goods picker or
 * the card's count balances. audit writes the edits, posts the header, confirms the member
 * password and then calls auditConsumption with what the boxes show.
 */
#include "ConsumptionPage.h"

#include "CardCheck.h"
#include "CardDocumentRules.h"
#include "CardPageParts.h"
#include "CardValues.h"
#include "ConsumptionAudit.h"
#include "ConsumptionPrint.h"
#include "TFM_ICData.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/db/ServerClock.h"
#include "common/posting/MemberCardLookup.h"
#include "common/pricing/MemberDiscount.h"
#include "common/settings/Settings.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using CardPageParts::edit;
using CardPageParts::readOnlyEdit;

namespace {

// Field names in the ICXiaoFei_D lines, shared by the grid columns, the number rules and the line
// pricing rules.
const QString Quantity = QStringLiteral("FSL");
const QString ListPrice = QStringLiteral("FYSDJ");
const QString Rate = QStringLiteral("FZK");
const QString Price = QStringLiteral("FDJ");
const QString Amount = QStringLiteral("FJE");
const QString Ordinary = QStringLiteral("普通消费");
// Divides a percent rate: a list price of 20 at a rate of 85 gives a price of 17.
const Decimal Hundred(100);

// A dataset counts as having a row only when it is open and positioned on one; a closed card view
// therefore shows empty member details.
bool hasRow(const DataSet &set)
{
    return set.isOpen() && set.currentRow() >= 0;
}

} // namespace

// The settings are kept for the discount rule in applyDiscount and the points rules in audit.
ConsumptionPage::ConsumptionPage(TFM_ICData &data, TFM_BasicSet &picker, Settings &settings,
                                 std::function<CardContext()> context, QWidget *parent)
    : CardDocumentPage(data, picker, std::move(context),
                       {QStringLiteral("XiaoFei"), ConsumptionPrint::DocumentName, QStringLiteral("ICXiaoFei_M"),
                        CardLinesDocument::Consumption, PickCallers::CardConsumption, Prompt::notProvidedMessage(QStringLiteral("会员卡消费查询"))},
                       parent)
    , m_settings(settings)
{
    // The cash drawer button is created here and found again by its object name in connectBoxes.
    QFormLayout *form = beginPage({{QStringLiteral("CashDrawerButton"), QStringLiteral("开钱箱")}});
    m_memberName = readOnlyEdit(QStringLiteral("HY_Name"));
    m_memberSex = readOnlyEdit(QStringLiteral("HY_Sex"));
    m_cardType = readOnlyEdit(QStringLiteral("FTypeName"));
    m_storedValueBalance = readOnlyEdit(QStringLiteral("CZ_JinE"));
    m_pointsBalance = readOnlyEdit(QStringLiteral("JF_FenShu"));
    form->addRow(QStringLiteral("会员姓名"), m_memberName);
    form->addRow(QStringLiteral("会员性别"), m_memberSex);
    form->addRow(QStringLiteral("卡片类型"), m_cardType);
    form->addRow(QStringLiteral("储值余额"), m_storedValueBalance);
    form->addRow(QStringLiteral("积分余额"), m_pointsBalance);
    m_kind = new QComboBox;
    m_kind->setObjectName(QStringLiteral("FXF_Type"));
    m_kind->addItems({Ordinary, CardValues::CountConsumption});
    // The kind box gets an event filter so that keys typed into it can be swallowed.
    m_kind->installEventFilter(this);
    form->addRow(QStringLiteral("消费类型"), m_kind);
    m_memo = edit(QStringLiteral("FMemo"));
    m_memo->installEventFilter(this);
    form->addRow(QStringLiteral("备    注"), m_memo);

    auto *model = new CardLinesModel(&data.ICXiaoFei_D());
    model->setColumns({{QStringLiteral("Fincode"), QStringLiteral("编号")},
                       {QStringLiteral("FName"), QStringLiteral("名称"), 140},
                       {QStringLiteral("FGuGe"), QStringLiteral("规格型号")},
                       {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
                       {Quantity, QStringLiteral("数量")},
                       {ListPrice, QStringLiteral("原始单价")},
                       {Rate, QStringLiteral("折扣%")},
                       {Price, QStringLiteral("单价")},
                       {Amount, QStringLiteral("金额")},
                       {QStringLiteral("FMemo"), QStringLiteral("摘要"), 140}});
    model->setFooterRows({{{QStringLiteral("Fincode"), GridFooter::Kind::Text, QStringLiteral("品项合计")},
                           {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                           {Quantity, GridFooter::Kind::Sum, {}},
                           {Amount, GridFooter::Kind::Sum, {}}}});
    model->setNumberRules(
        {{Quantity, CardNumberRules::quantity()}, {Rate, CardNumberRules::rate()}, {Price, CardNumberRules::price()}});
    // beforeSave lets a typed rate or price set the other field before the line is saved, and
    // saved re-shows the header so the totals follow.
    model->beforeSave = [this](DataSet &line, const QString &field) { lineEdited(line, field); };
    model->saved = [this] { showDocument(); };
    addLines(QStringLiteral("项目明细"), model);
    endPage(buildAmounts());
    connectBoxes();
}

QWidget *ConsumptionPage::buildAmounts()
{
    auto *amounts = new QWidget;
    auto *row = new QHBoxLayout(amounts);
    m_due = readOnlyEdit(QStringLiteral("FYS_JinE"));
    m_toPay = readOnlyEdit(QStringLiteral("FSS_JinE"));
    m_discountOn = new QCheckBox(QStringLiteral("优惠金额"));
    m_discountOn->setObjectName(QStringLiteral("DiscountCheck"));
    m_discount = edit(QStringLiteral("FYH_JinE"));
    // The discount stays disabled until the discount check box is ticked.
    m_discount->setEnabled(false);
    m_discount->installEventFilter(this);
    m_firstTenderLabel = new QLabel(QStringLiteral("现金收款[F1]"));
    m_firstTenderLabel->setObjectName(QStringLiteral("FirstTenderLabel"));
    m_cash = edit(QStringLiteral("FXJ_JE"));
    // The count amount is read-only and takes the cash box's place on a count consumption.
    m_countAmount = readOnlyEdit(QStringLiteral("FJC_JE"));
    m_storedValueLabel = new QLabel(QStringLiteral("储值卡[F2]"));
    m_storedValue = edit(QStringLiteral("FCZ_JE"));
    row->addWidget(new QLabel(QStringLiteral("应收金额")));
    row->addWidget(m_due);
    row->addWidget(new QLabel(QStringLiteral("实收金额")));
    row->addWidget(m_toPay);
    row->addWidget(m_discountOn);
    row->addWidget(m_discount);
    row->addWidget(m_firstTenderLabel);
    row->addWidget(m_cash);
    row->addWidget(m_countAmount);
    row->addWidget(m_storedValueLabel);
    row->addWidget(m_storedValue);
    return amounts;
}

void ConsumptionPage::connectBoxes()
{
    // The button does nothing unless openCashDrawer has been provided; errors from it go through
    // guarded.
    connect(findChild<QPushButton *>(QStringLiteral("CashDrawerButton")), &QPushButton::clicked, this, [this] {
        if (openCashDrawer)
            guarded(openCashDrawer);
    });
    // The shortcuts fire only while focus is inside the page. They move focus only when there is a
    // header, the page is editable and the target box is visible, so F2 does nothing on a count
    // consumption, where it returns nullptr.
    const auto shortcut = [this](Qt::Key key, std::function<QLineEdit *()> box) {
        auto *keys = new QShortcut(QKeySequence(key), this);
        keys->setContext(Qt::WidgetWithChildrenShortcut);
        connect(keys, &QShortcut::activated, this, [this, box = std::move(box)] {
            QLineEdit *target = box();
            if (hasHeader() && !isReadOnly() && target && target->isVisible())
                target->setFocus();
        });
    };
    shortcut(Qt::Key_F1, [this] { return isCountConsumption() ? m_countAmount : m_cash; });
    shortcut(Qt::Key_F2, [this] { return isCountConsumption() ? nullptr : m_storedValue; });

    // activated is emitted only by a user's choice, so the setCurrentIndex call in showFields does
    // not call changeKind.
    connect(m_kind, &QComboBox::activated, this, [this] { guarded([this] { changeKind(m_kind->currentText()); }); });
    connect(m_discountOn, &QCheckBox::toggled, m_discount, &QWidget::setEnabled);
    connect(m_discount, &QLineEdit::editingFinished, this, [this] { guarded([this] { leaveDiscount(); }); });
    // Memo, cash and stored value are written when editing finishes. The discount has its own
    // handler because it also recomputes the amount to pay and the tenders.
    for (QLineEdit *box : {m_memo, m_cash, m_storedValue})
        connect(box, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
}

// Other typing in the kind box is ignored: the kind follows the card.
bool ConsumptionPage::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter, Tab and Backtab still pass so the clerk can move on; every other key is
    // swallowed by returning true.
    if (watched == m_kind && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Tab && key != Qt::Key_Backtab)
            return true;
    }
    return CardDocumentPage::eventFilter(watched, event);
}

// Enter moves focus from the card to the kind, to the memo, to the add-items button, and from the
// discount to the first tender box. Returning false means this page sets no focus for that box.
bool ConsumptionPage::enterIn(QObject *box)
{
    if (box == &cardBox())
        m_kind->setFocus();
    else if (box == m_kind)
        m_memo->setFocus();
    else if (box == m_memo)
        addItemsButton().setFocus();
    else if (box == m_discount)
        (isCountConsumption() ? m_countAmount : m_cash)->setFocus();
    else
        return false;
    return true;
}

// Every column from the rate onward counts as the last: the rate, price, amount and memo columns,
// in the order set in the constructor.
bool ConsumptionPage::lastGridColumn(int column) const
{
    return column >= grid().model()->columnOf(Rate);
}

void ConsumptionPage::pickItems()
{
    if (!isCountConsumption()) {
        CardDocumentPage::pickItems();
        return;
    }
    // A count consumption takes its items from the card's count balances.
    if (!openCountBalances) {
        Prompt::instance().inform(Prompt::notProvidedMessage(QStringLiteral("会员卡计次余额调阅")));
        return;
    }
    // Counts are taken from the document's own card only.
    const QString card = header().text(QStringLiteral("FCardNo")).trimmed();
    if (card.isEmpty()) {
        Prompt::instance().inform(QStringLiteral("会员卡号不能为空！请选择！"));
        cardBox().setFocus();
        return;
    }
    openCountBalances(card);
    // After the balances open, focus goes to the quantity column of the current row, or of row 0
    // when no cell is current.
    const int quantity = grid().model()->columnOf(Quantity);
    const QModelIndex current = grid().view()->currentIndex();
    grid().view()->setFocus();
    grid().view()->setCurrentIndex(grid().model()->index(current.isValid() ? current.row() : 0, quantity));
}

// The line rules work out the discount and the amount, and the header's totals follow.
bool ConsumptionPage::appendCountedItem(const CardFinderQuery::CountBalance &balance)
{
    if (!hasHeader() || isReadOnly())
        return false;
    // A counted item starts at rate 100 and quantity 1, with list price and price both set to the
    // balance's price and FJCYE set to the counts left. No discount rule is applied to it.
    const bool appended = appendLine({{QStringLiteral("Fincode"), balance.code},
                                      {QStringLiteral("FJJ"), balance.cost.toString()},
                                      {Rate, 100},
                                      {Quantity, 1},
                                      {ListPrice, balance.price.toString()},
                                      {Price, balance.price.toString()},
                                      {QStringLiteral("FJCYE"), balance.left.toString()}});
    if (appended)
        showDocument();
    return appended;
}

PickOutcome ConsumptionPage::pickGoods(const PickedGoods *goods)
{
    // Always closes the picker; with no goods or no header nothing is appended.
    if (!goods || !hasHeader())
        return PickOutcome::Close;
    if (appendLine({{QStringLiteral("Fincode"), goods->code},
                    {QStringLiteral("FJJ"), goods->cost.toString()},
                    {Rate, 100},
                    {Quantity, 1},
                    {ListPrice, goods->retail.toString()},
                    {Price, goods->retail.toString()}})) {
        // The discount rule runs only after the append succeeds, on the new current line.
        applyDiscount();
        showDocument();
    }
    return PickOutcome::Close;
}

// The discount rule of the settings and the card shown, on the current line.
void ConsumptionPage::applyDiscount()
{
    DataSet &line = lines();
    if (!hasRow(line))
        return;
    // Goods that readGoods cannot find keep their list price.
    const std::optional<MemberDiscount::Goods> goods =
        MemberDiscount::readGoods(data().database(), line.text(QStringLiteral("Fincode")));
    if (!goods)
        return;
    // Without a card row, a default Card is passed to the rule.
    MemberDiscount::Card card;
    if (hasRow(cardView()))
        card = {true, cardView().text(QStringLiteral("isZK")).trimmed(), cardView().text(Rate)};
    // The rule comes from the ZK_ZKGuZe setting; when apply returns nullopt, the line is left
    // unchanged.
    const std::optional<MemberDiscount::LinePrice> priced = MemberDiscount::apply(
        m_settings.text(QStringLiteral("ZK_ZKGuZe")), *goods, card, line.decimal(ListPrice), line.decimal(Rate));
    if (!priced)
        return;
    // Rate and price are written together and the line is posted inside writeLines.
    writeLines([&] {
        line.setValue(Rate, cardAmountText(priced->rate));
        line.setValue(Price, cardAmountText(priced->price));
        return line.post();
    });
}

// A typed discount gives the price, a typed price gives the discount (the line's save works it out
// from the two prices); a line without a list price cannot be priced.
void ConsumptionPage::lineEdited(DataSet &line, const QString &field)
{
    // For example, a list price of 20 with a typed rate of 85 sets the price to 17. A price typed
    // on a line whose list price is zero is reset to 0.
    const Decimal listPrice = line.decimal(ListPrice);
    if (field == Rate)
        line.setValue(Price, cardAmountText(listPrice * line.decimal(Rate) / Hundred));
    else if (field == Price && listPrice.isZero())
        line.setValue(Price, 0);
}

void ConsumptionPage::audit()
{
    // The typed boxes and the header must both be written before the audit, and a failure in
    // either stops it.
    if (!writeEdits() || !postHeader())
        return;
    showDocument(); // a new document under the number it was saved with
    const QString card = header().text(QStringLiteral("FCardNo")).trimmed();
    // The stored member password is looked up by the id of the card number in the header.
    const QString stored = Sql::scalar(data().database(), QStringLiteral("select dPass from ICCardMsg where id=?"),
                                       {MemberCardLookup::cardId(data().database(), card)})
                               .toString();
    // A document already audited skips the password, and auditConsumption then reports it as
    // audited.
    if (!isAudited() && !memberConfirmed(card, stored)) {
        Prompt::instance().inform(QStringLiteral("会员密码未确认，不能审核！"));
        return;
    }
    // The points settings are read fresh on each audit.
    const Settings &s = m_settings;
    const PointsSettings points{s.text(QStringLiteral("JF_GuiZe")), s.text(QStringLiteral("JF_GongShi")),
                                s.text(QStringLiteral("JF_FangShi"))};
    // The document is posted as the page shows it, or not at all.
    const CardAudit::Shown shown = {{QStringLiteral("FCardNo"), cardBox().text()},
                                    {QStringLiteral("FXF_Type"), m_kind->currentText()},
                                    {QStringLiteral("FYS_JinE"), m_due->text()},
                                    {QStringLiteral("FYH_JinE"), m_discount->text()},
                                    {QStringLiteral("FSS_JinE"), m_toPay->text()},
                                    {QStringLiteral("FXJ_JE"), m_cash->text()},
                                    {QStringLiteral("FCZ_JE"), m_storedValue->text()},
                                    {QStringLiteral("FJC_JE"), m_countAmount->text()}};
    const CardAuditResult result =
        auditConsumption(data().database(), context(), header().text(QStringLiteral("DH")), points, shown);
    // The header is refreshed whatever the result, so the page shows the state the audit left.
    header().refresh();
    afterMove();
    // The clerk corrects the tender the amounts disagree with.
    if (result == CardAuditResult::TendersDiffer)
        (isCountConsumption() ? m_countAmount : m_cash)->setFocus();
}

// A card with a member password serves only once its member gave the password on this page.
bool ConsumptionPage::memberConfirmed(const QString &card, const QString &storedPassword)
{
    // A card without a stored password passes, and so does the card last confirmed on this page.
    // m_confirmedCard holds only one card, so switching to another card asks again.
    if (storedPassword.isEmpty() || m_confirmedCard == card)
        return true;
    // Without an askMemberPassword callback, a card that has a password can never be confirmed.
    if (!askMemberPassword || !askMemberPassword(storedPassword))
        return false;
    m_confirmedCard = card;
    return true;
}

QString ConsumptionPage::cardRefusal() const
{
    // The card's state is judged against the server's date rather than the local clock.
    return ::cardRefusal(cardStateOf(cardView()), serverNow(data().database()).date(), false);
}

// The kind follows the card; a member password is asked at once, and without it the card's
// details stay closed.
void ConsumptionPage::cardAccepted()
{
    DataSet &card = cardView();
    // A card whose isJC equals CardValues::On makes the document a count consumption; any other
    // card makes it ordinary.
    header().setValue(QStringLiteral("FXF_Type"),
                      card.text(QStringLiteral("isJC")).trimmed() == CardValues::On ? CardValues::CountConsumption : Ordinary);
    // Closing the card view empties the member detail boxes, since showCardFields finds no row.
    if (!memberConfirmed(card.text(QStringLiteral("CardNo")), card.text(QStringLiteral("dPass"))))
        card.close();
}

void ConsumptionPage::changeKind(const QString &kind)
{
    // Nothing happens when the chosen kind is already the header's kind.
    if (!hasHeader() || isReadOnly() || kind == header().text(QStringLiteral("FXF_Type")))
        return;
    header().setValue(QStringLiteral("FXF_Type"), kind);
    // splitXiaoFei runs after the new kind is written and before the document is shown again.
    data().splitXiaoFei();
    showDocument();
}

void ConsumptionPage::leaveDiscount()
{
    if (!hasHeader() || isReadOnly()
        || !writeNumber(*m_discount, QStringLiteral("FYH_JinE"), CardNumberRules::money(QStringLiteral("优惠金额"))))
        return;
    // The amount to pay is the amount due less the discount: 100 due with a discount of 5 gives
    // 95. The whole amount goes to the count amount or the cash, and the stored value is reset to
    // 0 so the tenders add up until the clerk splits them.
    const Decimal toPay = header().decimal(QStringLiteral("FYS_JinE")) - header().decimal(QStringLiteral("FYH_JinE"));
    header().setValue(QStringLiteral("FSS_JinE"), cardAmountText(toPay));
    if (isCountConsumption()) {
        header().setValue(QStringLiteral("FJC_JE"), cardAmountText(toPay));
    } else {
        header().setValue(QStringLiteral("FXJ_JE"), cardAmountText(toPay));
        header().setValue(QStringLiteral("FCZ_JE"), 0);
    }
    showDocument();
}

QStringList ConsumptionPage::typedFields() const
{
    return {QStringLiteral("FMemo"), QStringLiteral("FYH_JinE"), QStringLiteral("FXJ_JE"), QStringLiteral("FCZ_JE")};
}

bool ConsumptionPage::writeEdits()
{
    writeField(QStringLiteral("FMemo"), m_memo->text());
    // A count consumption has no typed tenders, so only the memo is written and the call reports
    // success.
    if (isCountConsumption())
        return true;
    // The stored value is not written when the cash is refused.
    return writeNumber(*m_cash, QStringLiteral("FXJ_JE"), CardNumberRules::money(QStringLiteral("现金收款")))
        && writeNumber(*m_storedValue, QStringLiteral("FCZ_JE"), CardNumberRules::money(QStringLiteral("储值卡")));
}

QString ConsumptionPage::shownToPay() const
{
    return m_toPay->text();
}

bool ConsumptionPage::isCountConsumption() const
{
    return hasHeader() && header().text(QStringLiteral("FXF_Type")) == CardValues::CountConsumption;
}

// A count consumption is paid by counts alone: its amount shows read-only in place of the cash,
// the stored value goes, and the discount column cannot be typed.
void ConsumptionPage::showFields()
{
    const bool has = hasHeader();
    const auto field = [&](const char *name) { return has ? header().text(QString::fromLatin1(name)) : QString(); };
    m_memo->setText(field("FMemo"));
    m_due->setText(field("FYS_JinE"));
    m_toPay->setText(field("FSS_JinE"));
    m_discount->setText(field("FYH_JinE"));
    m_cash->setText(field("FXJ_JE"));
    m_countAmount->setText(field("FJC_JE"));
    m_storedValue->setText(field("FCZ_JE"));
    // A kind text the combo does not list shows as its first item, the ordinary kind.
    const int kind = m_kind->findText(field("FXF_Type"));
    m_kind->setCurrentIndex(kind >= 0 ? kind : 0);

    const bool counts = isCountConsumption();
    m_firstTenderLabel->setText(counts ? QStringLiteral("计次金额[F1]") : QStringLiteral("现金收款[F1]"));
    m_cash->setVisible(!counts);
    m_countAmount->setVisible(counts);
    m_storedValueLabel->setVisible(!counts);
    m_storedValue->setVisible(!counts);
    auto *model = static_cast<CardLinesModel *>(grid().model());
    // On a count consumption the rate cannot be typed; the quantity and price still can.
    model->setTypedFields(counts ? QSet<QString>{Quantity, Price} : QSet<QString>{Quantity, Rate, Price});
}

void ConsumptionPage::showCardFields()
{
    const DataSet &card = cardView();
    // With the card view closed or empty, every member box is cleared.
    const bool has = hasRow(card);
    const auto field = [&](const char *name) { return has ? card.text(QString::fromLatin1(name)) : QString(); };
    m_memberName->setText(field("HY_Name"));
    m_memberSex->setText(field("HY_Sex"));
    m_cardType->setText(field("FTypeName"));
    m_storedValueBalance->setText(field("CZ_JinE"));
    m_pointsBalance->setText(field("JF_FenShu"));
}
