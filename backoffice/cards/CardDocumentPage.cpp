/*
 * Implements the page shared by card documents with lines: a header with a card number, a grid of
 * lines and an amounts panel. The header and lines are TFM_ICData's sets for count or consumption
 * documents. The page is built in the order beginPage, addLines, endPage; endPage connects the
 * buttons, which must exist by name by then. Moves, saves and line writes end in afterMove, which
 * reloads the lines, reopens the card view for the header's card and redraws. A refused write
 * drops edits held in memory and rereads a document another workstation changed or closed. The
 * page is read-only when opened by a drill-down or when its header is audited.
 */
#include "CardDocumentPage.h"

#include "CardAudit.h"
#include "CardNumbers.h"
#include "CardPageParts.h"
#include "TFM_ICData.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/db/ShownRows.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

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
#include <QTableView>
#include <QVBoxLayout>

namespace {

bool counts(CardLinesDocument document)
{
    // Only count top-ups use the count tables; every other kind uses the consumption tables.
    return document == CardLinesDocument::CountTopUp;
}

bool hasRow(const DataSet &set)
{
    return set.isOpen() && set.currentRow() >= 0;
}

} // namespace

// The header and line sets are TFM_ICData's shared sets, chosen once from the document kind.
CardDocumentPage::CardDocumentPage(TFM_ICData &data, TFM_BasicSet &picker, std::function<CardContext()> context,
                                   Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_picker(picker)
    , m_context(std::move(context))
    , m_kind(std::move(kind))
    , m_header(counts(m_kind.linesDocument) ? data.ICJiCi_M() : data.ICXiaoFei_M())
    , m_lines(counts(m_kind.linesDocument) ? data.ICJiCi_D() : data.ICXiaoFei_D())
{
    setObjectName(m_kind.pageName);
    // Registers the page as a goods pick target under its kind's caller; the destructor removes it
    // so the picker never calls a destroyed page.
    m_picker.pickTargets().add(m_kind.pickCaller, PickKind::Goods, this);
}

CardDocumentPage::~CardDocumentPage()
{
    m_picker.pickTargets().remove(this);
}

QFormLayout *CardDocumentPage::beginPage(const QList<std::pair<QString, QString>> &pageButtons)
{
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(CardPageParts::toolbar(pageButtons));
    auto *title = new QLabel(m_kind.documentName);
    title->setObjectName(QStringLiteral("TitleLabel"));
    m_layout->addWidget(title, 0, Qt::AlignHCenter);
    const CardPageParts::NumberRow numberRow = CardPageParts::numberRow();
    m_number = numberRow.number;
    m_date = numberRow.date;
    m_auditedMark = numberRow.auditedMark;
    m_layout->addLayout(numberRow.layout);

    m_cardGroup = new QGroupBox(QStringLiteral("基本资料"));
    auto *form = new QFormLayout(m_cardGroup);
    auto *cardRow = new QHBoxLayout;
    m_cardNo = CardPageParts::edit(QStringLiteral("FCardNo"));
    // The card box is filtered so that Enter checks the card.
    m_cardNo->installEventFilter(this);
    cardRow->addWidget(m_cardNo);
    cardRow->addWidget(namedButton(QStringLiteral("CardListButton"), QStringLiteral("*")));
    form->addRow(QStringLiteral("会员卡号"), cardRow);
    m_layout->addWidget(m_cardGroup);
    return form;
}

void CardDocumentPage::addLines(const QString &title, CardLinesModel *model)
{
    model->setEditable(true);
    // Grid edits write through writeLines, so each runs in its own transaction and a refusal
    // resets the lines.
    model->write = [this](const std::function<bool()> &write) { return writeLines(write); };
    auto *items = new QGroupBox(title);
    auto *itemsLayout = new QVBoxLayout(items);
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), model);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    m_grid->view()->installEventFilter(this);
    itemsLayout->addWidget(m_grid);
    m_layout->addWidget(items, 1);
}

void CardDocumentPage::endPage(QWidget *amounts)
{
    m_amounts = amounts;
    m_addItems = namedButton(QStringLiteral("AddItemsButton"), QStringLiteral("添加项目"));
    amounts->layout()->addWidget(m_addItems);
    m_layout->addWidget(amounts);
    connectActions();
}

