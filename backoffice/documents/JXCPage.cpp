/*
 * The entry page of one document kind, laid out from its JXCPageLayout: title labels and the
 * audited stamp, header fields bound through RecordBinding to the entry's header set, the grid
 * over the entry's lines, a line-entry row, payment and receipt groups and the button bar. Most
 * buttons only emit signals for the owner to act on, while the DocumentEntry holds the document;
 * its documentChanged reloads the binding and refreshes which parts are enabled. An event filter
 * drives the Enter chains, list-only fields, provider typing and the line edits' highlight. setUp
 * is needed before use: it fills the combos and starts or resets the document.
 */
#include "JXCPage.h"

#include "DocKindCaption.h"
#include "DocumentEntry.h"
#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/RecordBinding.h"
#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/text/Decimal.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using K = HeaderField::Kind;

// Shown when lineInput finds a numeric line edit whose text Decimal cannot parse.
const QString NumberRefused = QStringLiteral("数量、单价必须为数字！");

// These roles get a key pattern, recompute the amounts when they change, and are parsed as Decimal
// in lineInput.
bool isNumericRole(LineRole role)
{
    switch (role) {
    case LineRole::Quantity: case LineRole::Price: case LineRole::Amount: case LineRole::Discount:
    case LineRole::ListPrice: case LineRole::Stock: case LineRole::OldCost: case LineRole::NewCost:
    case LineRole::Cost: case LineRole::CostAmount:
        return true;
    default:
        return false;
    }
}

const QColor EditingColour(0xA6, 0xCA, 0xF0); // sky blue

// The patterns also accept empty and half-typed texts such as "12." so typing is never blocked;
// lineInput refuses any text Decimal::parse cannot read.
const QString UnsignedNumber = QStringLiteral("\\d*\\.?\\d*");
const QString SignedNumber = QStringLiteral("-?\\d*\\.?\\d*");

// Pages whose quantity may be typed negative: a stocktake's loss, and other receipts and issues
// that correct an earlier one.
bool signedQuantityPage(DocPage page)
{
    return page == DocPage::Stocktake || page == DocPage::OtherReceipt || page == DocPage::OtherIssue;
}

// What a clerk may type into a numeric line-entry edit: digits and one point, and a leading minus
// where a negative figure means something (a signed quantity, a purchase's price correction).
QString keyPattern(DocPage page, LineRole role)
{
    // E.g. a purchase's Price and a stocktake's Quantity take a minus, while a sales Quantity
    // stays unsigned unless updateQuantityPattern changes it later.
    if ((role == LineRole::Quantity && signedQuantityPage(page)) || (role == LineRole::Price && page == DocPage::Purchase))
        return SignedNumber;
    return UnsignedNumber;
}

QList<GridColumn> gridColumns(const QList<LineColumn> &columns)
{
    QList<GridColumn> grid;
    for (const LineColumn &c : columns)
        grid << GridColumn{c.field, c.caption, c.field == QLatin1String("FName") ? 140 : 80, true};
    return grid;
}

QList<GridFooter> footerRow(const QList<LineColumn> &columns)
{
    // One footer row, leaving out the columns whose footer is None.
    QList<GridFooter> row;
    for (const LineColumn &c : columns) {
        switch (c.footer) {
        case LineColumn::Footer::Sum: row << GridFooter{c.field, GridFooter::Kind::Sum, {}}; break;
        case LineColumn::Footer::Count: row << GridFooter{c.field, GridFooter::Kind::Count, {}}; break;
        case LineColumn::Footer::Text: row << GridFooter{c.field, GridFooter::Kind::Text, c.footerText}; break;
        case LineColumn::Footer::None: break;
        }
    }
    return row;
}

} // namespace

