/*
 * Lists purchase receipts with their payment status in a header DataSet, with a detail DataSet of
 * lines that follows the current receipt's number, and lets the clerk change one receipt's status
 * and paid date at a time. The header set keeps edits in batch mode only: each post runs writeRow,
 * which writes through PaymentList::savePayment against the payment captured when the edit began
 * (m_shown) and throws AbortPost for any outcome but Saved. After a save or a pay-all, reload
 * reads the list again from the store and returns to the same receipt. Showing the window resets
 * the filters and closes both lists, so it opens empty until a query; hiding it saves a pending
 * edit.
 */
#include "TFM_SFKuan.h"

#include "PaymentGrid.h"
#include "PaymentList.h"

#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/SqlDates.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/PickListDelegate.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QList<GridColumn> headerColumns()
{
    return {{QStringLiteral("单号"), QStringLiteral("单号"), 130},   {QStringLiteral("原始单号"), QStringLiteral("原始单号"), 110},
            {QStringLiteral("日期"), QStringLiteral("日期"), 90},    {QStringLiteral("供应商"), QStringLiteral("供应商"), 150},
            {QStringLiteral("金额"), QStringLiteral("金额"), 90},    {QStringLiteral("付款方式"), QStringLiteral("付款方式"), 80},
            {QStringLiteral("付款日期"), QStringLiteral("付款日期"), 90}, {QStringLiteral("备注"), QStringLiteral("备注"), 150}};
}

QList<GridColumn> lineColumns()
{
    return {{QStringLiteral("编号"), QStringLiteral("编号"), 100}, {QStringLiteral("名称"), QStringLiteral("名称"), 150},
            {QStringLiteral("规格"), QStringLiteral("规格型号"), 90}, {QStringLiteral("单位"), QStringLiteral("单位"), 50},
            {QStringLiteral("单价"), QStringLiteral("单价"), 70},  {QStringLiteral("数量"), QStringLiteral("数量"), 70},
            {QStringLiteral("金额"), QStringLiteral("金额"), 80},  {QStringLiteral("产地"), QStringLiteral("产地"), 80}};
}

} // namespace