void CardDocumentPage::connectButton(const QString &name, std::function<void()> work)
{
    // The button must already exist among the page's children under this name.
    connect(findChild<QPushButton *>(name), &QPushButton::clicked, this, [work = std::move(work)] { guarded(work); });
}

void CardDocumentPage::connectActions()
{
    // call captures the seam member by reference, so the handler assigned to print, closeWindow or
    // openSettings after connectActions is the one that runs, and nothing runs while it is empty.
    const auto call = [](const std::function<void()> &seam) {
        return [&seam] {
            if (seam)
                seam();
        };
    };
    connectButton(QStringLiteral("PriorButton"), [this] { moveTo(false); });
    connectButton(QStringLiteral("NextButton"), [this] { moveTo(true); });
    connectButton(QStringLiteral("NewButton"), [this] { newDocument(); });
    connectButton(QStringLiteral("VoidButton"), [this] { voidDocument(); });
    // Audit runs only for a shown document that did not come from a drill-down.
    connectButton(QStringLiteral("AuditButton"), [this] {
        if (hasHeader() && !m_drillDown)
            audit();
    });
    connectButton(QStringLiteral("PrintButton"), call(print));
    connectButton(QStringLiteral("CloseButton"), call(closeWindow));
    connectButton(QStringLiteral("SettingsButton"), call(openSettings));
    connectButton(QStringLiteral("FindButton"), [this] {
        if (m_drillDown)
            return;
        if (openFinder)
            openFinder();
        else
            Prompt::instance().inform(m_kind.findMessage);
    });
    connectButton(QStringLiteral("CardListButton"), [this] {
        if (openCardList)
            openCardList();
        else
            Prompt::instance().inform(Prompt::notProvidedMessage(QStringLiteral("会员资料查看")));
    });
    connectButton(QStringLiteral("AddItemsButton"), [this] { addItems(); });

    auto *menu = new QMenu(this);
    // printNow holds a reference to the print member, so it also runs the handler as assigned
    // later.
    menu->addAction(QStringLiteral("单据打印"), this, [printNow = call(print)] { guarded(printNow); });
    menu->addAction(QStringLiteral("单据设置"), this, [this] {
        if (openPrintSettings)
            guarded([this] { openPrintSettings(m_kind.documentName); });
    });
    findChild<QPushButton *>(QStringLiteral("MenuButton"))->setMenu(menu);

    connect(m_cardNo, &QLineEdit::editingFinished, this, [this] { leaveCardBox(); });
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // No line menu on an empty or read-only page.
        if (!hasHeader() || isReadOnly())
            return;
        QMenu popup;
        popup.addAction(QStringLiteral("添  加"), this, [this] { guarded([this] { addItems(); }); });
        popup.addAction(QStringLiteral("删  除"), this, [this] { guarded([this] { deleteLine(); }); });
        popup.exec(m_grid->view()->viewport()->mapToGlobal(at));
    });
}

bool CardDocumentPage::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the grid moves to the next column and is consumed; in the card box the card is
    // checked first, then enterIn decides whether Enter is consumed.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_grid->view()) {
                nextGridColumn();
                return true;
            }
            // The card box is left, and the card checked, before enterIn moves focus on.
            if (watched == m_cardNo)
                leaveCardBox();
            if (enterIn(watched))
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Enter walks the grid's columns; from the page's last column the clerk goes on to the next item.
void CardDocumentPage::nextGridColumn()
{
    QTableView *view = m_grid->view();
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) {
        m_addItems->setFocus();
        return;
    }
    // On the last column of an editable document, focus goes to the add-items button. If the kind
    // says the last column leaves the grid, the cell stays; otherwise the cell moves right while a
    // column remains.
    const bool last = lastGridColumn(current.column());
    if (last && hasHeader() && !isReadOnly())
        m_addItems->setFocus();
    if (last && m_kind.lastColumnLeavesGrid)
        return;
    if (current.column() + 1 < m_grid->model()->columnCount())
        view->setCurrentIndex(current.sibling(current.row(), current.column() + 1));
}

void CardDocumentPage::showPage(bool drillDown)
{
    m_drillDown = drillDown;
    // A drill-down skips opening the header list and checking the card; its document comes from
    // loadDocument.
    if (!drillDown) {
        CardPageParts::openHeader(m_header, m_kind.headerTable);
        checkCard();
    }
    afterMove();
}