JXCPage::JXCPage(DocumentEntry &entry, const JXCPageLayout &layout, TFM_Data &data, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_layout(layout)
    , m_data(data)
    , m_binding(new RecordBinding(this))
{
    setObjectName(entry.kind().pageName);
    auto *column = new QVBoxLayout(this);
    auto *titles = new QHBoxLayout;
    // Every title label gets the layout's title, but only the first one is shown, because m_titles
    // is still empty on the first pass.
    for (const QString &name : m_layout.titleLabels) {
        auto *label = new QLabel(m_layout.title, this);
        label->setObjectName(name);
        QFont font = label->font();
        font.setPointSize(font.pointSize() + 6);
        font.setBold(true);
        label->setFont(font);
        label->setVisible(m_titles.isEmpty());
        titles->addWidget(label);
        m_titles << label;
    }
    // Hidden until showDocumentState finds the document audited.
    m_stamp = new QLabel(QStringLiteral("已审核"), this);
    m_stamp->setObjectName(QStringLiteral("AuditedStamp"));
    m_stamp->setStyleSheet(QStringLiteral("color: red; border: 2px solid red; font-weight: bold; padding: 2px 8px;"));
    m_stamp->hide();
    titles->addStretch();
    titles->addWidget(m_stamp);
    column->addLayout(titles);
    column->addWidget(buildHeader());

    // The grid shows the entry's line set directly.
    auto *model = new GridModel(&m_entry.lines());
    model->setColumns(gridColumns(m_layout.columns));
    model->setFooterRows({footerRow(m_layout.columns)});
    m_grid = new DataGrid(m_layout.grid, model, this);
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu position is handed on in global coordinates, so the owner can open one menu for the
    // grid and the header combos alike.
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { emit contextMenuRequested(m_grid->view()->viewport()->mapToGlobal(pos)); });
    column->addWidget(m_grid, 1);
    column->addWidget(buildLineEntry());
    column->addWidget(buildPayment());
    column->addWidget(buildButtons());

    // List-only header fields get the filter that swallows typed keys.
    for (const QString &column : m_layout.listOnly)
        m_headerWidgets.value(column)->installEventFilter(this);
    // Each widget in a chain is mapped to the name of the next; the last widget of a chain has no
    // entry, so its Return is left alone.
    for (const QStringList &chain : m_layout.headerEnterChains) {
        for (int i = 0; i + 1 < chain.size(); ++i) {
            if (QWidget *from = m_headerWidgets.value(chain[i])) {
                m_enterNext.insert(from, chain[i + 1]);
                from->installEventFilter(this);
            }
        }
    }

    // Enter moves between the edits of a document; it never presses a button of the dialog.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    // The binding reads from the entry's header set; every load refreshes the state, and a new
    // document in the entry reloads the fields.
    m_binding->setDataSet(&m_entry.header());
    connect(m_binding, &RecordBinding::loaded, this, &JXCPage::showDocumentState);
    connect(&m_entry, &DocumentEntry::documentChanged, this, [this] {
        m_binding->load();
        showDocumentState();
    });
}

JXCPage::~JXCPage() = default;

bool JXCPage::eventFilter(QObject *watched, QEvent *event)
{
    // Provider typing is only noted here; the event goes on to the other checks.
    if (watched == fieldFor(QStringLiteral("FProvider")))
        watchProviderTyping(event);
    if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit->parentWidget() == m_entryRow)
        watchLineEdit(edit, event);
    // A key with text other than Return/Enter is swallowed, so the field can only be chosen from
    // its list; navigation keys without text still pass.
    if (event->type() == QEvent::KeyPress && isListOnly(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && !key->text().isEmpty())
            return true;
    }
    // Only Return (not keypad Enter) follows a chain. A target ending in "*" clicks that field's
    // "_Pick" button, e.g. "FProvider*" clicks the button withPartnerPicker named after the
    // provider widget; otherwise the focus moves to a header field by column, or to a line edit by
    // object name.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
        && m_enterNext.contains(watched)) {
        const QString next = m_enterNext.value(watched);
        if (next.endsWith(u'*')) {
            if (auto *pick = findChild<QPushButton *>(m_headerWidgets.value(next.chopped(1))->objectName() + QStringLiteral("_Pick")))
                pick->click();
        } else if (QWidget *target = m_headerWidgets.value(next)) {
            target->setFocus();
        } else if (auto *edit = findChild<QLineEdit *>(next)) {
            edit->setFocus();
        }
        // Consumed, so Return never reaches the widget or a dialog button.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A provider looked for by typing into its box is chosen in the picker, opened on what the box
// shows, once the box is left.
void JXCPage::watchProviderTyping(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only keys that type text mark the provider as typed; Return and Enter do not.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && !key->text().isEmpty())
            m_providerTyped = true;
    } else if (event->type() == QEvent::FocusOut && m_providerTyped) {
        // Cleared before the request so the next focus change does not open the picker a second
        // time.
        m_providerTyped = false;
        // Not from inside the focus change: the picker is modal.
        QTimer::singleShot(0, this, [this] { emit partnerPickerRequested(PickKind::Provider); });
    }
}

bool JXCPage::isListOnly(QObject *watched) const
{
    for (const QString &column : m_layout.listOnly) {
        if (m_headerWidgets.value(column) == watched)
            return true;
    }
    return false;
}

