#include "CountTopUpPage.h"

#include "CardDocumentVoid.h"
#include "CountCardCheck.h"
#include "CountTopUpAudit.h"
#include "CountTopUpPrint.h"
#include "TFM_ICData.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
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
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString Quantity = QStringLiteral("FSL");
const QString Price = QStringLiteral("FDJ");

// Only the count and the price of a line are typed; each edited cell is saved at once, which
// totals the document again.
class CountLinesModel : public GridModel
{
public:
    using GridModel::GridModel;

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = GridModel::flags(index);
        const QString field = fieldOf(index.column());
        if (field != Quantity && field != Price)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (!GridModel::setData(index, value, role))
            return false;
        return guarded([this] {
            DataSet &lines = *dataSet();
            if (!lines.isEditing())
                return;
            TransactionGuard tx(lines.database());
            if (!lines.post())
                return;
            tx.commit();
            if (saved)
                saved();
        });
    }

    std::function<void()> saved; // the document's total changed
};

QLineEdit *readOnlyEdit(const QString &name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

QLineEdit *edit(const QString &name)
{
    auto *e = new QLineEdit;
    e->setObjectName(name);
    return e;
}

QPushButton *button(const QString &name, const QString &text)
{
    auto *b = new QPushButton(text);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

CountTopUpPage::CountTopUpPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
                               QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_picker(picker)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("JiCi"));
    buildControls();
    connectActions();
    m_picker.pickTargets().add(PickCallers::CountCardTopUp, PickKind::Goods, this);
}

CountTopUpPage::~CountTopUpPage()
{
    m_picker.pickTargets().remove(this);
}

void CountTopUpPage::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildToolbar());

    auto *title = new QLabel(CountTopUpPrint::DocumentName);
    title->setObjectName(QStringLiteral("TitleLabel"));
    layout->addWidget(title, 0, Qt::AlignHCenter);

    auto *numberRow = new QHBoxLayout;
    m_number = new QLabel;
    m_number->setObjectName(QStringLiteral("DH"));
    m_date = new QLabel;
    m_date->setObjectName(QStringLiteral("FDate"));
    numberRow->addWidget(new QLabel(QStringLiteral("流 水 号：")));
    numberRow->addWidget(m_number);
    numberRow->addStretch();
    numberRow->addWidget(new QLabel(QStringLiteral("日  期：")));
    numberRow->addWidget(m_date);
    m_auditedMark = new QLabel(QStringLiteral("已审核"));
    m_auditedMark->setObjectName(QStringLiteral("AuditedMark"));
    m_auditedMark->hide();
    numberRow->addWidget(m_auditedMark);
    layout->addLayout(numberRow);

    layout->addWidget(buildCardGroup());

    auto *model = new CountLinesModel(&m_data.ICJiCi_D());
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
    model->setEditable(true);
    model->saved = [this] { m_due->setText(m_data.ICJiCi_M().text(QStringLiteral("FYS_JinE"))); };
    auto *items = new QGroupBox(QStringLiteral("计次项目"));
    auto *itemsLayout = new QVBoxLayout(items);
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), model);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->view()->installEventFilter(this);
    itemsLayout->addWidget(m_grid);
    layout->addWidget(items, 1);
    layout->addWidget(buildAmounts());
}

QWidget *CountTopUpPage::buildToolbar()
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char *, QString> buttons[] = {
        {"PriorButton", QStringLiteral("上一张")},  {"NextButton", QStringLiteral("下一张")},
        {"NewButton", QStringLiteral("新 单")},     {"VoidButton", QStringLiteral("作 废")},
        {"PrintButton", QStringLiteral("打 印")},   {"CloseButton", QStringLiteral("关  闭")},
        {"AuditButton", QStringLiteral("审 核")},   {"FindButton", QStringLiteral("查 询")},
        {"SettingsButton", QStringLiteral("系统设置")}, {"MenuButton", QStringLiteral(">")}};
    for (const auto &[name, text] : buttons)
        row->addWidget(button(QString::fromLatin1(name), text));
    row->addStretch();
    return bar;
}