void CardDocumentPage::loadDocument(const QString &number)
{
    CardPageParts::openHeader(m_header, m_kind.headerTable, number);
}

CardPageParts::HeaderBrowsing CardDocumentPage::browsing()
{
    // Browsing gets the header, a save that writes edits and then posts, the redraw, and the
    // untouched test.
    return {m_header, [this] { return writeEdits() && postHeader(); }, [this] { afterMove(); },
            [this] { return isUntouched(); }};
}

bool CardDocumentPage::isUntouched() const
{
    // Untouched means the header still matches the snapshot taken at start and the card box still
    // shows the stored card.
    return m_started.untouched(m_header) && m_cardNo->text() == m_header.text(QStringLiteral("FCardNo"));
}

// Edits not stored yet that are worth a question: a changed saved document, or a new one holding
// what the clerk typed beyond its card (a new one has no lines). A new document holding nothing but
// its card goes with the page.
bool CardDocumentPage::hasUnsavedEdits() const
{
    if (!hasHeader() || isReadOnly())
        return false;
    // A new document is worth asking about only when it holds one of the typed fields.
    if (m_header.state() == DataSet::State::Insert)
        return m_started.holds(m_header, typedFields());
    return CardPageParts::changedSinceRead(m_header);
}

void CardDocumentPage::closing()
{
    // A half-edited line is cancelled first, so the save and the keep-or-drop question concern
    // only the header.
    if (m_lines.isEditing())
        guarded([this] { m_lines.cancel(); });
    if (hasHeader() && !isReadOnly())
        guarded([this] { writeEdits(); }); // a box still being typed in; a refusal is said
    CardPageParts::keepOrDrop(hasUnsavedEdits(), m_header, [this] { return writeEdits() && postHeader(); });
}

bool CardDocumentPage::showChosen(const QString &number)
{
    return browsing().showChosen([this, &number] {
        // Choosing a document ends drill-down mode, so the page becomes editable unless the
        // document is audited.
        m_drillDown = false;
        loadDocument(number);
    });
}

void CardDocumentPage::newDocument()
{
    if (m_drillDown || !browsing().newDocument())
        return;
    // The snapshot is taken after the blank header exists, so later typing counts as edits.
    m_started.take(m_header);
    m_cardNo->setFocus();
}

void CardDocumentPage::moveTo(bool next)
{
    browsing().moveTo(next);
}

void CardDocumentPage::afterMove()
{
    // Lines are reloaded from the tables of this kind before the card view and the fields are
    // redrawn.
    if (counts(m_kind.linesDocument))
        m_data.reloadJiCiLines();
    else
        m_data.reloadXiaoFeiLines();
    CardPageParts::openCardView(cardView(), hasHeader() ? m_header.text(QStringLiteral("FCardNo")) : QString());
    showDocument();
}

// Items are added to a saved document: the header is saved first and so takes its number.
void CardDocumentPage::addItems()
{
    // The header must post first so that it has its number; refresh then rereads what was stored.
    if (!hasHeader() || isReadOnly() || !writeEdits() || !postHeader())
        return;
    m_header.refresh();
    afterMove();
    pickItems();
}

void CardDocumentPage::pickItems()
{
    // After picking, focus goes to the quantity cell of the current row, or of row 0 when no cell
    // is current.
    m_picker.pick(m_kind.pickCaller, TFM_BasicSet::GoodsPage);
    const int quantity = m_grid->model()->columnOf(QStringLiteral("FSL"));
    const QModelIndex current = m_grid->view()->currentIndex();
    m_grid->view()->setFocus();
    m_grid->view()->setCurrentIndex(m_grid->model()->index(current.isValid() ? current.row() : 0, quantity));
}

bool CardDocumentPage::appendLine(const QList<std::pair<QString, QVariant>> &values)
{
    // Append, set values and post run as one write in one transaction; any false leads to
    // linesRefused.
    const bool appended = writeLines([&] {
        if (!m_lines.append())
            return false;
        for (const auto &[field, value] : values)
            m_lines.setValue(field, value);
        return m_lines.post();
    });
    if (appended)
        afterMove();
    return appended;
}

