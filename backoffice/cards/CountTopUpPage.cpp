/*
 * Shows and edits a count top-up: the member fields come from the card view, the header fields are
 * edited in place, and the lines grid is fed from the goods picker. Each edit box writes back to
 * the header when editing finishes, through writeEdits under guarded. The audit writes the edits,
 * saves, reads back, and hands the shown values to auditCountTopUp. The amounts due and received
 * are kept as text so the audit and print compare and print them exactly as displayed.
 */
#include "CountTopUpPage.h"

#include "CardPageParts.h"
#include "CardCheck.h"
#include "CountTopUpAudit.h"
#include "CountTopUpPrint.h"
#include "TFM_ICData.h"

#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

using CardPageParts::edit;
using CardPageParts::readOnlyEdit;

namespace {

const QString Quantity = QStringLiteral("FSL");
const QString Price = QStringLiteral("FDJ");
const QString Expiry = QStringLiteral("FYXQ");

} // namespace

// The base takes the page key, print name, header table, lines kind, picker caller and the message
// shown when the count balances query is not provided.
CountTopUpPage::CountTopUpPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
                               QWidget *parent)
    : CardDocumentPage(data, picker, std::move(context),
                       {QStringLiteral("JiCi"), CountTopUpPrint::DocumentName, QStringLiteral("ICJiCi_M"),
                        CardLinesDocument::CountTopUp, PickCallers::CountCardTopUp, Prompt::notProvidedMessage(QStringLiteral("会员卡计次查询")),
                        true},
                       parent)
{
    QFormLayout *form = beginPage();
    m_memberName = readOnlyEdit(QStringLiteral("HY_Name"));
    m_memberSex = readOnlyEdit(QStringLiteral("HY_Sex"));
    m_cardType = readOnlyEdit(QStringLiteral("FTypeName"));
    m_opened = readOnlyEdit(QStringLiteral("KS_Date"));
    form->addRow(QStringLiteral("会员姓名"), m_memberName);
    form->addRow(QStringLiteral("会员性别"), m_memberSex);
    form->addRow(QStringLiteral("卡片类型"), m_cardType);
    form->addRow(QStringLiteral("开户日期"), m_opened);
    m_expiry = edit(Expiry);
    m_expiry->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    // The event filters on expiry and memo let Enter move on through enterIn.
    m_expiry->installEventFilter(this);
    form->addRow(QStringLiteral("有 效 期"), m_expiry);
    m_memo = edit(QStringLiteral("FMemo"));
    m_memo->installEventFilter(this);
    form->addRow(QStringLiteral("备    注"), m_memo);

    auto *model = new CardLinesModel(&data.ICJiCi_D());
    // Only quantity and price can be typed in the grid. The amount (FJE) is derived and shown
    // read-only.
    model->setTypedFields({Quantity, Price});
    model->setNumberRules({{Quantity, CardNumberRules::quantity()}, {Price, CardNumberRules::price()}});
    model->setColumns({{QStringLiteral("Fincode"), QStringLiteral("编号")},
                       {QStringLiteral("FName"), QStringLiteral("名称"), 140},
                       {QStringLiteral("FGuGe"), QStringLiteral("规格型号")},
                       {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
                       {Quantity, QStringLiteral("数量")},
                       {Price, QStringLiteral("单价")},
                       {QStringLiteral("FJE"), QStringLiteral("金额")},
                       {QStringLiteral("FMemo"), QStringLiteral("摘要"), 140}});
    model->setFooterRows({{{QStringLiteral("Fincode"), GridFooter::Kind::Text, QStringLiteral("合  计")},
                           {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
                           {Quantity, GridFooter::Kind::Sum, {}},
                           {QStringLiteral("FJE"), GridFooter::Kind::Sum, {}}}});
    // After the lines are saved, the due box is refreshed from the header's FYS_JinE, which the
    // save recomputes.
    model->saved = [this] { m_due->setText(header().text(QStringLiteral("FYS_JinE"))); };
    addLines(QStringLiteral("计次项目"), model);
    endPage(buildAmounts());

    auto *toReceived = new QShortcut(QKeySequence(Qt::Key_F3), this);
    // WidgetWithChildrenShortcut limits F3 to when focus is inside this page, so other pages of
    // the window keep the key.
    toReceived->setContext(Qt::WidgetWithChildrenShortcut);
    connect(toReceived, &QShortcut::activated, m_received, [this] { m_received->setFocus(); });
    // Writing each box as editing finishes keeps the header current before saving or auditing.
    // guarded catches a failing write.
    connect(m_expiry, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
    connect(m_memo, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
    connect(m_received, &QLineEdit::editingFinished, this, [this] { guarded([this] { writeEdits(); }); });
}

QWidget *CountTopUpPage::buildAmounts()
{
    auto *amounts = new QWidget;
    auto *row = new QHBoxLayout(amounts);
    m_due = readOnlyEdit(QStringLiteral("FYS_JinE"));
    m_received = edit(QStringLiteral("FSS_JinE"));
    row->addWidget(new QLabel(QStringLiteral("应收金额")));
    row->addWidget(m_due);
    row->addWidget(new QLabel(QStringLiteral("实收金额[F3]")));
    row->addWidget(m_received);
    return amounts;
}

bool CountTopUpPage::enterIn(QObject *box)
{
    // Enter walks card → expiry → memo → add items. Returning false for any other box leaves the
    // key to the base handling.
    if (box == &cardBox())
        m_expiry->setFocus();
    else if (box == m_expiry)
        m_memo->setFocus();
    else if (box == m_memo)
        addItemsButton().setFocus();
    else
        return false;
    return true;
}

bool CountTopUpPage::lastGridColumn(int column) const
{
    // Price is the last column the clerk types in, so leaving it ends the row.
    return column == grid().model()->columnOf(Price);
}

PickOutcome CountTopUpPage::pickGoods(const PickedGoods *goods)
{
    // With no goods or no open document nothing is added, yet the picker is still closed.
    if (goods && hasHeader())
        appendLine({{QStringLiteral("Fincode"), goods->code},
                    {Quantity, 1},
                    {Price, goods->retail.toString()},
                    {QStringLiteral("FJJ"), goods->cost.toString()}});
    return PickOutcome::Close;
}

void CountTopUpPage::audit()
{
    // A refused edit, such as an unreadable amount received, stops the audit before anything is
    // saved.
    if (!writeEdits())
        return;
    // The amounts are compared as the clerk sees them, before the save may reformat them.
    const QString due = shownDue();
    const QString received = m_received->text();
    // A failed save stops here, leaving the document as it was shown.
    if (!postHeader())
        return;
    showDocument(); // a new document under the number it was saved with
    // These values are what CardAudit::requireAsShown compares against the stored document, so the
    // audit posts nothing the clerk did not see.
    const CardAudit::Shown shown = {{QStringLiteral("FCardNo"), cardBox().text()},
                                    {Expiry, header().text(Expiry)}, // the date typed, as a date
                                    {QStringLiteral("FYS_JinE"), due},
                                    {QStringLiteral("FSS_JinE"), received}};
    auditCountTopUp(data().database(), context(), header().text(QStringLiteral("DH")), due, received, shown);
    // The header is refreshed and the page redrawn whatever the audit returned, so a refused audit
    // still shows the stored state.
    header().refresh();
    afterMove();
}

QString CountTopUpPage::cardRefusal() const
{
    // The date is the database server's, not the workstation's, so every till judges expiry alike.
    return ::cardRefusal(cardStateOf(cardView()), serverNow(data().database()).date(), true);
}

void CountTopUpPage::cardAccepted()
{
    // A card's expiry is copied only into a document being edited, and it overwrites whatever
    // expiry was typed before.
    if (header().isEditing())
        header().setValue(Expiry, cardView().value(QStringLiteral("YX_Date")));
}

QStringList CountTopUpPage::typedFields() const
{
    return {QStringLiteral("FMemo"), QStringLiteral("FSS_JinE")};
}

// With no document or a read-only one there is nothing to write, and that counts as success.
bool CountTopUpPage::writeEdits()
{
    if (!hasHeader() || isReadOnly())
        return true;
    const QString expiry = m_expiry->text().trimmed();
    // The expiry is written only when it differs, so an unchanged box does not mark the header
    // modified. An empty box stores null, and the header then carries no expiry.
    if (header().text(Expiry) != expiry)
        header().setValue(Expiry, expiry.isEmpty() ? QVariant() : QVariant(SqlDates::toDate(expiry)));
    writeField(QStringLiteral("FMemo"), m_memo->text());
    // Only the received amount is checked against a number rule. Its result is the result of the
    // whole write.
    return writeNumber(*m_received, QStringLiteral("FSS_JinE"), CardNumberRules::money(QStringLiteral("实收金额")));
}

QString CountTopUpPage::shownDue() const
{
    return m_due->text();
}

void CountTopUpPage::showFields()
{
    // With no document every box is cleared rather than left showing the previous one.
    const bool has = hasHeader();
    const auto field = [&](const char *name) { return has ? header().text(QString::fromLatin1(name)) : QString(); };
    m_expiry->setText(field("FYXQ"));
    m_memo->setText(field("FMemo"));
    m_due->setText(field("FYS_JinE"));
    m_received->setText(field("FSS_JinE"));
}

void CountTopUpPage::showCardFields()
{
    const DataSet &card = cardView();
    // An empty card view blanks the member fields.
    const bool has = card.isOpen() && card.currentRow() >= 0;
    const auto field = [&](const char *name) { return has ? card.text(QString::fromLatin1(name)) : QString(); };
    m_memberName->setText(field("HY_Name"));
    m_memberSex->setText(field("HY_Sex"));
    m_cardType->setText(field("FTypeName"));
    m_opened->setText(field("KS_Date"));
}
