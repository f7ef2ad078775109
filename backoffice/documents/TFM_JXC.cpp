/*
 * Builds the document entry window, with one JXCPage and its DocumentEntry per document kind
 * stacked in the notebook, and wires each page's signals back to handlers here, which mostly run
 * inside guarded(). At construction each page registers with the goods/partner picker and the
 * stock picker under its caller contexts, and the destructor removes it again. A caller runs
 * prepare or prepareDrillDown before showing, and showEvent then sets up the current page through
 * BookChange. A search fills m_found for the page's kind, which previous and next step through via
 * showFound; giveWay and askToKeep settle an unsaved document before another replaces it or the
 * window closes.
 */
#include "TFM_JXC.h"

#include "DocumentAudit.h"
#include "DocumentEntry.h"
#include "DocumentReplacement.h"
#include "DocumentTemplateDesign.h"
#include "FinderKinds.h"
#include "JXCPage.h"
#include "DirectShipPage.h"
#include "GoodsLookUp.h"
#include "PurchasePage.h"
#include "SalesPage.h"
#include "TFM_JXCFind.h"
#include "TFM_NowDepot.h"
#include "WeighTicketImport.h"
#include "common/posting/StockPosting.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/SqlDates.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/print/SystemReportOutput.h"
#include "common/ui/Prompt.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The contexts in which the picker hands a page its provider or client.
struct PartnerPicker
{
    // The caller string under which the picker finds the page.
    QString context;
    PickKind kind;
};

// Direct shipping gets two entries that share one context, one for provider and one for client;
// every other kind gets an empty list, so it registers no partner target and openPartnerPicker
// returns at once.
QList<PartnerPicker> partnerPickers(DocPage page)
{
    switch (page) {
    case DocPage::Purchase:
        return {{PickCallers::Purchase, PickKind::Provider}};
    case DocPage::Sales:
        return {{PickCallers::Sales, PickKind::Client}};
    case DocPage::DirectShip:
        return {{PickCallers::DirectShip, PickKind::Provider}, {PickCallers::DirectShip, PickKind::Client}};
    default:
        return {};
    }
}

// Written into the session's OpenFormName on show only when that is empty, and cleared again in
// done.
const QString FormName = QStringLiteral("FM_JXC");
const QString KeepQuestion = QStringLiteral("此单据尚未保存，确认保存吗？");
} // namespace

