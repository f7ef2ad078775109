/*
 * A modal finder over the current shift's bills, used in five roles that setRole picks before each
 * showing. One tab lists bill headers with their lines below; the other sums the shift's items.
 * Each showing lays out the tender columns from the payment dialog's settings and queries the
 * current tab, and switching tabs while visible queries again. From the list, a still-open bill
 * can be resumed into the shown checkout by double-click or Enter, and in the Reprint role a
 * settled bill's receipt goes through the printReceipt callback. The summary prints through
 * reportOutput or the system output.
 */
#include "TFM_JXCFind.h"

#include "pos/core/PickCallers.h"
#include "pos/core/TillPrintout.h"

#include "TillCheckout.h"
#include "pos/core/PaymentDialogLayout.h"
#include "pos/core/ReceiptPrinter.h"
#include "pos/core/ShiftQueries.h"
#include "pos/core/ShiftSummaryPrint.h"
#include "pos/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/db/Sql.h"
#include "common/db/SystemIni.h"
#include "common/print/SystemReportOutput.h"
#include "common/text/IniFile.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/InputBoundary.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"
#include "common/ui/TFM_PrintSet.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Tab indexes follow the order in which the constructor adds the tabs.
constexpr int ListTab = 0;
constexpr int SummaryTab = 1;
// Indexes into the status box, whose items are AllBills (0), Settled (1) and Open (2).
constexpr int SettledItem = 1;
constexpr int OpenItem = 2;

// Columns from index 4 follow tendersShown in order, e.g. {true, false} leaves XJ_JE as shown and
// hides CZ_JE; an empty list changes nothing.
QList<GridColumn> headerColumns(const QList<bool> &tendersShown)
{
    QList<GridColumn> columns = {
        {QStringLiteral("DH"), QStringLiteral("单号"), 150},      {QStringLiteral("FDate"), QStringLiteral("日期"), 100},
        {QStringLiteral("YS_JE"), QStringLiteral("应收金额")},    {QStringLiteral("FJE"), QStringLiteral("实收金额")},
        {QStringLiteral("XJ_JE"), QStringLiteral("现金")},        {QStringLiteral("CZ_JE"), QStringLiteral("储值卡")},
        {QStringLiteral("XY_JE"), QStringLiteral("银行卡")},      {QStringLiteral("PJ_JE"), QStringLiteral("票券")},
        {QStringLiteral("QT_JE"), QStringLiteral("其它")},        {QStringLiteral("JC_JE"), QStringLiteral("计次")},
        {QStringLiteral("FFZR"), QStringLiteral("负责人")},       {QStringLiteral("isFlag"), QStringLiteral("审核"), 50},
    };
    // The tenders' columns follow the payment dialog: a disabled tender's column is hidden.
    for (int i = 0; i < tendersShown.size() && 4 + i < columns.size(); ++i)
        columns[4 + i].visible = tendersShown[i];
    return columns;
}

// Builds one footer row: a text label under the first field, a row count under the counted field
// and a sum under each listed field, e.g. 单据数量： under 单号 and the bill count under 日期.
QList<QList<GridFooter>> sumFooters(const QString &first, const QString &label, const QString &counted, const QStringList &sums)
{
    QList<GridFooter> row{{first, GridFooter::Kind::Text, label}, {counted, GridFooter::Kind::Count, {}}};
    for (const QString &field : sums)
        row.append({field, GridFooter::Kind::Sum, {}});
    return {row};
}

} // namespace