TFM_SFKuan::TFM_SFKuan(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QTabWidget(this))
    , m_list(new DataSet(data.ADOConn(), this))
    , m_lines(new DataSet(data.ADOConn(), this))
{
    setObjectName(QStringLiteral("FM_SFKuan"));
    setWindowTitle(QStringLiteral("按单据付款单"));
    resize(1000, 640);
    m_list->setObjectName(QStringLiteral("ADO_SFKuan"));
    m_lines->setObjectName(QStringLiteral("ADO_SFKuan_D"));

    // The list reads a view; its rows are written by number through PaymentList, as each is
    // posted, so the DataSet itself only holds the edit (batch mode, never applied).
    m_list->setCachedUpdates(true);
    // Inserting is refused outright, so the list can never hold a receipt the store lacks.
    m_list->beforeInsert = [](DataSet &) { throw AbortPost{}; };
    // Posting a row writes it to the store at once through writeRow; an AbortPost thrown there
    // makes the post fail.
    m_list->beforePost = [this](DataSet &list) { writeRow(list); };
    // An edit starts from what the row shows; the save writes only while the store still holds it.
    connect(m_list, &DataSet::stateChanged, this, [this](DataSet::State state) {
        // m_shown is captured as the row enters Edit, before the clerk changes anything, and
        // writeRow compares the store against it.
        if (state == DataSet::State::Edit)
            m_shown = shownPayment();
    });
    m_lines->setReadOnly(true);
    m_lines->setSql(PaymentList::LinesSql);
    // The lines follow the current header row, its 单号 bound as the query's number parameter.
    m_lines->setMaster(m_list, PaymentList::NumberField, PaymentList::LinesParam);

    m_headerModel = new PaymentGridModel(m_list, this);
    m_headerModel->setColumns(headerColumns());
    m_headerModel->setFooterRows({{{QStringLiteral("单号"), GridFooter::Kind::Text, QStringLiteral("        单据数量：")},
                                   {QStringLiteral("原始单号"), GridFooter::Kind::Count, {}},
                                   {QStringLiteral("供应商"), GridFooter::Kind::Text, QStringLiteral("    金额合计：")},
                                   {QStringLiteral("金额"), GridFooter::Kind::Sum, {}}}});
    m_headerModel->setEditable(true);
    m_lineModel = new GridModel(m_lines, this);
    m_lineModel->setColumns(lineColumns());
    m_lineModel->setFooterRows({{{QStringLiteral("编号"), GridFooter::Kind::Text, QStringLiteral("        品项数量：")},
                                 {QStringLiteral("名称"), GridFooter::Kind::Count, {}},
                                 {QStringLiteral("数量"), GridFooter::Kind::Sum, {}},
                                 {QStringLiteral("金额"), GridFooter::Kind::Sum, {}}}});

    m_book->setObjectName(QStringLiteral("Book"));
    m_book->addTab(buildPage(), QStringLiteral("按单据付款单"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
}

TFM_SFKuan::~TFM_SFKuan() = default;

QWidget *TFM_SFKuan::buildPage()
{
    auto *page = new QWidget(m_book);
    page->setObjectName(QStringLiteral("SFKuan"));
    auto *layout = new QVBoxLayout(page);

    auto *filters = new QHBoxLayout;
    const auto datePicker = [page](const QString &name) {
        auto *edit = new QDateEdit(QDate::currentDate(), page);
        edit->setObjectName(name);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return edit;
    };
    m_from = datePicker(QStringLiteral("DateTimePicker1"));
    m_to = datePicker(QStringLiteral("DateTimePicker2"));
    filters->addWidget(new QLabel(QStringLiteral("日期范围：从"), page));
    filters->addWidget(m_from);
    filters->addWidget(new QLabel(QStringLiteral("到"), page));
    filters->addWidget(m_to);

    m_status = new QComboBox(page);
    m_status->setObjectName(QStringLiteral("ComboBox1"));
    m_status->addItems({PaymentList::AllItems, PaymentList::Unpaid, PaymentList::Paid});
    // A new status reruns the query at once, except while setUpPage resets the filters and when
    // the combo's text is empty.
    connect(m_status, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_settingUp && !m_status->currentText().isEmpty())
            guarded([this] { query(); });
    });
    filters->addWidget(new QLabel(QStringLiteral("付款状态"), page));
    filters->addWidget(m_status);

    m_provider = new QComboBox(page);
    m_provider->setObjectName(QStringLiteral("ComboBox2"));
    m_provider->setMinimumWidth(150);
    filters->addWidget(new QLabel(QStringLiteral("供应商"), page));
    filters->addWidget(m_provider);

    m_original = new QLineEdit(page);
    m_original->setObjectName(QStringLiteral("Edit1"));
    filters->addWidget(new QLabel(QStringLiteral("原始单号"), page));
    filters->addWidget(m_original);

    m_byDocumentDate = new QRadioButton(QStringLiteral("单据日期"), page);
    m_byDocumentDate->setObjectName(QStringLiteral("RadioButton1"));
    m_byDocumentDate->setChecked(true);
    m_byPaymentDate = new QRadioButton(QStringLiteral("付款日期"), page);
    m_byPaymentDate->setObjectName(QStringLiteral("RadioButton2"));
    filters->addWidget(m_byDocumentDate);
    filters->addWidget(m_byPaymentDate);
    filters->addStretch();
    layout->addLayout(filters);

    auto *buttons = new QHBoxLayout;
    // Each button's action runs through guarded, so an exception from query, payAll or savePayment
    // stops at the click handler.
    const auto button = [&](const QString &name, const QString &text, std::function<void()> pressed) {
        auto *b = new QPushButton(text, page);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [pressed = std::move(pressed)] { guarded(pressed); });
        buttons->addWidget(b);
    };
    button(QStringLiteral("QueryButton"), QStringLiteral("查  询"), [this] { query(); });
    button(QStringLiteral("PayAllButton"), QStringLiteral("全部付款"), [this] { payAll(); });
    button(QStringLiteral("SaveButton"), QStringLiteral("保存付款"), [this] { savePayment(); });
    button(QStringLiteral("CloseButton"), QStringLiteral("退  出"), [this] { reject(); });
    buttons->addStretch();
    layout->addLayout(buttons);

    m_headerGrid = new DataGrid(QStringLiteral("DBGridEh1"), m_headerModel, page);
    QTableView *view = m_headerGrid->view();
    // The status editor offers only Paid and Unpaid, never AllItems; savePayment still refuses any
    // other text with BadStatus.
    view->setItemDelegateForColumn(m_headerModel->columnOf(PaymentList::StatusField),
                                   new PickListDelegate({PaymentList::Paid, PaymentList::Unpaid}, view));
    view->setItemDelegateForColumn(m_headerModel->columnOf(PaymentList::PaidDateField), new DateTextDelegate(view));
    // Any key pressed on a cell starts an edit, as do a double-click and a click on a cell already
    // selected.
    view->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                          | QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked);
    layout->addWidget(m_headerGrid, 3);

    m_lineGrid = new DataGrid(QStringLiteral("DBGridEh2"), m_lineModel, page);
    m_lineGrid->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    HighlightCurrentRow::apply(m_lineGrid->view());
    layout->addWidget(m_lineGrid, 2);
    return page;
}