// The pickers are held as QPointer so that the destructor and the pick handlers can tell when they
// are already gone.
TFM_JXC::TFM_JXC(TFM_Data &data, const Settings &settings, TFM_BasicSet &goodsPicker, TFM_NowDepot &stockPicker,
                 QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_picker(&goodsPicker)
    , m_stockPicker(&stockPicker)
    , m_book(new QStackedWidget(this))
    , m_menu(new QMenu(this))
    , m_finder(new TFM_JXCFind(data, settings, this))
{
    setObjectName(QStringLiteral("FM_JXC"));
    resize(900, 600);
    m_book->setObjectName(QStringLiteral("Book"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    QAction *remove = m_menu->addAction(QStringLiteral("删  除"));
    remove->setObjectName(QStringLiteral("DeleteLine"));
    // The action works on the page currently shown, whichever page raised the menu.
    connect(remove, &QAction::triggered, this, [this] { guarded([this] { deleteCurrentLine(); }); });

    // Reads the session on every call, so an audit or a new document uses the period, operator and
    // POS id current at that moment, not those at construction.
    const auto context = [&data] {
        const Session &s = data.session();
        return DocumentContext{s.CurQiJian, s.CurOperName, s.CurPosID};
    };
    for (const DocumentKind &kind : documentKinds()) {
        auto *entry = new DocumentEntry(data.ADOConn(), kind, context, this);
        // prepare and page() index by int(kind.page), so documentKinds must list the kinds in
        // DocPage order from 0 for the stack index and the array slot to agree.
        auto *page = new JXCPage(*entry, pageLayout(kind.page), data, m_book);
        m_pages[int(kind.page)] = page;
        m_book->addWidget(page);
        // An empty caller string leaves the page out of that picker.
        if (!kind.goodsPickCaller.isEmpty())
            m_picker->pickTargets().add(kind.goodsPickCaller, PickKind::Goods, page);
        if (!kind.stockPickCaller.isEmpty())
            m_stockPicker->addTarget(kind.stockPickCaller, page);
        for (const PartnerPicker &partner : partnerPickers(kind.page))
            m_picker->pickTargets().add(partner.context, partner.kind, page);
        // pageKind is copied into each connection, so every page's request names its own kind.
        connect(page, &JXCPage::partnerPickerRequested, this, [this, pageKind = kind.page](PickKind partner) {
            guarded([&] { openPartnerPicker(pageKind, partner); });
        });
        connect(page, &JXCPage::pickerRequested, this, &TFM_JXC::openGoodsPicker);
        connect(page, &JXCPage::newRequested, this, [this, page] {
            guarded([this, page] {
                // Here "否" only drops the edits not stored (dropUnsavedEdits) instead of deleting
                // the document; when saving is refused, no new document is started.
                if (!giveWay(page->entry(), newDocumentNeed(page->entry()), &DocumentEntry::dropUnsavedEdits))
                    return;
                page->entry().startNew();
                page->clearLineEntry();
                // An other issue is named by its category first.
                if (page->entry().kind().page == DocPage::OtherIssue)
                    page->fieldFor(QStringLiteral("FType"))->setFocus();
            });
        });
        connect(page, &JXCPage::voidRequested, this, [this] { guarded([this] { voidDocument(); }); });
        // The tab is fixed at construction: 1 for the sales page, 0 otherwise. Nothing happens
        // until setSettingsOpener has been called.
        connect(page, &JXCPage::settingsRequested, this, [this, sales = kind.page == DocPage::Sales] {
            if (m_openSettings)
                m_openSettings(sales ? 1 : 0);
        });
        connect(page, &JXCPage::closeRequested, this, &QDialog::reject);
        connect(page, &JXCPage::findRequested, this, [this] { guarded([this] { findDocuments(); }); });
        connect(page, &JXCPage::printRequested, this, [this] { guarded([this] { printDocument(); }); });
        connect(page, &JXCPage::printSettingsRequested, this, [this, name = DocumentPrint::pagePrint(kind.page).documentName] {
            if (m_openPrintSettings)
                m_openPrintSettings(name);
        });
        connect(page, &JXCPage::previousRequested, this, [this] { guarded([this] { showPrevious(); }); });
        connect(page, &JXCPage::nextRequested, this, [this] { guarded([this] { showNext(); }); });
        connect(page, &JXCPage::contextMenuRequested, this, [this](const QPoint &at) { m_menu->popup(at); });
        connect(page, &JXCPage::detailRequested, this, [this, pageKind = kind.page] {
            guarded([&] { openMovementDetail(pageKind); });
        });
    }
    // Evaluated at each audit, so changes to CG_FuKuCun or CG_HuoKuanQueRen take effect without
    // reopening the window.
    const auto auditSettings = [this] {
        return AuditSettings{refusesNegativeStock(m_settings.text(QStringLiteral("CG_FuKuCun"))),
                             m_settings.text(QStringLiteral("CG_HuoKuanQueRen"))};
    };
    // Every page audits its document the same way; the kind decides what is posted.
    for (JXCPage *each : m_pages) {
        DocumentEntry &entry = each->entry();
        // entry is a reference to the DocumentEntry created with this window as parent, so it
        // outlives the connection.
        connect(each, &JXCPage::auditRequested, this, [this, &entry, auditSettings, context] {
            guarded([&] {
                // A weighbridge ticket is settled only once the store has committed the audit.
                if (DocumentAudit(entry, context(), auditSettings()).run() == DocumentAudit::Result::Audited)
                    m_weighTickets->documentAudited(entry);
            });
        });
    }
    m_purchase = new PurchasePage(page(DocPage::Purchase));
    new DirectShipPage(page(DocPage::DirectShip), settings);
    m_sales = new SalesPage(page(DocPage::Sales), settings);
    // The program directory is read through a lambda, so a later setPrinting call is seen.
    m_weighTickets = new WeighTicketImport(data, page(DocPage::Purchase), page(DocPage::Sales), [this] { return m_programDir; }, this);
}

TFM_JXC::~TFM_JXC()
{
    // Either picker may already have been destroyed; its QPointer is then null and that picker is
    // skipped.
    for (JXCPage *page : m_pages) {
        if (m_picker)
            m_picker->pickTargets().remove(page);
        if (m_stockPicker)
            m_stockPicker->removeTarget(page);
    }
}

JXCPage &TFM_JXC::currentPage() const
{
    // Valid because the constructor adds only JXCPage widgets to the stack.
    return *static_cast<JXCPage *>(m_book->currentWidget());
}

DocumentEntry &TFM_JXC::entry(DocPage page) const
{
    return m_pages[int(page)]->entry();
}

bool TFM_JXC::isDrillDown() const
{
    return m_data.session().isDrillDown();
}

void TFM_JXC::prepare(DocPage page, const QString &windowCaption, const QString &kindCaption)
{
    setWindowTitle(windowCaption);
    m_book->setCurrentIndex(int(page));
    // An empty kind caption keeps the caption the page already has.
    if (!kindCaption.isEmpty())
        m_pages[int(page)]->setKindCaption(kindCaption);
}

void TFM_JXC::prepareDrillDown(DocPage page, const QString &windowCaption, const QString &number)
{
    prepare(page, windowCaption);
    // The number is loaded only in BookChange when the window shows; done clears both the mode and
    // the number.
    m_data.session().DrillDownMode = Session::DrillDown;
    m_drillDownNumber = number;
}

void TFM_JXC::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_data.session().OpenFormName.isEmpty())
        m_data.session().OpenFormName = FormName;
    guarded([this] { BookChange(); });
}

void TFM_JXC::BookChange()
{
    JXCPage &page = currentPage();
    const bool drillDown = isDrillDown();
    // Each showing empties the found list of the current kind, so previous and next have nothing
    // to step through until a new search.
    m_found[int(page.entry().kind().page)].clear();
    // In drill-down the page keeps the document its caller loaded.
    if (drillDown && !m_drillDownNumber.isEmpty())
        page.entry().load(m_drillDownNumber);
    page.setUp(drillDown);
    m_weighTickets->showButtons();
    // The sales discounts, per line and for the whole order, are typed only when the settings ask.
    const bool discountsTyped = m_settings.text(QStringLiteral("XS_ZheKou")) == QStringLiteral("手动输入");
    page.setLineDiscountTyped(discountsTyped);
    if (QWidget *wholeOrder = page.fieldFor(QStringLiteral("FZK")))
        wholeOrder->setEnabled(discountsTyped);
    if (page.entry().kind().page == DocPage::Sales)
        page.setSignedQuantity(m_settings.text(QStringLiteral("XS_XSMXFS")) == QStringLiteral("是"));
}

// A right click anywhere on the window offers the page's menu.
void TFM_JXC::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // The menu opens at a fixed offset from the window's top-left corner, not at the click.
        m_menu->popup(mapToGlobal(QPoint(50, 100)));
        return;
    }
    QDialog::mousePressEvent(event);
}