QGroupBox *CountTopUpPage::buildCardGroup()
{
    m_cardGroup = new QGroupBox(QStringLiteral("基本资料"));
    auto *form = new QFormLayout(m_cardGroup);
    auto *cardRow = new QHBoxLayout;
    m_cardNo = edit(QStringLiteral("FCardNo"));
    m_cardNo->installEventFilter(this);
    cardRow->addWidget(m_cardNo);
    cardRow->addWidget(button(QStringLiteral("CardListButton"), QStringLiteral("*")));
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    m_memberName = readOnlyEdit(QStringLiteral("HY_Name"));
    m_memberSex = readOnlyEdit(QStringLiteral("HY_Sex"));
    m_cardType = readOnlyEdit(QStringLiteral("FTypeName"));
    m_opened = readOnlyEdit(QStringLiteral("KS_Date"));
    form->addRow(QStringLiteral("会员姓名"), m_memberName);
    form->addRow(QStringLiteral("会员性别"), m_memberSex);
    form->addRow(QStringLiteral("卡片类型"), m_cardType);
    form->addRow(QStringLiteral("开户日期"), m_opened);
    m_expiry = edit(QStringLiteral("FYXQ"));
    m_expiry->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    m_expiry->installEventFilter(this);
    form->addRow(QStringLiteral("有 效 期"), m_expiry);
    m_memo = edit(QStringLiteral("FMemo"));
    m_memo->installEventFilter(this);
    form->addRow(QStringLiteral("备    注"), m_memo);
    return m_cardGroup;
}

QWidget *CountTopUpPage::buildAmounts()
{
    m_amounts = new QWidget;
    auto *row = new QHBoxLayout(m_amounts);
    m_due = readOnlyEdit(QStringLiteral("FYS_JinE"));
    m_received = edit(QStringLiteral("FSS_JinE"));
    m_addItems = button(QStringLiteral("AddItemsButton"), QStringLiteral("添加项目"));
    row->addWidget(new QLabel(QStringLiteral("应收金额")));
    row->addWidget(m_due);
    row->addWidget(new QLabel(QStringLiteral("实收金额[F3]")));
    row->addWidget(m_received);
    row->addWidget(m_addItems);
    return m_amounts;
}

void CountTopUpPage::connectActions()
{
    const auto on = [this](const char *name, std::function<void()> work) {
        connect(findChild<QPushButton *>(QString::fromLatin1(name)), &QPushButton::clicked, this,
                [work = std::move(work)] { guarded(work); });
    };
    on("PriorButton", [this] { moveTo(false); });
    on("NextButton", [this] { moveTo(true); });
    on("NewButton", [this] { newDocument(); });
    on("VoidButton", [this] { voidDocument(); });
    on("AuditButton", [this] { audit(); });
    on("PrintButton", [this] {
        if (print)
            print();
    });
    on("CloseButton", [this] {
        if (closeWindow)
            closeWindow();
    });
    on("SettingsButton", [this] {
        if (openSettings)
            openSettings();
    });
    // The card document finder and the card list are other windows, not part of the program yet.
    on("FindButton", [this] {
        if (!m_drillDown)
            Prompt::instance().inform(QStringLiteral("会员卡计次查询尚未提供。"));
    });
    on("CardListButton", [] { Prompt::instance().inform(QStringLiteral("会员资料查看尚未提供。")); });
    on("AddItemsButton", [this] { addItems(); });

    auto *menu = new QMenu(this);
    menu->addAction(QStringLiteral("单据打印"), this, [this] {
        if (print)
            guarded(print);
    });
    menu->addAction(QStringLiteral("单据设置"), this, [this] {
        if (openPrintSettings)
            guarded([this] { openPrintSettings(CountTopUpPrint::DocumentName); });
    });
    findChild<QPushButton *>(QStringLiteral("MenuButton"))->setMenu(menu);

    auto *toReceived = new QShortcut(QKeySequence(Qt::Key_F3), this);
    toReceived->setContext(Qt::WidgetWithChildrenShortcut);
    connect(toReceived, &QShortcut::activated, m_received, [this] { m_received->setFocus(); });

    connect(m_cardNo, &QLineEdit::editingFinished, this, [this] { leaveCardBox(); });
    connect(m_expiry, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { writeField(QStringLiteral("FYXQ"), m_expiry->text()); }); });
    connect(m_memo, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { writeField(QStringLiteral("FMemo"), m_memo->text()); }); });
    connect(m_received, &QLineEdit::editingFinished, this,
            [this] { guarded([this] { writeField(QStringLiteral("FSS_JinE"), m_received->text()); }); });

    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!hasHeader() || isAudited())
            return;
        QMenu popup;
        popup.addAction(QStringLiteral("添  加"), this, [this] { guarded([this] { addItems(); }); });
        popup.addAction(QStringLiteral("删  除"), this, [this] { guarded([this] { deleteLine(); }); });
        popup.exec(m_grid->view()->viewport()->mapToGlobal(at));
    });
}

bool CountTopUpPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_cardNo) {
                leaveCardBox();
                m_expiry->setFocus();
            }
            else if (watched == m_expiry)
                m_memo->setFocus();
            else if (watched == m_memo)
                m_addItems->setFocus();
            else if (watched == m_grid->view())
                nextGridColumn();
            else
                return QWidget::eventFilter(watched, event);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Enter in the grid walks its columns; after the price the clerk adds the next item.