// The line-entry edit being typed into stands out.
void JXCPage::watchLineEdit(QLineEdit *edit, QEvent *event)
{
    // Only focus changes matter; all other events pass untouched.
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
        return;
    const bool focused = event->type() == QEvent::FocusIn;
    QPalette palette = edit->palette();
    // Leaving restores the application's own base colour for this edit.
    palette.setColor(QPalette::Base, focused ? EditingColour : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(palette);
    if (!focused && edit == lineEdit(LineRole::Goods))
        goodsEditLeft(static_cast<QFocusEvent *>(event)->reason());
}

// On the direct-ship page a goods text that found nothing is cleared when the clerk leaves it for
// another edit, and the goods edit keeps the focus. A picker opening over the page leaves it be.
void JXCPage::goodsEditLeft(Qt::FocusReason reason)
{
    QLineEdit *goods = lineEdit(LineRole::Goods);
    // Nothing is cleared on other pages, after a pick or a search that found goods, on an empty
    // text, or when focus went to another window or a popup.
    if (m_entry.kind().page != DocPage::DirectShip || m_goodsSearchFound || goods->text().trimmed().isEmpty()
        || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return;
    goods->clear();
    // Deferred because this runs inside the focus-out; setting the focus at once could be undone
    // by the change still under way.
    QTimer::singleShot(0, goods, [goods] { goods->setFocus(); });
}

QWidget *JXCPage::fieldWidget(const HeaderField &f, QWidget *parent)
{
    switch (f.kind) {
    case K::Text:
    case K::ReadOnly: {
        auto *edit = new QLineEdit(parent);
        edit->setReadOnly(f.kind == K::ReadOnly);
        // DH is shown in red.
        if (f.column == QLatin1String("DH")) { // the number stands out in red
            QPalette palette = edit->palette();
            palette.setColor(QPalette::Text, Qt::red);
            edit->setPalette(palette);
        }
        m_binding->bindText(edit, f.column);
        return edit;
    }
    case K::Number: {
        auto *edit = new QLineEdit(parent);
        m_binding->bindNumber(edit, f.column);
        return edit;
    }
    case K::Date: {
        auto *edit = new QDateEdit(parent);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_binding->bindDate(edit, f.column);
        return edit;
    }
    case K::DocKind:
    case K::Choice: {
        auto *combo = new QComboBox(parent);
        combo->addItems(f.choices);
        m_binding->bindChoice(combo, f.column);
        return combo;
    }
    // A check box and a display edit are not bound to any header column.
    case K::Check:
        return new QCheckBox(f.caption, parent);
    case K::Display: {
        auto *edit = new QLineEdit(parent);
        edit->setReadOnly(true);
        return edit;
    }
    // Every other kind (warehouse, staff, partners, department) becomes a KeyedComboBox, which
    // fillCombos relies on when it casts.
    default: {
        auto *combo = new KeyedComboBox(parent);
        m_binding->bindKeyed(combo, f.column);
        return combo;
    }
    }
}

// The fields in rows of `perRow`, each with its caption before it.
void JXCPage::layFields(QGroupBox *group, const QList<HeaderField> &fields, int perRow)
{
    // E.g. with perRow 3 the fifth field (at=4) goes to row 1: caption in column 2, widget in
    // column 3.
    auto *grid = new QGridLayout(group);
    int at = 0;
    for (const HeaderField &f : fields) {
        QWidget *widget = fieldWidget(f, group);
        widget->setObjectName(f.objectName);
        // Only fields with a column can be found by fieldFor and report typing.
        if (!f.column.isEmpty()) {
            m_headerWidgets.insert(f.column, widget);
            noteTyping(widget, f.column);
        }
        if (f.kind == K::Warehouse || f.kind == K::DocKind) { // they offer the page's menu too
            widget->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(widget, &QWidget::customContextMenuRequested, this,
                    [this, widget](const QPoint &pos) { emit contextMenuRequested(widget->mapToGlobal(pos)); });
        }
        // Registered before wrapping, so m_headerWidgets holds the combo itself while the grid
        // gets the box with its "*".
        if (f.kind == K::Provider || f.kind == K::Client)
            widget = withPartnerPicker(widget, f);
        // Check boxes carry their own caption, so they get no label.
        if (f.kind != K::Check && !f.caption.isEmpty()) {
            auto *label = new QLabel(f.caption, group);
            label->setBuddy(widget);
            grid->addWidget(label, at / perRow, (at % perRow) * 2);
        }
        grid->addWidget(widget, at / perRow, (at % perRow) * 2 + 1);
        ++at;
    }
}

// What the clerk enters into a header field is theirs: the page's own figures never replace it.
void JXCPage::noteTyping(QWidget *widget, const QString &column)
{
    // textEdited and activated fire only on the clerk's own input, not when the binding loads
    // values, so loading never marks a field as typed.
    const auto typed = [this, column] { m_entry.noteTyped(column); };
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        connect(edit, &QLineEdit::textEdited, this, typed);
    } else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
        connect(combo, &QComboBox::activated, this, typed);
        if (combo->isEditable())
            connect(combo->lineEdit(), &QLineEdit::textEdited, this, typed);
    } else if (auto *date = qobject_cast<QDateEdit *>(widget)) {
        // QDateEdit has no user-only signal, so a change counts as typed only while the edit has
        // the focus.
        connect(date, &QDateEdit::dateChanged, this, [date, typed] {
            if (date->hasFocus())
                typed();
        });
    }
}

// A partner combo with its "*": the picker's provider or client page chooses the partner.
QWidget *JXCPage::withPartnerPicker(QWidget *combo, const HeaderField &f)
{
    auto *box = new QWidget(combo->parentWidget());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // The combo moves into the box, and the button gets the combo's object name plus "_Pick", the
    // name eventFilter looks for on a "*" chain target.
    combo->setParent(box);
    row->addWidget(combo, 1);
    auto *pick = new QPushButton(QStringLiteral("*"), box);
    pick->setObjectName(f.objectName + QStringLiteral("_Pick"));
    pick->setFixedWidth(28);
    row->addWidget(pick);
    const PickKind kind = f.kind == K::Provider ? PickKind::Provider : PickKind::Client;
    connect(pick, &QPushButton::clicked, this, [this, kind] { emit partnerPickerRequested(kind); });
    return box;
}