void TFM_JXC::deleteCurrentLine()
{
    currentPage().entry().deleteCurrentLine();
}

void TFM_JXC::voidDocument()
{
    DocumentEntry &entry = currentPage().entry();
    // A read-only document is left without any message.
    if (entry.isReadOnly())
        return;
    const QString audited = QStringLiteral("本单据已审核，不能作废！");
    // Checked before asking, and again through VoidResult::Audited after voidDocument runs, with
    // the same message both times.
    if (entry.isAudited()) {
        Prompt::instance().inform(audited);
        return;
    }
    // The other-receipt page asks in words of its own.
    const QString question = entry.kind().page == DocPage::OtherReceipt ? QStringLiteral("确认删除此单据吗？")
                                                                         : QStringLiteral("确认作废本单据吗？");
    if (!Prompt::instance().confirm(question))
        return;
    try {
        switch (entry.voidDocument()) {
        case DocumentEntry::VoidResult::Audited:
            Prompt::instance().inform(audited);
            break;
        case DocumentEntry::VoidResult::Gone:
            Prompt::instance().inform(DocumentEntry::DocumentGone);
            // The document no longer exists, so the page is set up as on showing.
            currentPage().setUp(isDrillDown());
            break;
        default:
            break;
        }
        // Reached for every result that does not throw, including a successful void.
        currentPage().clearLineEntry();
    } catch (...) {
        // Any exception is reported with the void-failed message, and the line entry is then left
        // as it was.
        ErrorGuard::reportCurrentExceptionAs(QStringLiteral("作废失败！"));
    }
}