void CountTopUpPage::nextGridColumn()
{
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || m_grid->model()->fieldOf(current.column()) == Price) {
        m_addItems->setFocus();
        return;
    }
    if (current.column() + 1 < m_grid->model()->columnCount())
        view->setCurrentIndex(current.sibling(current.row(), current.column() + 1));
}

void CountTopUpPage::showPage(bool drillDown)
{
    m_drillDown = drillDown;
    if (!drillDown) {
        DataSet &header = m_data.ICJiCi_M();
        header.close();
        header.setSql(QStringLiteral("select * from ICJiCi_M where id=0"));
        header.open();
        header.last();
        checkCard();
        m_data.reloadJiCiLines();
        m_data.ICCardMsg_V().close();
    }
    showDocument();
}

void CountTopUpPage::newDocument()
{
    if (m_drillDown)
        return;
    writeEdits();
    DataSet &header = m_data.ICJiCi_M();
    if (!header.isOpen())
        header.open();
    if (!header.append())
        return;
    m_data.reloadJiCiLines();
    openCardView(header.text(QStringLiteral("FCardNo")));
    showDocument();
    m_cardNo->setFocus();
}

void CountTopUpPage::moveTo(bool next)
{
    DataSet &header = m_data.ICJiCi_M();
    if (!header.isOpen())
        return;
    writeEdits();
    if (next)
        header.next();
    else
        header.prior();
    m_data.reloadJiCiLines();
    openCardView(header.text(QStringLiteral("FCardNo")));
    showDocument();
}

// The clerk picks items for a saved document: the header is saved first and so takes its number.
void CountTopUpPage::addItems()
{
    if (!hasHeader() || isAudited())
        return;
    writeEdits();
    if (!postHeader())
        return;
    m_data.ICJiCi_M().refresh();
    m_data.reloadJiCiLines();
    showDocument();
    m_picker.pick(PickCallers::CountCardTopUp, TFM_BasicSet::GoodsPage);
    m_grid->view()->setFocus();
    const int column = m_grid->model()->columnOf(Quantity);
    const QModelIndex current = m_grid->view()->currentIndex();
    m_grid->view()->setCurrentIndex(m_grid->model()->index(current.isValid() ? current.row() : 0, column));
}

PickOutcome CountTopUpPage::pickGoods(const PickedGoods *goods)
{
    if (!goods || !hasHeader())
        return PickOutcome::Close;
    DataSet &lines = m_data.ICJiCi_D();
    TransactionGuard tx(m_data.database());
    if (!lines.append())
        return PickOutcome::Close;
    lines.setValue(QStringLiteral("Fincode"), goods->code);
    lines.setValue(Quantity, 1);
    lines.setValue(Price, goods->retail.toString());
    lines.setValue(QStringLiteral("FJJ"), goods->cost.toString());
    if (!lines.post()) {
        lines.cancel();
        return PickOutcome::Close;
    }
    tx.commit();
    m_data.reloadJiCiLines();
    m_data.ICJiCi_D().last();
    showDocument();
    return PickOutcome::Close;
}

void CountTopUpPage::deleteLine()
{
    if (!hasHeader() || isAudited())
        return;
    m_data.deleteJiCiLine();
    m_data.reloadJiCiLines();
    showDocument();
}

void CountTopUpPage::audit()
{
    if (!hasHeader())
        return;
    writeEdits();
    // The amounts are compared as the clerk sees them, before the save may reformat them.
    const QString due = shownDue();
    const QString received = m_received->text();
    if (!postHeader())
        return;
    const QString number = m_data.ICJiCi_M().text(QStringLiteral("DH"));
    auditCountTopUp(m_data.database(), m_context(), number, due, received);
    m_data.ICJiCi_M().refresh();
    openCardView(m_data.ICJiCi_M().text(QStringLiteral("FCardNo")));
    showDocument();
}

void CountTopUpPage::voidDocument()
{
    if (!hasHeader())
        return;
    DataSet &header = m_data.ICJiCi_M();
    if (header.state() == DataSet::State::Insert) {
        header.cancel(); // never saved: nothing to delete
    } else {
        if (header.isEditing())
            header.cancel();
        if (!voidCardDocument(m_data.database(), CardLinesDocument::CountTopUp, header.text(QStringLiteral("DH"))))
            return;
        header.refresh(DataSet::PendingChanges::Refuse);
    }
    m_data.reloadJiCiLines();
    openCardView(hasHeader() ? header.text(QStringLiteral("FCardNo")) : QString());
    showDocument();
}

// The card is checked when the clerk leaves a card box whose text was changed.
void CountTopUpPage::leaveCardBox()
{
    if (!hasHeader() || isAudited() || m_cardNo->text() == m_data.ICJiCi_M().text(QStringLiteral("FCardNo")))
        return;
    guarded([this] { checkCard(); });
}