PickOutcome JXCPage::pickPartner(K kind, const PickedUnit *unit)
{
    // A closed picker (null) changes nothing.
    if (!unit)
        return PickOutcome::Close;
    const QString column = kind == K::Provider ? QStringLiteral("FProvider") : QStringLiteral("FClientNO");
    // Refilled first so a partner just added in the picker is in the combo before its code is set.
    fillCombos();
    // Picking a partner with no document open starts a new one.
    if (!m_entry.hasDocument())
        m_entry.startNew();
    m_entry.header().setValue(column, unit->code);
    // Marked as typed so the page's own figures never replace the chosen partner; load then shows
    // it in the combo.
    m_entry.noteTyped(column);
    m_binding->load();
    return PickOutcome::Close;
}

PickOutcome JXCPage::pickProvider(const PickedUnit *provider)
{
    return pickPartner(K::Provider, provider);
}

PickOutcome JXCPage::pickClient(const PickedUnit *client)
{
    return pickPartner(K::Client, client);
}

QWidget *JXCPage::buildHeader()
{
    m_headerGroup = new QGroupBox(this);
    m_headerGroup->setObjectName(QStringLiteral("HeaderGroup"));
    layFields(m_headerGroup, m_layout.header, 3);
    // Installed after layFields, when the provider widget exists; a layout without FProvider gets
    // no typing watch.
    if (QWidget *provider = fieldFor(QStringLiteral("FProvider")))
        provider->installEventFilter(this);
    // Hidden; showDocumentState keeps the audit flag's text in it.
    m_flagEdit = new QLineEdit(this);
    m_flagEdit->setObjectName(m_layout.flagEdit);
    m_flagEdit->setReadOnly(true);
    m_flagEdit->hide();
    return m_headerGroup;
}

QWidget *JXCPage::buildPayment()
{
    auto *groups = new QWidget(this);
    auto *row = new QHBoxLayout(groups);
    row->setContentsMargins(0, 0, 0, 0);
    m_paymentGroup = new QGroupBox(QStringLiteral("付款选项"), groups);
    m_paymentGroup->setObjectName(QStringLiteral("PaymentGroup"));
    // Five fields to a row in both groups.
    layFields(m_paymentGroup, m_layout.payment, 5);
    row->addWidget(m_paymentGroup);
    m_receiptGroup = new QGroupBox(QStringLiteral("收款选项"), groups);
    m_receiptGroup->setObjectName(QStringLiteral("ReceiptGroup"));
    layFields(m_receiptGroup, m_layout.receipt, 5);
    m_receiptGroup->setVisible(!m_layout.receipt.isEmpty());
    row->addWidget(m_receiptGroup);
    // The whole strip depends on the payment fields alone; a layout with receipt fields but no
    // payment fields shows neither group.
    groups->setVisible(!m_layout.payment.isEmpty());
    return groups;
}

QWidget *JXCPage::buildLineEntry()
{
    m_entryRow = new QWidget(this);
    m_entryRow->setObjectName(QStringLiteral("LineEntry"));
    auto *row = new QHBoxLayout(m_entryRow);
    row->setContentsMargins(0, 0, 0, 0);
    // Hidden edits are still created and listed in m_lineEdits, so lineInput and the role look-ups
    // reach them; they just get no caption.
    for (const LineEdit &e : m_layout.lineEdits) {
        auto *edit = new QLineEdit(m_entryRow);
        edit->setObjectName(e.objectName);
        edit->setEnabled(e.enabled);
        edit->setVisible(e.visible);
        edit->installEventFilter(this);
        if (e.visible)
            row->addWidget(new QLabel(e.caption, m_entryRow));
        row->addWidget(edit, e.role == LineRole::Goods ? 3 : 1);
        m_lineEdits.insert(int(e.role), edit);
        // Both "*" and Return in the goods edit ask for the picker, each call inside guarded.
        if (e.role == LineRole::Goods) {
            m_pickButton = new QPushButton(QStringLiteral("*"), m_entryRow);
            m_pickButton->setObjectName(QStringLiteral("PickButton"));
            m_pickButton->setFixedWidth(28);
            row->addWidget(m_pickButton);
            connect(m_pickButton, &QPushButton::clicked, this, [this] { guarded([this] { requestGoodsPicker(); }); });
            connect(edit, &QLineEdit::returnPressed, this, [this] { guarded([this] { requestGoodsPicker(); }); });
        }
        // Where the quantity follows the kind, its sign is set when editing ends.
        if (e.role == LineRole::Quantity && m_layout.quantityFollowsKind)
            connect(edit, &QLineEdit::editingFinished, this, &JXCPage::forceQuantitySign);
        // Disabled numeric edits get no pattern and do not recompute the amounts.
        if (isNumericRole(e.role) && e.enabled) {
            setKeyPattern(e.role, keyPattern(m_entry.kind().page, e.role));
            connect(edit, &QLineEdit::textChanged, this, &JXCPage::updateLineAmounts);
        }
    }
    m_appendButton = new QPushButton(QStringLiteral("+"), m_entryRow);
    m_appendButton->setObjectName(QStringLiteral("AppendButton"));
    m_appendButton->setFixedWidth(28);
    row->addWidget(m_appendButton);
    connect(m_appendButton, &QPushButton::clicked, this, [this] { guarded([this] { appendLine(); }); });
    // Run after every edit and the "+" exist, since the chain ends at "+".
    chainEnter();
    return m_entryRow;
}