void TFM_JXC::openGoodsPicker(const QString &context, const QString &goodsText)
{
    const DocPage current = currentPage().entry().kind().page;
    // These four kinds use the goods lookup, with the last flag true only for purchase and price
    // adjustment; when m_picker is gone they fall through to the stock check.
    if (m_picker && (current == DocPage::Purchase || current == DocPage::DirectShip || current == DocPage::PriceAdjustment
                     || current == DocPage::OtherReceipt)) {
        lookUpGoods(currentPage(), *m_picker, context, current == DocPage::Purchase || current == DocPage::PriceAdjustment);
        return;
    }
    // Other kinds pick from current stock when the request comes from their stock caller, and from
    // the picker's goods page otherwise.
    if (context == currentPage().entry().kind().stockPickCaller) {
        openStockPicker(currentPage(), context, goodsText);
        return;
    }
    if (m_picker)
        m_picker->pick(context, TFM_BasicSet::GoodsPage, goodsText);
}

void TFM_JXC::openPartnerPicker(DocPage page, PickKind partner)
{
    const QList<PartnerPicker> pickers = partnerPickers(page);
    if (!m_picker || pickers.isEmpty())
        return;
    // Direct shipping's two entries share one context, so the first is enough; the picker page is
    // chosen by partner.
    const QString context = pickers.first().context;
    // The picker lists the partners matching what the partner box shows.
    const QString column = partner == PickKind::Provider ? QStringLiteral("FProvider") : QStringLiteral("FClientNO");
    // If the field is not a combo box, the picker opens unfiltered with empty text.
    const auto *box = qobject_cast<QComboBox *>(this->page(page).fieldFor(column));
    m_picker->pick(context, partner == PickKind::Provider ? TFM_BasicSet::ProviderPage : TFM_BasicSet::ClientPage,
                   box ? box->currentText() : QString());
}

// The page's warehouse must be chosen; one matching stock row is taken at once, several open the
// current stock on that warehouse.
void TFM_JXC::openStockPicker(JXCPage &page, const QString &caller, const QString &goodsText)
{
    // The stock window may already be destroyed.
    if (!m_stockPicker)
        return;
    const QString column = page.entry().kind().stockWarehouseColumn;
    const auto *warehouse = qobject_cast<QComboBox *>(page.fieldFor(column));
    // When the field is not a combo box, only the missing-document check applies; a transfer names
    // the warehouse it issues from.
    if (!page.entry().hasDocument() || (warehouse && warehouse->currentText().trimmed().isEmpty())) {
        Prompt::instance().inform(page.entry().kind().page == DocPage::Transfer ? QStringLiteral("调出仓库不能为空！")
                                                                               : QStringLiteral("仓库不能为空！"));
        return;
    }
    // The warehouse number comes from the header record, not from the combo's display text.
    const QString warehouseNo = page.entry().header().text(column).trimmed();
    // A Picked result has already been handed to the page through its stock target, so it and
    // Failed need nothing more here.
    switch (m_stockPicker->pickDirectly(caller, warehouseNo, goodsText)) {
    case TFM_NowDepot::DirectPick::NoRows:
        Prompt::instance().inform(QStringLiteral("数据为空！"));
        page.lineEdit(LineRole::Goods)->setFocus();
        return;
    case TFM_NowDepot::DirectPick::SeveralRows:
        m_stockPicker->setWindowTitle(QStringLiteral("当前库存"));
        m_stockPicker->pickFor(caller, warehouseNo, goodsText);
        // An issue's row leaves the focus where it was: the quantity follows once the list closes.
        if (page.entry().kind().page == DocPage::OtherIssue && !page.lineEdit(LineRole::Goods)->text().trimmed().isEmpty())
            page.lineEdit(LineRole::Quantity)->setFocus();
        return;
    default:
        return;
    }
}