TFM_JXCFind::TFM_JXCFind(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_programDir(std::move(programDir))
    , m_headers(std::make_unique<DataSet>(data.ADOConn()))
    , m_lines(std::make_unique<DataSet>(data.ADOConn()))
    , m_summary(std::make_unique<DataSet>(data.ADOConn()))
{
    setObjectName(QStringLiteral("FM_JXCFind"));
    resize(900, 600);
    // All three datasets take the store connection as it is when the window is built.
    m_headers->setReadOnly(true);
    ShiftQueries::followLines(*m_lines, *m_headers);

    auto *layout = new QVBoxLayout(this);
    m_tabs = add(new QTabWidget(this), QStringLiteral("PageControl1"));
    m_tabs->addTab(buildListTab(), QStringLiteral("明细表"));
    m_tabs->addTab(buildSummaryTab(), QStringLiteral("汇总表"));
    layout->addWidget(m_tabs);
    // Switching tabs queries the new tab only while the window is visible; setRole blocks this
    // signal so that a showing queries just once.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (isVisible())
            guarded([this] { queryCurrentTab(); });
    });
}

TFM_JXCFind::~TFM_JXCFind() = default;

QWidget *TFM_JXCFind::buildListTab()
{
    // The edits are found again by name through control, so Edit1 to Edit4 must keep the names
    // given here.
    auto *page = add(new QWidget, QStringLiteral("TabSheet1"));
    auto *layout = new QVBoxLayout(page);
    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("单号：")));
    conditions->addWidget(add(new QLineEdit, QStringLiteral("Edit1")));
    conditions->addWidget(new QLabel(QStringLiteral("操作员：")));
    auto *cashier = add(new QLineEdit, QStringLiteral("Edit2"));
    // Read-only: showEvent fills it with the session's cashier.
    cashier->setReadOnly(true);
    conditions->addWidget(cashier);
    conditions->addWidget(new QLabel(QStringLiteral("审核状态：")));
    m_status = add(new QComboBox, QStringLiteral("ComboBox1"));
    m_status->addItems({ShiftQueries::AllBills, ShiftQueries::Settled, ShiftQueries::Open});
    m_status->setCurrentIndex(-1); // all bills until a role presets it
    // The status is set by the role and cannot be changed by the user.
    m_status->setEnabled(false);
    conditions->addWidget(m_status);
    QPushButton *find = add(namedButton(QString(), QStringLiteral("查询(F3)")), QStringLiteral("Button1"));
    QPushButton *ok = add(namedButton(QString(), QStringLiteral("确定(F2)")), QStringLiteral("Button2"));
    QPushButton *close = add(namedButton(QString(), QStringLiteral("关闭(ESC)")), QStringLiteral("Button3"));
    for (QPushButton *button : {find, ok, close})
        conditions->addWidget(button);
    conditions->addStretch();
    layout->addLayout(conditions);

    m_headerModel = new GridModel(m_headers.get(), this);
    // Starts from the columns as headerColumns makes them; showTenderColumns replaces them at each
    // showing.
    m_headerModel->setColumns(headerColumns({}));
    m_headerModel->setFooterRows(sumFooters(QStringLiteral("DH"), QStringLiteral("单据数量："), QStringLiteral("FDate"),
                                            {QStringLiteral("YS_JE"), QStringLiteral("FJE"), QStringLiteral("XJ_JE"),
                                             QStringLiteral("CZ_JE"), QStringLiteral("XY_JE"), QStringLiteral("PJ_JE"),
                                             QStringLiteral("QT_JE"), QStringLiteral("JC_JE")}));
    m_headerGrid = new DataGrid(QStringLiteral("DBGridEh1"), m_headerModel);
    HighlightCurrentRow::apply(m_headerGrid->view());

    auto *lineModel = new GridModel(m_lines.get(), this);
    lineModel->setColumns({{QStringLiteral("Fincode"), QStringLiteral("编号"), 100},
                           {QStringLiteral("FName"), QStringLiteral("名称"), 150},
                           {QStringLiteral("FGuge"), QStringLiteral("规格型号")},
                           {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
                           {QStringLiteral("FSL"), QStringLiteral("数量")},
                           {QStringLiteral("FDJ"), QStringLiteral("单价")},
                           {QStringLiteral("FJE"), QStringLiteral("金额")},
                           {QStringLiteral("DPMemo"), QStringLiteral("备注")}});
    lineModel->setFooterRows(sumFooters(QStringLiteral("Fincode"), QStringLiteral("品项数量："), QStringLiteral("FName"),
                                        {QStringLiteral("FJE")}));
    auto *lineGrid = new DataGrid(QStringLiteral("DBGridEh2"), lineModel);
    HighlightCurrentRow::apply(lineGrid->view());

    auto *split = new QSplitter(Qt::Vertical);
    split->addWidget(m_headerGrid);
    split->addWidget(lineGrid);
    layout->addWidget(split, 1);

    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { listQuery(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { reprint(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click tries to resume the bill; pickBill ignores it unless the session's pick
    // caller is Suspended.
    connect(m_headerGrid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { pickBill(); }); });
    return page;
}

QWidget *TFM_JXCFind::buildSummaryTab()
{
    auto *page = add(new QWidget, QStringLiteral("TabSheet2"));
    auto *layout = new QVBoxLayout(page);
    auto *conditions = new QHBoxLayout;
    conditions->addWidget(new QLabel(QStringLiteral("单号：")));
    conditions->addWidget(add(new QLineEdit, QStringLiteral("Edit3")));
    conditions->addWidget(new QLabel(QStringLiteral("编号/名称/规格型号：")));
    conditions->addWidget(add(new QLineEdit, QStringLiteral("Edit4")));
    QPushButton *find = add(namedButton(QString(), QStringLiteral("查  询")), QStringLiteral("Button4"));
    QPushButton *print = add(namedButton(QString(), QStringLiteral("打印")), QStringLiteral("Button5"));
    QPushButton *settings = add(namedButton(QString(), QStringLiteral("打印设置")), QStringLiteral("Button6"));
    QPushButton *close = add(namedButton(QString(), QStringLiteral("关  闭")), QStringLiteral("Button7"));
    for (QPushButton *button : {find, print, settings, close})
        conditions->addWidget(button);
    conditions->addStretch();
    layout->addLayout(conditions);

    auto *model = new GridModel(m_summary.get(), this);
    model->setColumns({{QStringLiteral("ClsName"), QStringLiteral("类别"), 100},
                       {QStringLiteral("Fincode"), QStringLiteral("编号"), 100},
                       {QStringLiteral("FName"), QStringLiteral("名称"), 150},
                       {QStringLiteral("FGuge"), QStringLiteral("规格型号")},
                       {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
                       {QStringLiteral("FSL"), QStringLiteral("数量")},
                       {QStringLiteral("FJE"), QStringLiteral("金额")}});
    model->setFooterRows(sumFooters(QStringLiteral("Fincode"), QStringLiteral("品项数量："), QStringLiteral("FName"),
                                    {QStringLiteral("FSL"), QStringLiteral("FJE")}));
    auto *grid = new DataGrid(QStringLiteral("DBGridEh3"), model);
    HighlightCurrentRow::apply(grid->view());
    layout->addWidget(grid, 1);

    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { summaryQuery(); }); });
    connect(print, &QPushButton::clicked, this, [this] { guarded([this] { printSummary(); }); });
    connect(settings, &QPushButton::clicked, this, [this] { guarded([this] { printSettings(); }); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    return page;
}

void TFM_JXCFind::setRole(Role role)
{
    m_role = role;
    const QSignalBlocker quiet(m_tabs); // the showing queries the tab once
    const auto tabs = [this](bool list, bool summary, int current) {
        m_tabs->setTabVisible(ListTab, list);
        m_tabs->setTabVisible(SummaryTab, summary);
        m_tabs->setCurrentIndex(current);
    };
    switch (role) {
    case Role::SalesList:
        setWindowTitle(QStringLiteral("本班次销售明细表"));
        tabs(true, false, ListTab);
        m_status->setCurrentIndex(SettledItem);
        break;
    // Payments sets only the title, so the tabs and status stay as the previous role left them.
    case Role::Payments:
        setWindowTitle(QStringLiteral("本班次收款查询"));
        break;
    case Role::SuspendedBills:
        setWindowTitle(QStringLiteral("挂单解挂"));
        tabs(true, false, ListTab);
        m_status->setCurrentIndex(OpenItem);
        break;
    case Role::SalesSummary:
        setWindowTitle(QStringLiteral("本班次销售汇总表"));
        tabs(false, true, SummaryTab);
        m_status->setCurrentIndex(SettledItem);
        break;
    // Reprint shows the list tab but leaves the summary tab's visibility as it was.
    case Role::Reprint:
        setWindowTitle(QStringLiteral("重打小票"));
        // Only a settled bill has a receipt: an unpaid or suspended bill is never offered.
        m_tabs->setTabVisible(ListTab, true);
        m_tabs->setCurrentIndex(ListTab);
        m_status->setCurrentIndex(SettledItem);
        break;
    }
}

void TFM_JXCFind::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    guarded([this] {
        // Tender columns are set before the query fills the grid.
        showTenderColumns();
        queryCurrentTab();
        if (onListTab()) {
            control<QLineEdit>(QStringLiteral("Edit2"))->setText(m_data.session().CurOperName);
            m_headerGrid->view()->setFocus();
        }
    });
}

void TFM_JXCFind::showTenderColumns()
{
    // The tender flags come from laying out the payment dialog with the current settings, so they
    // follow changes made between showings.
    m_headerModel->setColumns(headerColumns(LayoutPaymentDialog(m_settings, false).shiftGridTenderColumns));
}

bool TFM_JXCFind::onListTab() const
{
    return m_tabs->currentIndex() == ListTab;
}

void TFM_JXCFind::queryCurrentTab()
{
    if (onListTab())
        listQuery();
    else
        summaryQuery();
}

QString TFM_JXCFind::condition(const char *box) const
{
    // The box's text is passed through InputBoundary::clean and trimmed, so "  123 " gives "123".
    return InputBoundary::clean(control<QLineEdit>(QString::fromLatin1(box))->text()).trimmed();
}

void TFM_JXCFind::listQuery()
{
    // Conditions are the bill number, the cashier and the status text; Reprint forces Settled
    // whatever the box shows.
    ShiftQueries::ListConditions conditions{condition("Edit1"), condition("Edit2"), m_status->currentText()};
    if (m_role == Role::Reprint)
        conditions.status = ShiftQueries::Settled;
    // Only bills of the session's current shift (CurBCID) are listed.
    ShiftQueries::openList(*m_headers, m_data.session().CurBCID, conditions);
}

void TFM_JXCFind::summaryQuery()
{
    ShiftQueries::openSummary(*m_summary, m_data.session().CurBCID, {condition("Edit3"), condition("Edit4")});
}

bool TFM_JXCFind::stillSuspended(const QString &billNo) const
{
    // True only when exactly one open (isFlag=0) bill with this number exists in the current
    // shift; a count of 0 means it is no longer open there.
    return Sql::scalar(m_data.ADOConn(), QStringLiteral("select count(*) from XS_OutDepot_M where DH=? and BCID=? and isFlag=0"),
                       {billNo, m_data.session().CurBCID})
               .toInt()
           == 1;
}

void TFM_JXCFind::pickBill()
{
    TillCheckout *checkout = TillCheckout::shown();
    // Resuming needs the Suspended pick caller, a shown checkout and a current header row;
    // otherwise the pick does nothing.
    if (m_data.session().PickCaller != PickCallers::Suspended || !checkout || !m_headers->isOpen() || m_headers->currentRow() < 0)
        return;
    const QString billNo = m_headers->text(QStringLiteral("DH"));
    // Another till may have settled or voided it since the list was read.
    if (!stillSuspended(billNo) || !checkout->resumeBill(billNo)) {
        // The list is read again before the message is shown.
        listQuery();
        Prompt::instance().inform(TFM_Data::BillClosedMessage);
        return;
    }
    // Closes the finder once the checkout holds the resumed bill.
    accept();
}

PortNames TFM_JXCFind::portNames() const
{
    // A shown checkout's port names are used; otherwise they are read from System.ini in the
    // program folder.
    if (TillCheckout *checkout = TillCheckout::shown())
        return checkout->portNames;
    IniFile ini(SystemIni(m_programDir).path());
    ini.load();
    return PortNames::fromIni(ini);
}

void TFM_JXCFind::reprint()
{
    // F2 and 确定 reach this in every role; it does nothing outside the Reprint role, off the list
    // tab, or with no current row.
    if (m_role != Role::Reprint || !onListTab() || !m_headers->isOpen() || m_headers->currentRow() < 0)
        return;
    const QString billNo = m_headers->text(QStringLiteral("DH"));
    TillCheckout *checkout = TillCheckout::shown();
    if (checkout)
        checkout->bill().discardIfEmpty(); // the checkout's empty bill is not left behind
    else
        m_data.openBill(); // the bill datasets, with no bill in them
    // The checkout goes on with a new sale; without one no bill stays current. So it is also
    // when the reading or the printing failed on the way.
    const auto leaveBill = [&] {
        if (checkout)
            checkout->SetXSD();
        else
            m_data.openBill();
    };
    std::optional<QString> failure;
    try {
        // The bill header dataset is reopened on the chosen bill, and only if it is settled
        // (isFlag=1) in this shift.
        DataSet &bill = m_data.ADO_XSOutDepot_M();
        bill.setSql(QStringLiteral("select * from XS_OutDepot_M where DH=:DH and BCID=:bcid and isFlag=1"));
        bill.setParam(QStringLiteral("DH"), billNo);
        bill.setParam(QStringLiteral("bcid"), m_data.session().CurBCID);
        bill.open();
        // Without a printReceipt callback the failure is the no-printer reason, warned about after
        // closing like any other print failure.
        failure = printReceipt ? printReceipt(portNames()) : std::optional(ReceiptPrinter::NoPrinterReason);
    } catch (...) {
        // leaveBill runs before the exception goes on, so the checkout or the bill datasets are
        // reset on both paths.
        leaveBill();
        throw;
    }
    leaveBill();
    // The finder closes before any print failure is warned about.
    accept();
    if (failure)
        Prompt::instance().warn(TillCheckout::ReceiptFailedPrefix + *failure);
}

void TFM_JXCFind::printSummary()
{
    ShiftSummaryPrinter printer(m_data.ADOConn(), m_data.session(), portNames(), m_programDir);
    SystemReportOutput system(this);
    // A missing reportOutput callback, or one that returns null, falls back to the system output
    // made here.
    ReportOutput *output = reportOutput ? reportOutput() : nullptr;
    // print returns a reason only when it failed; the warning shows it after the print prefix.
    if (const std::optional<QString> failure = printer.print(*m_summary, output ? *output : system))
        Prompt::instance().warn(TillPrintout::FailedPrefix + *failure);
}

void TFM_JXCFind::printSettings()
{
    TFM_PrintSet printSet(m_data.ADOConn(), this);
    // Edits the print setup stored under the summary printer's name, over the store connection.
    printSet.openFor(ShiftSummaryPrinter::PrintSetName, true);
    printSet.exec();
}

void TFM_JXCFind::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // F3 and F2 act only on the list tab; on the summary tab they get the dialog's default
    // handling.
    if (key == Qt::Key_F3 && onListTab()) {
        guarded([this] { listQuery(); });
    } else if (key == Qt::Key_F2 && onListTab()) {
        guarded([this] { reprint(); });
    } else if ((key == Qt::Key_Return || key == Qt::Key_Enter) && focusWidget() == m_headerGrid->view()) {
        guarded([this] { pickBill(); });
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept(); // Enter belongs to the edits: it closes nothing
    } else {
        // Other keys get QDialog's handling, so Esc rejects the finder.
        QDialog::keyPressEvent(event);
    }
}