// Enter walks the line-entry row as a clerk types a line, and ends at "+".
void JXCPage::chainEnter()
{
    // An explicit enterOrder names the edits; otherwise the layout's order is used, skipping the
    // goods edit (its Return opens the picker) and any disabled or hidden edit.
    QList<QLineEdit *> order;
    if (!m_layout.enterOrder.isEmpty()) {
        for (const QString &name : m_layout.enterOrder)
            order << m_entryRow->findChild<QLineEdit *>(name);
    } else {
        for (const LineEdit &e : m_layout.lineEdits) {
            if (e.role != LineRole::Goods && e.enabled && e.visible)
                order << lineEdit(e.role);
        }
    }
    for (int i = 0; i < order.size(); ++i) {
        const QList<QLineEdit *> rest = order.mid(i + 1);
        // Return jumps to the next edit after this one that is enabled at that moment; e.g. in
        // Quantity, Price, Memo with Price disabled, Quantity's Return goes to Memo. With none
        // left, "+" is clicked or just focused, as memoEnterAppends says.
        connect(order[i], &QLineEdit::returnPressed, this, [this, rest] {
            for (QLineEdit *next : rest) {
                if (next->isEnabled()) {
                    next->setFocus();
                    return;
                }
            }
            if (m_layout.memoEnterAppends)
                m_appendButton->click();
            else
                m_appendButton->setFocus();
        });
    }
}

QWidget *JXCPage::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each button only emits the given signal; the owner does the work.
    const auto button = [&](const QString &caption, const QString &name, void (JXCPage::*pressed)()) {
        auto *b = new QPushButton(caption, bar);
        b->setObjectName(name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, pressed);
        return b;
    };
    button(QStringLiteral("上一张"), QStringLiteral("PreviousButton"), &JXCPage::previousRequested);
    button(QStringLiteral("下一张"), QStringLiteral("NextButton"), &JXCPage::nextRequested);
    m_newButton = button(QStringLiteral("新 单"), QStringLiteral("NewButton"), &JXCPage::newRequested);
    m_voidButton = button(QStringLiteral("作 废"), QStringLiteral("VoidButton"), &JXCPage::voidRequested);
    button(QStringLiteral("打 印"), QStringLiteral("PrintButton"), &JXCPage::printRequested);
    button(QStringLiteral("关  闭"), QStringLiteral("CloseButton"), &JXCPage::closeRequested);
    m_auditButton = button(QStringLiteral("审 核"), QStringLiteral("AuditButton"), &JXCPage::auditRequested);
    // Only auditable kinds show "审 核".
    m_auditButton->setVisible(m_layout.auditable);
    button(QStringLiteral("查 询"), QStringLiteral("FindButton"), &JXCPage::findRequested);
    button(QStringLiteral("系统设置"), QStringLiteral("SettingsButton"), &JXCPage::settingsRequested);
    // A detail caption adds both the detail button and a second ">" menu with the same action.
    if (!m_layout.detailCaption.isEmpty())
        button(m_layout.detailCaption, QStringLiteral("DetailButton"), &JXCPage::detailRequested);

    auto *more = new QToolButton(bar);
    more->setObjectName(QStringLiteral("MoreButton"));
    more->setText(QStringLiteral(">"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    QAction *print = menu->addAction(QStringLiteral("单据打印"));
    print->setObjectName(QStringLiteral("PrintAction"));
    connect(print, &QAction::triggered, this, &JXCPage::printRequested);
    QAction *printSettings = menu->addAction(QStringLiteral("单据设置"));
    printSettings->setObjectName(QStringLiteral("PrintSettingsAction"));
    connect(printSettings, &QAction::triggered, this, &JXCPage::printSettingsRequested);
    more->setMenu(menu);
    row->addWidget(more);
    if (!m_layout.detailCaption.isEmpty()) {
        auto *second = new QToolButton(bar);
        second->setObjectName(QStringLiteral("MoreButton2"));
        second->setText(QStringLiteral(">"));
        second->setPopupMode(QToolButton::InstantPopup);
        auto *secondMenu = new QMenu(second);
        QAction *detail = secondMenu->addAction(m_layout.detailCaption);
        detail->setObjectName(QStringLiteral("DetailAction"));
        connect(detail, &QAction::triggered, this, &JXCPage::detailRequested);
        second->setMenu(secondMenu);
        row->addWidget(second);
    }
    row->addStretch();
    return bar;
}

void JXCPage::fillCombos()
{
    for (const HeaderField &f : m_layout.header) {
        QWidget *widget = m_headerWidgets.value(f.column);
        // Document-kind choices are the 值 column of the DataDictionary rows whose 名称 is the kind's
        // dictionaryList.
        if (f.kind == K::DocKind) {
            auto *combo = static_cast<QComboBox *>(widget);
            combo->clear();
            combo->addItems(m_data.ListColumn(QStringLiteral("DataDictionary"), QStringLiteral("值"), false,
                                              {QStringLiteral("名称=?"), {m_entry.kind().dictionaryList}}));
            continue;
        }
        std::optional<TFM_Data::KeyedItems> items;
        switch (f.kind) {
        case K::Warehouse:
            items = m_data.FillComboFromTable(QStringLiteral("DepotMsg"), {}, QStringLiteral("FNo"), QStringLiteral("FName"));
            break;
        case K::Staff:
            items = m_data.FillComboFromTable(QStringLiteral("PerMsg"), {}, QStringLiteral("FNo"), QStringLiteral("FName"));
            break;
        case K::Provider:
            items = m_data.FillComboFromTable(QStringLiteral("ProviderMsg"),
                                              {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("供应商")}},
                                              QStringLiteral("FNo"), QStringLiteral("FName"));
            break;
        case K::Client:
            items = m_data.FillComboFromTable(QStringLiteral("ClientMsg"),
                                              {QStringLiteral("dwType=? or isQT=1"), {QStringLiteral("客户")}},
                                              QStringLiteral("FNo"), QStringLiteral("FName"));
            break;
        case K::Department:
            items = m_data.FillComboFromTable(QStringLiteral("ClsygMsg"),
                                              {QStringLiteral("ClsName<>?"), {QStringLiteral("全部部门")}},
                                              QStringLiteral("FNo"), QStringLiteral("ClsName"));
            break;
        default:
            // Text, date and other fields have no list to fill.
            continue;
        }
        auto *combo = static_cast<KeyedComboBox *>(widget);
        // A list that came back empty (nullopt) empties the combo.
        combo->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
    }
}