void TFM_JXC::withPrintContext(const std::function<void(DocumentPrint::PrintContext &)> &use)
{
    SystemReportOutput system(this);
    // The system output lives only for this call, so the context must not be kept beyond use.
    ReportOutput &output = m_output ? *m_output : system;
    DocumentPrint::PrintContext context{m_data.session(), m_settings.text(QStringLiteral("CG_WSHPrint")), m_programDir, output};
    use(context);
}

void TFM_JXC::printDocument()
{
    withPrintContext([this](DocumentPrint::PrintContext &context) { DocumentPrint::printDocument(currentPage().entry(), context); });
}

void TFM_JXC::designTemplate()
{
    withPrintContext([this](DocumentPrint::PrintContext &context) {
        DocumentPrint::openDesigner(currentPage().entry(), context, this);
    });
}

void TFM_JXC::keyPressEvent(QKeyEvent *event)
{
    // Only Ctrl alone with S: any further modifier falls through to the dialog.
    if (event->modifiers() == Qt::ControlModifier && event->key() == Qt::Key_S) {
        guarded([this] { designTemplate(); });
        return;
    }
    // Unmodified keys go first to the purchase or sales helper; other pages and unhandled keys
    // reach QDialog, so Escape still ends in done.
    if (event->modifiers() == Qt::NoModifier) {
        bool handled = false;
        if (&currentPage() == &page(DocPage::Purchase))
            guarded([&] { handled = m_purchase->handleKey(event->key()); });
        else if (&currentPage() == &page(DocPage::Sales))
            guarded([&] { handled = m_sales->handleKey(event->key()); });
        if (handled)
            return;
    }
    QDialog::keyPressEvent(event);
}

// Closing asks what becomes of a document not yet audited; Cancel in that question keeps the
// window open only when saving it was refused.
void TFM_JXC::done(int result)
{
    // Stays true when closeDocument throws, since guarded swallows the exception, so a failure
    // while settling does not keep the window open.
    bool closing = true;
    guarded([this, &closing] { closing = closeDocument(); });
    if (!closing)
        return;
    currentPage().clearLineEntry();
    m_data.session().DrillDownMode.clear();
    m_data.session().OpenFormName.clear();
    m_drillDownNumber.clear();
    QDialog::done(result);
}

bool TFM_JXC::closeDocument()
{
    DocumentEntry &entry = currentPage().entry();
    switch (entry.closeNeed()) {
    case DocumentEntry::CloseNeed::Nothing:
        return true;
    case DocumentEntry::CloseNeed::DeleteSilently:
        entry.closeDiscarding();
        return true;
    case DocumentEntry::CloseNeed::Ask:
        return askToKeep(entry);
    }
    // Reached only for a value outside the three handled ones.
    return true;
}

// "否" discards as the caller says: closing deletes a document entered here, "新 单" drops only the
// edits not stored.
bool TFM_JXC::askToKeep(DocumentEntry &entry, void (DocumentEntry::*discard)())
{
    // "是" saves, and the window stays only when closeSaving fails; "否" runs the given discard and
    // always lets the caller go on.
    if (Prompt::instance().confirm(KeepQuestion))
        return entry.closeSaving();
    (entry.*discard)();
    return true;
}