bool CardDocumentPage::writeLines(const std::function<bool()> &write)
{
    // An AbortPost leaves written false, so the transaction is not committed and linesRefused
    // runs; other exceptions propagate to the caller.
    bool written = false;
    try {
        TransactionGuard tx(m_data.database());
        written = write();
        if (written)
            tx.commit();
    } catch (const AbortPost &) {
        // the header could not take the lines' new totals; it has said why
    }
    if (!written)
        linesRefused();
    return written;
}

// What was written in memory is dropped: the lines are read again, and the header's totals follow
// the lines stored (its own typed edits are kept for its next save).
void CardDocumentPage::linesRefused()
{
    if (m_lines.isEditing())
        m_lines.cancel();
    showWhenClosedElsewhere();
    afterMove();
    // A header that is not being edited has no totals of its own to recompute.
    if (!m_header.isEditing())
        return;
    if (counts(m_kind.linesDocument))
        m_data.totalJiCi();
    else
        m_data.totalXiaoFei();
    showDocument();
}

// After a refused write: a document another workstation audited, voided or changed meanwhile is
// shown as it now stands, without the edits that can no longer be saved.
void CardDocumentPage::showWhenClosedElsewhere()
{
    // If the header was closed elsewhere, or the header or the lines changed elsewhere, the edits
    // are cancelled and the document is reread, refusing pending changes.
    if (!CardPageParts::closedElsewhere(m_header, m_kind.headerTable) && !ShownRows::changedElsewhere(m_header)
        && !ShownRows::changedElsewhere(m_lines))
        return;
    if (m_lines.isEditing())
        m_lines.cancel();
    m_header.cancel();
    m_header.refresh(DataSet::PendingChanges::Refuse);
    afterMove();
}

void CardDocumentPage::deleteLine()
{
    if (!hasHeader() || isReadOnly())
        return;
    // Each kind deletes from its own line table; a refusal resets the lines.
    const bool deleted = counts(m_kind.linesDocument) ? m_data.deleteJiCiLine() : m_data.deleteXiaoFeiLine();
    if (deleted)
        afterMove();
    else
        linesRefused();
}

void CardDocumentPage::voidDocument()
{
    if (!hasHeader() || m_drillDown)
        return;
    // An unsaved document only has its blank header cancelled; a saved one must be voided in the
    // database.
    if (m_header.state() == DataSet::State::Insert) {
        // Never saved: nothing to delete, but what the clerk typed goes only after the question.
        if (!isUntouched() && !Prompt::instance().confirm(VoidQuestion))
            return;
        m_header.cancel();
    } else {
        // The typed edits stay until the document is gone: the clerk may answer no.
        if (!voidCardDocument(m_data.database(), m_kind.linesDocument, m_header.text(QStringLiteral("DH")))) {
            showWhenClosedElsewhere();
            return;
        }
        m_header.cancel();
        m_header.refresh(DataSet::PendingChanges::Refuse);
    }
    afterMove();
}

// The card is checked when the clerk leaves a card box whose text was changed; a card typed while
// no document is shown begins a new one for it.
void CardDocumentPage::leaveCardBox()
{
    const QString typed = m_cardNo->text();
    // Example: with no document shown, typing a card number and leaving the box starts a new
    // document. newDocument clears the box, so the typed text is put back.
    if (!hasHeader() && !m_drillDown && !typed.trimmed().isEmpty()) {
        guarded([this] { newDocument(); });
        m_cardNo->setText(typed);
    }
    // An unchanged card text needs no check.
    if (!hasHeader() || isReadOnly() || m_cardNo->text() == m_header.text(QStringLiteral("FCardNo")))
        return;
    guarded([this] { checkCard(); });
}

void CardDocumentPage::checkCard()
{
    // An audited document never takes the typed card.
    if (hasHeader() && !isAudited() && m_cardNo->text() != m_header.text(QStringLiteral("FCardNo")))
        m_header.setValue(QStringLiteral("FCardNo"), m_cardNo->text().trimmed());
    const QString text = hasHeader() ? m_header.text(QStringLiteral("FCardNo")).trimmed() : QString();
    // An empty card number closes the card view and only redraws.
    if (text.isEmpty()) {
        cardView().close();
        showDocument();
        return;
    }
    const bool found = CardPageParts::openCardView(cardView(), text);
    // An audited document only shows its card; it is never refused.
    if (isAudited()) {
        showDocument();
        return;
    }
    const QString refusal = found ? cardRefusal() : QStringLiteral("无此卡号，请重新输入！");
    if (!refusal.isEmpty()) {
        refuseCard(refusal);
        return;
    }
    // The document keeps the card's number, whichever of its numbers was typed, so whatever the
    // audit moves reaches the card itself.
    if (m_header.isEditing())
        m_header.setValue(QStringLiteral("FCardNo"), cardView().text(QStringLiteral("CardNo")));
    cardAccepted();
    showDocument();
}