void JXCPage::setUp(bool readOnly)
{
    m_readOnly = readOnly;
    // The return flag comes from the title label as it stands, so setKindCaption is expected
    // before setUp where the caption matters.
    m_entry.setReadOnly(readOnly);
    m_entry.setReturn(isReturn());
    fillCombos();
    // Read-only leaves the current document untouched and turns off "新 单".
    m_newButton->setEnabled(!readOnly);
    // The purchase page starts a document by itself; the others wait for "新 单".
    if (!readOnly && m_entry.kind().page == DocPage::Purchase)
        m_entry.startNew();
    else if (!readOnly)
        m_entry.reset();
    // Then the fields show the new or reset document and the line-entry row starts blank.
    m_binding->load();
    clearLineEntry();
    showDocumentState();
}

void JXCPage::setKindCaption(const QString &caption)
{
    for (QLabel *label : std::as_const(m_titles))
        label->setText(caption);
    // A return is any caption other than the receipt's caption, and only for kinds that have
    // returns.
    const bool isReturnCaption = m_entry.kind().hasReturns() && caption != m_entry.kind().receiptCaption;
    const QString colour = isReturnCaption ? QStringLiteral("color: red;") : QStringLiteral("color: black;");
    // Only the first title label and the grid turn red for a return.
    m_titles.first()->setStyleSheet(colour);
    m_grid->view()->setStyleSheet(colour);
    m_entry.setReturn(isReturnCaption);
    // A return can allow a minus in the quantity, so the pattern is renewed.
    updateQuantityPattern();
}

QString JXCPage::kindCaption() const
{
    return m_titles.first()->text();
}

// Receipt against return is told by the title label alone, compared with the receipt's caption.
bool JXCPage::isReturn() const
{
    return m_entry.kind().hasReturns() && kindCaption() != m_entry.kind().receiptCaption;
}

void JXCPage::showDocumentState()
{
    const bool audited = m_entry.isAudited();
    m_flagEdit->setText(m_entry.hasDocument() ? m_entry.header().flagText(QStringLiteral("isFlag")) : QString());
    m_stamp->setVisible(audited);
    // Fields, line entry and "+" are editable only with a document that is neither audited nor
    // read-only; audit and void follow read-only alone.
    const bool editable = !audited && !m_readOnly && m_entry.hasDocument();
    m_headerGroup->setEnabled(editable);
    m_paymentGroup->setEnabled(editable);
    m_receiptGroup->setEnabled(editable);
    m_auditButton->setEnabled(!m_readOnly);
    m_entryRow->setEnabled(editable);
    m_appendButton->setEnabled(editable);
    m_voidButton->setEnabled(!m_readOnly);
}