void CountTopUpPage::checkCard()
{
    DataSet &header = m_data.ICJiCi_M();
    if (hasHeader() && !isAudited() && m_cardNo->text() != header.text(QStringLiteral("FCardNo")))
        header.setValue(QStringLiteral("FCardNo"), m_cardNo->text().trimmed());
    const QString card = hasHeader() ? header.text(QStringLiteral("FCardNo")).trimmed() : QString();
    if (card.isEmpty()) {
        m_data.ICCardMsg_V().close();
        showDocument();
        return;
    }
    openCardView(card);
    if (isAudited()) {
        showDocument();
        return;
    }
    const QString refusal = countCardRefusal(m_data.ICCardMsg_V(), serverNow(m_data.database()).date());
    if (!refusal.isEmpty()) {
        refuseCard(refusal);
        return;
    }
    if (header.isEditing())
        header.setValue(QStringLiteral("FYXQ"), m_data.ICCardMsg_V().value(QStringLiteral("YX_Date")));
    showDocument();
}

void CountTopUpPage::refuseCard(const QString &message)
{
    Prompt::instance().inform(message);
    m_data.ICCardMsg_V().close();
    m_data.ICJiCi_M().setValue(QStringLiteral("FCardNo"), QString());
    showDocument();
    m_cardNo->setFocus();
}

bool CountTopUpPage::openCardView(const QString &text)
{
    DataSet &card = m_data.ICCardMsg_V();
    card.close();
    if (text.trimmed().isEmpty())
        return false;
    card.setSql(QStringLiteral("select * from ICCardMsg_V where CardNo=:CardNo or CardNNo=:CardNNo"));
    card.setParam(QStringLiteral("CardNo"), text.trimmed());
    card.setParam(QStringLiteral("CardNNo"), text.trimmed());
    card.open();
    return card.currentRow() >= 0;
}

void CountTopUpPage::writeField(const QString &field, const QString &text)
{
    if (!hasHeader() || isAudited())
        return;
    DataSet &header = m_data.ICJiCi_M();
    if (header.text(field) == text)
        return;
    if (text.trimmed().isEmpty())
        header.setValue(field, QVariant());
    else if (field == QStringLiteral("FYXQ"))
        header.setValue(field, SqlDates::toDate(text.trimmed()));
    else
        header.setValue(field, text.trimmed());
}

void CountTopUpPage::writeEdits()
{
    writeField(QStringLiteral("FYXQ"), m_expiry->text());
    writeField(QStringLiteral("FMemo"), m_memo->text());
    writeField(QStringLiteral("FSS_JinE"), m_received->text());
}

bool CountTopUpPage::postHeader()
{
    DataSet &header = m_data.ICJiCi_M();
    if (!header.isEditing())
        return true;
    TransactionGuard tx(m_data.database());
    if (!header.post())
        return false;
    tx.commit();
    return true;
}

QString CountTopUpPage::shownDue() const
{
    return m_due->text();
}

bool CountTopUpPage::hasHeader() const
{
    const DataSet &header = m_data.ICJiCi_M();
    return header.isOpen() && header.currentRow() >= 0;
}

bool CountTopUpPage::isAudited() const
{
    return hasHeader() && m_data.ICJiCi_M().flag(QStringLiteral("isFlag"));
}

void CountTopUpPage::showDocument()
{
    const DataSet &header = m_data.ICJiCi_M();
    const bool has = hasHeader();
    const auto field = [&](const char *name) { return has ? header.text(QString::fromLatin1(name)) : QString(); };
    m_number->setText(field("DH"));
    m_date->setText(field("FDate"));
    m_cardNo->setText(field("FCardNo"));
    m_expiry->setText(field("FYXQ"));
    m_memo->setText(field("FMemo"));
    m_due->setText(field("FYS_JinE"));
    m_received->setText(field("FSS_JinE"));
    showCard();
    showAuditedState();
}

void CountTopUpPage::showCard()
{
    const DataSet &card = m_data.ICCardMsg_V();
    const bool has = card.isOpen() && card.currentRow() >= 0;
    const auto field = [&](const char *name) { return has ? card.text(QString::fromLatin1(name)) : QString(); };
    m_memberName->setText(field("HY_Name"));
    m_memberSex->setText(field("HY_Sex"));
    m_cardType->setText(field("FTypeName"));
    m_opened->setText(field("KS_Date"));
}

void CountTopUpPage::showAuditedState()
{
    const bool audited = isAudited();
    m_auditedMark->setVisible(audited);
    m_cardGroup->setEnabled(!audited);
    m_amounts->setEnabled(!audited);
    m_grid->view()->setEditTriggers(audited ? QAbstractItemView::NoEditTriggers
                                            : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                  | QAbstractItemView::AnyKeyPressed);
}