void CardDocumentPage::pickCard(const QString &cardNo)
{
    if (!hasHeader() || isReadOnly())
        return;
    m_cardNo->setText(cardNo);
    guarded([this] { checkCard(); });
    // A refused card stays in the card box to be corrected.
    if (!m_header.text(QStringLiteral("FCardNo")).isEmpty() && cardView().isOpen())
        enterIn(m_cardNo);
}

void CardDocumentPage::refuseCard(const QString &message)
{
    Prompt::instance().inform(message);
    cardView().close();
    // A refused card is cleared from the header, so a bad number is not saved with the document.
    m_header.setValue(QStringLiteral("FCardNo"), QString());
    showDocument();
    m_cardNo->setFocus();
}

DataSet &CardDocumentPage::cardView() const
{
    return m_data.ICCardMsg_V();
}

void CardDocumentPage::writeField(const QString &field, const QString &text)
{
    if (!hasHeader() || isReadOnly() || m_header.text(field) == text)
        return;
    // Blank text is stored as null and other text trimmed; an unchanged text writes nothing.
    m_header.setValue(field, text.trimmed().isEmpty() ? QVariant() : QVariant(text.trimmed()));
}

bool CardDocumentPage::writeNumber(QLineEdit &box, const QString &field, const CardNumberRule &rule)
{
    // Returns true when there is nothing to write, so callers chaining writes carry on.
    if (!hasHeader() || isReadOnly())
        return true;
    return CardPageParts::writeNumber(m_header, box, field, rule);
}

bool CardDocumentPage::postHeader()
{
    const bool posted = CardPageParts::postHeader(m_header);
    // A failed post may come from another workstation's change, so the document is shown as
    // stored.
    if (!posted)
        showWhenClosedElsewhere();
    return posted;
}

bool CardDocumentPage::hasHeader() const
{
    return hasRow(m_header);
}

bool CardDocumentPage::isAudited() const
{
    return hasHeader() && m_header.flag(QStringLiteral("isFlag"));
}

bool CardDocumentPage::isReadOnly() const
{
    // Read-only means opened by a drill-down or audited.
    return m_drillDown || isAudited();
}

void CardDocumentPage::showDocument()
{
    const bool has = hasHeader();
    m_number->setText(has ? m_header.text(QStringLiteral("DH")) : QString());
    m_date->setText(has ? m_header.text(QStringLiteral("FDate")) : QString());
    m_cardNo->setText(has ? m_header.text(QStringLiteral("FCardNo")) : QString());
    showFields();
    showCardFields();
    showAuditedState();
}

void CardDocumentPage::showAuditedState()
{
    m_auditedMark->setVisible(isAudited());
    const bool readOnly = isReadOnly();
    // With the card group disabled, nothing in it can be typed into; with no document, only the
    // card box is enabled.
    m_cardGroup->setEnabled(!readOnly);
    // With no document shown only the card box takes typing: a card typed begins a document.
    const bool has = hasHeader();
    for (QWidget *box : m_cardGroup->findChildren<QLineEdit *>()) {
        if (box != m_cardNo)
            box->setEnabled(has);
    }
    for (QWidget *box : m_cardGroup->findChildren<QComboBox *>())
        box->setEnabled(has);
    // The amounts panel needs a shown document that can be edited.
    m_amounts->setEnabled(!readOnly && has);
    m_grid->model()->setEditable(!readOnly);
    // A read-only page turns off every edit trigger, so cells cannot be opened for editing.
    m_grid->view()->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                                   | QAbstractItemView::AnyKeyPressed);
    // A document a report opened is only read: nothing new, audited or voided from it.
    for (const char *name : {"NewButton", "AuditButton", "VoidButton"})
        findChild<QPushButton *>(QString::fromLatin1(name))->setEnabled(!m_drillDown);
}