bool JXCPage::goodsTextPicked() const
{
    // True only while the goods edit still shows exactly what the last stock pick wrote; any
    // typing there makes it false.
    return !m_pickedGoodsText.isEmpty() && lineEdit(LineRole::Goods)->text().trimmed() == m_pickedGoodsText;
}

void JXCPage::clearLineEntry()
{
    for (QLineEdit *edit : std::as_const(m_lineEdits))
        edit->clear();
    m_pickedGoodsText.clear();
    // Discount starts at 100 again after each line.
    if (QLineEdit *discount = lineEdit(LineRole::Discount))
        discount->setText(QStringLiteral("100"));
}

QLineEdit *JXCPage::fieldEdit(const QString &column) const
{
    return qobject_cast<QLineEdit *>(fieldFor(column));
}

Decimal JXCPage::numberIn(const QLineEdit *edit)
{
    // A null edit or a text Decimal cannot parse counts as the default Decimal.
    return edit ? Decimal::parse(edit->text()).value_or(Decimal()) : Decimal();
}

void JXCPage::chainFields(const QStringList &columns, const std::function<void()> &left)
{
    // Return moves from each field to the next; every field but the last runs `left` inside
    // guarded when editing ends, and the last field gets neither connection.
    for (int i = 0; i + 1 < columns.size(); ++i) {
        QLineEdit *field = fieldEdit(columns[i]);
        QLineEdit *next = fieldEdit(columns[i + 1]);
        connect(field, &QLineEdit::returnPressed, next, [next] { next->setFocus(); });
        connect(field, &QLineEdit::editingFinished, this, [left] { guarded(left); });
    }
}