void TFM_SFKuan::prepare()
{
    setWindowTitle(Caption);
    m_book->setCurrentIndex(0);
}

void TFM_SFKuan::setUpPage()
{
    // m_settingUp keeps the status combo's handler from running a query while the filters are
    // reset.
    m_settingUp = true;
    m_from->setDate(QDate::currentDate());
    m_to->setDate(QDate::currentDate());
    m_status->setCurrentIndex(m_status->findText(PaymentList::AllItems));
    m_provider->clear();
    // The provider list is read again on each set-up, with AllItems appended last and selected, so
    // every provider is taken by default.
    m_provider->addItems(m_data.ListColumn(QStringLiteral("ProviderMsg"), QStringLiteral("FName")));
    m_provider->addItem(PaymentList::AllItems);
    m_provider->setCurrentIndex(m_provider->count() - 1);
    m_settingUp = false;
    // Any edit still cached is dropped and both lists are closed, so reload does nothing until the
    // next query opens the list.
    m_list->cancelUpdates();
    m_list->close();
    m_lines->close();
}

void TFM_SFKuan::query()
{
    // A row that fails to save has been told and shows as stored: the query goes on.
    if (m_list->isEditing())
        savePayment();
    PaymentList::Filter filter;
    filter.from = m_from->date();
    filter.to = m_to->date();
    filter.status = m_status->currentText();
    filter.provider = m_provider->currentText();
    filter.originalNumber = m_original->text();
    filter.byPaymentDate = m_byPaymentDate->isChecked();
    // Drops any edit still cached before the new query, so reopening the list cannot carry it
    // over.
    m_list->cancelUpdates();
    PaymentList::applyFilter(*m_list, filter);
    m_list->open();
}

PaymentList::Payment TFM_SFKuan::shownPayment() const
{
    // A paid date that does not convert to a valid date reads as no date, matching a receipt never
    // paid.
    const QDate paidOn = SqlDates::toDate(m_list->value(PaymentList::PaidDateField));
    return {m_list->text(PaymentList::StatusField), paidOn.isValid() ? std::optional<QDate>(paidOn) : std::nullopt};
}