bool TFM_JXC::giveWay(DocumentEntry &entry, ReplaceNeed need, void (DocumentEntry::*discard)())
{
    switch (need) {
    case ReplaceNeed::Nothing:
        return true;
    case ReplaceNeed::Drop:
        // Drop always deletes through closeDiscarding, whatever discard the caller passed.
        entry.closeDiscarding();
        return true;
    case ReplaceNeed::Ask:
        return askToKeep(entry, discard);
    }
    return true;
}

void TFM_JXC::findDocuments()
{
    JXCPage &page = currentPage();
    const DocPage kind = page.entry().kind().page;
    // Runs the finder modally; the numbers it listed and its current number replace this kind's
    // found list, even when nothing was chosen.
    const TFM_JXCFind::Result result = m_finder->find(kind, finderCaption(kind, page.isReturn()));
    m_found[int(kind)].set(result.numbers, result.current);
    if (result.chosen)
        showFound(page, *result.chosen);
    // A page left without a document (voided before the search) is set up anew.
    if (!page.entry().hasDocument())
        page.setUp(isDrillDown());
}

// The clerk's document is settled first, as closing would settle it, and only then replaced. A
// document gone meanwhile (voided elsewhere) leaves the page set up anew.
void TFM_JXC::showFound(JXCPage &page, const QString &number)
{
    DocumentEntry &entry = page.entry();
    FoundDocuments &found = m_found[int(entry.kind().page)];
    // The same document already loaded only moves the found cursor; it is neither settled nor
    // reloaded.
    if (entry.hasDocument() && entry.number() == number) {
        found.moveTo(number);
        return;
    }
    // When the clerk's document could not be kept, the page and the found cursor stay as they
    // were.
    if (!giveWay(entry, replaceNeed(entry)))
        return;
    found.moveTo(number);
    page.clearLineEntry();
    // A failed load, for example a document deleted in the meantime, leaves the page set up anew.
    if (!entry.load(number))
        page.setUp(isDrillDown());
}

void TFM_JXC::step(const std::optional<QString> &number)
{
    // An empty optional, at either end of the list, does nothing.
    if (number)
        showFound(currentPage(), *number);
}

void TFM_JXC::showPrevious()
{
    step(m_found[int(currentPage().entry().kind().page)].previous());
}

void TFM_JXC::showNext()
{
    step(m_found[int(currentPage().entry().kind().page)].next());
}

// "入库调阅" / "出库调阅": the current line's goods over the year up to the server's date, and only
// the chosen provider's or client's lines when the document names one.
void TFM_JXC::openMovementDetail(DocPage kind)
{
    const bool purchase = kind == DocPage::Purchase;
    const QString action = purchase ? QStringLiteral("A_CGGoDepotMX") : QStringLiteral("A_XS_OutDepotMX");
    DocumentEntry &document = entry(kind);
    // Needs an open, non-empty line set, because the goods code is taken from the current line.
    if (!document.lines().isOpen() || document.lines().isEmpty())
        return;
    if (!m_openDetail) {
        Prompt::instance().inform(Prompt::notProvidedMessage(purchase ? QStringLiteral("采购明细表") : QStringLiteral("销售明细表")));
        return;
    }
    // The range ends on the server's date and starts exactly 365 days earlier.
    const QDate today = SqlDates::toDate(m_data.ServerDate());
    MovementDetailPreset preset{action, today.addDays(-365), today, document.lines().text(QStringLiteral("Fincode")), {}};
    const QString partnerNo =
        document.hasDocument() ? document.header().text(purchase ? QStringLiteral("FProvider") : QStringLiteral("FClientNO")).trimmed()
                               : QString();
    if (!partnerNo.isEmpty())
        preset.partner = m_data.ReadFieldValue(QStringLiteral("ClientMsg"), QStringLiteral("FName"),
                                               {QStringLiteral("FNo=?"), {partnerNo}})
                             .trimmed();
    m_openDetail(preset);
}