void JXCPage::setKeyPattern(LineRole role, const QString &pattern)
{
    // Roles the layout lacks are skipped; the validator is owned by the edit.
    if (QLineEdit *edit = lineEdit(role))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

void JXCPage::setSignedQuantity(bool allowed)
{
    m_signedQuantity = allowed;
    updateQuantityPattern();
}

// A return's quantities are negative: its quantity edit holds the minus the sign rule puts there.
void JXCPage::updateQuantityPattern()
{
    // Signed when allowed from outside, on a signed-quantity page, or on a return where the
    // quantity follows the kind.
    const bool isSigned = m_signedQuantity || signedQuantityPage(m_entry.kind().page)
                          || (m_layout.quantityFollowsKind && isReturn());
    setKeyPattern(LineRole::Quantity, isSigned ? SignedNumber : UnsignedNumber);
}

void JXCPage::setLineDiscountTyped(bool typed)
{
    if (QLineEdit *discount = lineEdit(LineRole::Discount))
        discount->setEnabled(typed);
}

void JXCPage::forceQuantitySign()
{
    QLineEdit *quantity = lineEdit(LineRole::Quantity);
    const QString forced = quantityForKind(quantity->text(), isReturn());
    // Only a changed text is written back, so no needless textChanged follows.
    if (forced != quantity->text())
        quantity->setText(forced);
}

void JXCPage::updateLineAmounts()
{
    const auto number = [this](LineRole role) { return lineNumber(role); };
    const Decimal quantity = number(LineRole::Quantity);
    const auto show = [this](LineRole role, const Decimal &value) {
        if (QLineEdit *edit = lineEdit(role))
            edit->setText(value.rounded(4).toString());
    };
    try {
        // A NewCost edit marks the price adjustment: the amount comes from the stock and the new
        // cost minus the old.
        if (lineEdit(LineRole::NewCost)) {
            show(LineRole::Amount, Decimal::amountOf(number(LineRole::Stock), number(LineRole::NewCost) - number(LineRole::OldCost)));
            return;
        }
        // Otherwise the amount comes from quantity and price, the cost amount from quantity and
        // cost; values are shown to four decimals.
        show(LineRole::Amount, Decimal::amountOf(quantity, number(LineRole::Price)));
        show(LineRole::CostAmount, Decimal::amountOf(quantity, number(LineRole::Cost)));
    } catch (const DecimalOverflow &) {
        // On overflow the amount shows the default Decimal; the cost amount is not updated then.
        show(LineRole::Amount, Decimal());
    }
}

std::optional<LineInput> JXCPage::lineInput() const
{
    LineInput input;
    for (const LineEdit &e : m_layout.lineEdits) {
        const QString text = m_lineEdits.value(int(e.role))->text().trimmed();
        if (e.role == LineRole::Goods) {
            // The goods text is kept apart; it is not one of the line's column values.
            input.goodsText = text;
            continue;
        }
        if (e.column.isEmpty())
            continue;
        // Non-numeric edits are passed on as trimmed text.
        if (!isNumericRole(e.role)) {
            input.values.insert(e.column, text);
            continue;
        }
        if (text.isEmpty()) {
            input.values.insert(e.column, QVariant()); // nothing typed is no number, not 0
            continue;
        }
        // One unparsable numeric edit refuses the whole line.
        const auto value = Decimal::parse(text);
        if (!value)
            return std::nullopt;
        // Parsed values are passed on as Decimal's own text, not as typed.
        input.values.insert(e.column, value->toString());
    }
    return input;
}

void JXCPage::appendLine()
{
    // beforeAppend can stop the line before anything is parsed.
    if (beforeAppend && !beforeAppend())
        return;
    const auto input = lineInput();
    if (!input) {
        Prompt::instance().inform(NumberRefused);
        return;
    }
    // When the entry refuses the line, the typed values stay for the clerk to correct.
    if (!m_entry.appendLine(*input))
        return;
    clearLineEntry();
    emit lineAppended();
    lineEdit(LineRole::Goods)->setFocus();
}

void JXCPage::requestGoodsPicker()
{
    // The goods picker's caller is preferred, the stock picker's otherwise; a kind with neither,
    // or a read-only page, opens nothing.
    const QString caller = m_entry.kind().goodsPickCaller.isEmpty() ? m_entry.kind().stockPickCaller
                                                                     : m_entry.kind().goodsPickCaller;
    if (caller.isEmpty() || m_readOnly)
        return;
    emit pickerRequested(caller, lineEdit(LineRole::Goods)->text().trimmed());
}

// The chosen stock row fills the line-entry row: the goods, the row's cost as the price (a sale:
// the sale price, with the row's stock and cost kept for the line's checks), a quantity of 1.
void JXCPage::pickStock(const PickedStock &stock)
{
    const auto set = [this](LineRole role, const QString &text) {
        if (QLineEdit *edit = lineEdit(role))
            edit->setText(text);
    };
    set(LineRole::Goods, stock.codeAndName());
    // Remembered so goodsTextPicked can tell an untouched pick from typing.
    m_pickedGoodsText = stock.codeAndName();
    set(LineRole::Spec, stock.spec);
    set(LineRole::Unit, stock.unit);
    set(LineRole::Quantity, QStringLiteral("1"));
    if (m_entry.kind().page == DocPage::Sales) {
        // A stock row without a sale price gives the default Decimal as list price and price.
        const QString price = stock.salePrice.value_or(Decimal()).toString();
        set(LineRole::Warehouse, stock.warehouse);
        set(LineRole::Cost, stock.cost.toString());
        set(LineRole::Category, stock.category);
        set(LineRole::StockRowId, stock.stockRowId);
        set(LineRole::Stock, stock.quantity.toString());
        set(LineRole::ListPrice, price);
        set(LineRole::Price, price);
        set(LineRole::Discount, QStringLiteral("100"));
    } else {
        set(LineRole::Price, stock.unitCost.toString());
    }
    // Only the other issue leaves the focus where it was.
    if (m_entry.kind().page != DocPage::OtherIssue)
        lineEdit(LineRole::Quantity)->setFocus();
}

QString JXCPage::documentClient() const
{
    // Empty when no document is open.
    return m_entry.hasDocument() ? m_entry.header().text(QStringLiteral("FClientNO")).trimmed() : QString();
}

QString JXCPage::documentType() const
{
    return m_entry.hasDocument() ? m_entry.header().text(QStringLiteral("DJ_Type")).trimmed() : QString();
}

PickOutcome JXCPage::pickGoods(const PickedGoods *goods)
{
    if (!goods)
        return PickOutcome::Close;
    const auto set = [this](LineRole role, const QString &text) {
        if (QLineEdit *edit = lineEdit(role))
            edit->setText(text);
    };
    const DocPage page = m_entry.kind().page;
    // Marks the look-up as found, so goodsEditLeft does not clear the goods text.
    m_goodsSearchFound = true;
    set(LineRole::Goods, page == DocPage::PriceAdjustment ? goods->codeNameAndSpec() : goods->codeAndName());
    set(LineRole::Spec, goods->spec);
    set(LineRole::Unit, goods->unit);
    const QString cost = goods->cost.toString();
    // The price adjustment shows code, name and spec, the total stock, and the cost as both old
    // and new cost; the clerk goes on to the new cost.
    if (page == DocPage::PriceAdjustment) {
        set(LineRole::Stock, m_data.TotalStock(goods->code).toString());
        set(LineRole::OldCost, cost);
        set(LineRole::NewCost, cost);
        lineEdit(LineRole::NewCost)->setFocus();
        return PickOutcome::Close;
    }
    // Direct ship keeps the cost and prices the line by the goodsSalePrice hook, or the retail
    // price without one; other pages price at cost.
    if (page == DocPage::DirectShip) {
        set(LineRole::Cost, cost);
        set(LineRole::Price, (goodsSalePrice ? goodsSalePrice(*goods) : goods->retail).toString());
    } else {
        set(LineRole::Price, cost);
    }
    set(LineRole::Quantity, QStringLiteral("1"));
    // On an other receipt the focus stays put; lookUpGoods moves it to the quantity after the
    // picker.
    if (page != DocPage::OtherReceipt)
        lineEdit(LineRole::Quantity)->setFocus();
    return PickOutcome::Close;
}