// Each posted row is written at once, in its own transaction. A failure has been rolled back
// before it is told; the row stays being edited, so nothing the clerk typed is lost. A row another
// workstation changed meanwhile is not written: the clerk is told, and the list shows the store.
void TFM_SFKuan::writeRow(DataSet &list)
{
    // The number of the row being posted, which savePayment uses to find the receipt in the store.
    const QString number = list.text(PaymentList::NumberField);
    PaymentList::SaveOutcome outcome = PaymentList::SaveOutcome::Gone;
    try {
        // Compares the store with m_shown and writes only the columns in which the row now differs
        // from it; a database failure throws, and the save has rolled back before this catch
        // reports it.
        outcome = PaymentList::savePayment(list.database(), number, m_shown, shownPayment());
    } catch (const std::exception &) {
        ErrorGuard::reportCurrentExceptionAs(PaymentList::FailedMessage);
        // Aborting the post keeps the row in Edit, with what the clerk typed.
        throw AbortPost{};
    }
    switch (outcome) {
    case PaymentList::SaveOutcome::Saved:
        return;
    case PaymentList::SaveOutcome::Changed:
        Prompt::instance().warn(PaymentList::ChangedElsewhereMessage);
        // A save drops the edit itself; a move to another row leaves it to the event loop.
        m_stale = true;
        // The zero-delay timer runs dropStaleEdit once the failing post has returned, which
        // cancels the edit and reads the list again.
        QTimer::singleShot(0, this, [this] { dropStaleEdit(); });
        break;
    case PaymentList::SaveOutcome::BadStatus:
        Prompt::instance().warn(PaymentList::BadStatusMessage);
        break;
    case PaymentList::SaveOutcome::Gone:
        Prompt::instance().warn(PaymentList::FailedMessage);
        break;
    }
    // Every outcome but Saved ends here, so the post fails and the row stays in Edit until it is
    // saved again or cancelled.
    throw AbortPost{};
}

void TFM_SFKuan::dropStaleEdit()
{
    // Clears the flag and goes on only if it was set; a savePayment that ran first has already
    // cleared it, so the queued call then does nothing.
    if (!std::exchange(m_stale, false))
        return;
    if (m_list->isEditing())
        m_list->cancel();
    reload();
}

bool TFM_SFKuan::savePayment()
{
    // With no edit pending there is nothing to write, which counts as a success.
    if (!m_list->isEditing())
        return true;
    const bool saved = m_list->post();
    // The failure was already reported in writeRow; cancelling puts the row back to what it showed
    // before the edit.
    if (!saved)
        m_list->cancel();
    // The reload below already shows the store, so a dropStaleEdit queued by this post finds the
    // flag cleared and does nothing.
    m_stale = false;
    // Reloads after both outcomes; after a success it discards the cached copy of the written row
    // and reads it back from the store.
    reload();
    return saved;
}

void TFM_SFKuan::payAll()
{
    if (!Prompt::instance().confirm(PaymentList::PayAllQuestion))
        return;
    // The receipts paid are those the clerk saw unpaid when saying yes: saving the row being
    // edited reads the list again, which may then hold receipts made unpaid elsewhere meanwhile.
    const QStringList unpaid = PaymentList::unpaidNumbers(*m_list);
    // If the pending edit fails to save, nothing is paid; the clerk has already been told why.
    if (m_list->isEditing() && !savePayment())
        return;
    try {
        // Every listed receipt not shown as paid is marked paid today in one transaction; the
        // count it returns goes unused.
        PaymentList::payAll(m_list->database(), unpaid, QDate::currentDate());
    } catch (const std::exception &) {
        ErrorGuard::reportCurrentExceptionAs(PaymentList::FailedMessage);
        // On failure every receipt is left as it was, and the list is read again before returning,
        // with no success message.
        reload();
        return;
    }
    reload();
    Prompt::instance().inform(PaymentList::PaidMessage);
}

// The list read again as stored, staying on the receipt that was current.
void TFM_SFKuan::reload()
{
    // Before the first query the list is closed and there is nothing to reload.
    if (!m_list->isOpen())
        return;
    // Remembers the current receipt's number, or an empty text when no row is current, so the
    // reopened list can return to it.
    const QString current = m_list->currentRow() >= 0 ? m_list->text(PaymentList::NumberField) : QString();
    m_list->cancelUpdates();
    m_list->open();
    if (!current.isEmpty())
        m_list->locate(PaymentList::NumberField, current);
}

void TFM_SFKuan::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A show caused by the window system, such as restoring a minimized window, keeps the filters
    // and the list as they are.
    if (event->spontaneous())
        return;
    setUpPage();
}

// FormClose: the row being edited is saved as the window closes.
void TFM_SFKuan::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Only a hide the window system did not cause, such as closing the dialog, saves the pending
    // edit; minimizing leaves it in progress.
    if (!event->spontaneous() && m_list->isEditing())
        guarded([this] { savePayment(); });
}
