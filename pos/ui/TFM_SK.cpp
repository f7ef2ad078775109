/*
 * The till's payment dialog over the checkout's current bill. Each time it shows, it reopens the
 * bill's header by its number, loads every amount box from that box's header column and proposes
 * tenders. After that, each box that loses focus is checked, the totals and change are
 * recalculated, and the result is written back to the header as pending edits. A box that fails
 * its check is held in m_refused and gets the focus back; until it is left with an accepted value,
 * leaving other boxes and settling do nothing. Settling drops the pending edits and hands the
 * amounts to TillSettlement. The on-screen keypad sends synthetic key events to the focused box,
 * so it takes the same paths as the keyboard.
 */
#include "TFM_SK.h"

#include "ScreenPaint.h"

#include "common/db/DataSet.h"
#include "common/db/ModuleRights.h"
#include "common/db/Sql.h"
#include "common/posting/StockPosting.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"
#include "pos/core/CheckoutScreen.h"
#include "pos/core/TFM_Data.h"
#include "pos/core/TillNumbers.h"
#include "pos/core/TillSettlement.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {

// The object names of the amount boxes, which are also the keys of m_boxes and m_labels;
// applyLayout finds a layout row's label and box by these names.
const QString Receivable = QStringLiteral("DBEditEh4");
const QString Discount = QStringLiteral("DBEditEh5");
const QString Due = QStringLiteral("DBEditEh3");
const QString Cash = QStringLiteral("DBEditEh1");
const QString StoredValue = QStringLiteral("DBEditEh6");
const QString BankCard = QStringLiteral("DBEditEh8");
const QString Voucher = QStringLiteral("DBEditEh9");
const QString Other = QStringLiteral("DBEditEh10");
const QString CountCard = PaymentDialogLayout::CountBox;
const QString Tendered = QStringLiteral("DBEditEh7");
const QString Change = QStringLiteral("DBEditEh2");
const QString Memo = QStringLiteral("DBEditEh12");
// The tender boxes in the order Enter walks them.
const QStringList TenderOrder = {Cash, StoredValue, BankCard, Voucher, Other};

// Row geometry inside Panel1: the label runs from LabelLeft to BoxLeft, and the box starts at
// BoxLeft, 2 pixels above the label. For example, placeRow at top 62 puts the label at (16, 62,
// 134, 24) and the box at (150, 60, 270, 28).
constexpr int LabelLeft = 16;
constexpr int BoxLeft = 150;
constexpr int BoxWidth = 270;
constexpr int RowHeight = 28;
// Panel3, the keypad, starts where Panel1 and Panel2 end.
constexpr int KeypadLeft = PaymentDialogLayout::KeyboardWidth;

const QString &RefusedMessage = ModuleRights::RefusedMessage;
const QString &WrongDiscountMessage = TillSettlement::DiscountWrongMessage;

// Each box and the member of the amounts it edits.
struct AmountBox
{
    // Refers to one of the name constants defined earlier in this file, so it is initialised
    // before this table is.
    const QString &box;
    // The PaymentAmounts member the box edits. FormShow, readBoxes, showAmounts and writeHeader
    // all walk this table, so a box listed here is loaded, read, shown and written by all four.
    Decimal PaymentAmounts::*amount;
};
// Memo is absent because it holds text; FormShow and writeHeader handle it on its own.
const AmountBox AmountBoxes[] = {
    {Receivable, &PaymentAmounts::receivable}, {Discount, &PaymentAmounts::discount},
    {Due, &PaymentAmounts::due},               {Cash, &PaymentAmounts::cash},
    {StoredValue, &PaymentAmounts::storedValue}, {BankCard, &PaymentAmounts::bankCard},
    {Voucher, &PaymentAmounts::voucher},       {Other, &PaymentAmounts::other},
    {CountCard, &PaymentAmounts::countCard},   {Tendered, &PaymentAmounts::tendered},
    {Change, &PaymentAmounts::change},
};

// Text that does not parse, such as "" or "-", gives a default Decimal instead of failing.
Decimal amountOf(const QString &text)
{
    return Decimal::parse(text.trimmed()).value_or(Decimal());
}

} // namespace

TFM_SK::TFM_SK(TFM_Data &data, Settings &settings, TillSession &session, CheckoutScreen &checkout, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_session(session)
    , m_checkout(checkout)
{
    setObjectName(QStringLiteral("FM_SK"));
    setWindowTitle(QStringLiteral("收款"));
    setModal(true);
    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("Panel2"));
    m_panel3 = new QWidget(this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));
    // Read before buildBoxes, which makes the discount box read-only from m_terms.mayDiscount.
    m_terms = PaymentTerms::of(m_settings, m_session.CurModRights);
    buildBoxes();
    buildButtons();
    buildKeypad();
    applyLayout(LayoutPaymentDialog(m_settings, false));
}

QLineEdit *TFM_SK::addRow(const QString &objectName, const QString &caption, const QString &column, int top)
{
    auto *label = new QLabel(caption, m_panel1);
    label->setObjectName(objectName + QStringLiteral("Label"));
    auto *edit = new QLineEdit(m_panel1);
    edit->setObjectName(objectName);
    label->setBuddy(edit);
    // Focus-out and key presses on the box go through eventFilter, which runs leave and the Enter
    // walk.
    edit->installEventFilter(this);
    m_boxes.insert(objectName, edit);
    m_labels.insert(objectName, label);
    m_columns.insert(edit, column);
    // Every box but Memo accepts only an optional minus, digits and one optional dot: "-12.50" or
    // "." is accepted, "1,2" or "1.2.3" is not.
    if (column != QStringLiteral("FMemo"))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*\\.?\\d*")), edit));
    placeRow(objectName, top);
    return edit;
}

void TFM_SK::placeRow(const QString &objectName, int top)
{
    m_labels.value(objectName)->setGeometry(LabelLeft, top, BoxLeft - LabelLeft, RowHeight - 4);
    m_boxes.value(objectName)->setGeometry(BoxLeft, top - 2, BoxWidth, RowHeight);
}

void TFM_SK::buildBoxes()
{
    // Only these first three rows have fixed tops; the tender, count and closing rows are placed
    // later by applyLayout and placeClosingRows.
    addRow(Receivable, QStringLiteral("消费金额："), QStringLiteral("YS_JE"), 28)->setReadOnly(true);
    addRow(Discount, QStringLiteral("优惠金额[F6]："), QStringLiteral("YH_JE"), 62)->setReadOnly(!m_terms.mayDiscount);
    addRow(Due, QStringLiteral("实收金额："), QStringLiteral("FJE"), 96)->setReadOnly(true);
    // columns[i] is the header column of TenderOrder[i], so both lists must keep the same order
    // and length.
    const QStringList columns = {QStringLiteral("SJXJ_JE"), QStringLiteral("CZ_JE"), QStringLiteral("XY_JE"),
                                 QStringLiteral("PJ_JE"), QStringLiteral("QT_JE")};
    for (int i = 0; i < TenderOrder.size(); ++i)
        addRow(TenderOrder[i], designCaption(TenderOrder[i]), columns[i], 0);
    addRow(CountCard, PaymentDialogLayout::CountCaption, QStringLiteral("JC_JE"), 0)->setEnabled(false);
    // Every tender row and the count row starts hidden; applyLayout shows only the rows its layout
    // marks as shown.
    for (const QString &hidden : TenderOrder + QStringList{CountCard}) {
        m_boxes.value(hidden)->hide();
        m_labels.value(hidden)->hide();
    }
    addRow(Tendered, QStringLiteral("收款金额："), QStringLiteral("SK_JE"), 0)->setReadOnly(true);
    addRow(Change, QStringLiteral("找    零："), QStringLiteral("ZhaoLing"), 0)->setReadOnly(true);
    addRow(Memo, QStringLiteral("备    注："), QStringLiteral("FMemo"), 0);
}

void TFM_SK::buildButtons()
{
    m_settle = new QPushButton(QStringLiteral("确定(Enter/F8)"), m_panel2);
    m_settle->setObjectName(QStringLiteral("TeThemeButton1"));
    m_close = new QPushButton(QStringLiteral("取消(ESC)"), m_panel2);
    m_close->setObjectName(QStringLiteral("TeThemeButton2"));
    for (QPushButton *button : {m_settle, m_close}) {
        // Not auto-default, so Enter in a box does not click a button; eventFilter handles Enter
        // itself.
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    m_settle->setGeometry(BoxLeft - 100, 10, 150, 40);
    m_close->setGeometry(BoxLeft + 70, 10, 150, 40);
    connect(m_settle, &QPushButton::clicked, this, [this] { guarded([this] { TeThemeButton1Click(); }); });
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

// Lays out 18 keys in three columns: index i goes to column i % 3 and row i / 3, so "00" at index
// 10 lands at (82, 178).
void TFM_SK::buildKeypad()
{
    struct Key
    {
        const char *name;
        int key;
        const char *typed;
    };
    const Key keys[] = {{"Key7", Qt::Key_7, "7"}, {"Key8", Qt::Key_8, "8"},        {"Key9", Qt::Key_9, "9"},
                        {"Key4", Qt::Key_4, "4"}, {"Key5", Qt::Key_5, "5"},        {"Key6", Qt::Key_6, "6"},
                        {"Key1", Qt::Key_1, "1"}, {"Key2", Qt::Key_2, "2"},        {"Key3", Qt::Key_3, "3"},
                        {"Key0", Qt::Key_0, "0"}, {"Key00", Qt::Key_0, "00"},      {"KeyDot", Qt::Key_Period, "."},
                        {"KeyBack", Qt::Key_Backspace, ""}, {"KeyEnter", Qt::Key_Enter, ""},
                        {"Key10", 0, "10"},       {"Key20", 0, "20"},              {"Key50", 0, "50"},
                        {"Key100", 0, "100"}};
    int i = 0;
    for (const Key &k : keys) {
        const QString name = QString::fromLatin1(k.name);
        const QString typed = QString::fromLatin1(k.typed);
        auto *button = new QPushButton(k.key == Qt::Key_Backspace ? QStringLiteral("←")
                                           : k.key == Qt::Key_Enter ? QStringLiteral("确认")
                                                                    : typed,
                                       m_panel3);
        button->setObjectName(name);
        // Without focus, a click leaves the box being typed into focused, so pressKey reaches it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        button->setGeometry(10 + (i % 3) * 72, 10 + (i / 3) * 56, 66, 50);
        ++i;
        const int key = k.key;
        connect(button, &QPushButton::clicked, this, [this, key, typed] {
            guarded([&] {
                // Keys with a key code send that key. The amount keys (key 0) type each digit and
                // then Enter: "50" sends Key_5 "5", Key_0 "0", then Enter, which moves the focus
                // on, so the box is left and checked.
                if (key != 0) {
                    // "00" is two presses of the zero key.
                    const int presses = typed == QStringLiteral("00") ? 2 : 1;
                    for (int p = 0; p < presses; ++p)
                        pressKey(key, typed.left(1));
                    return;
                }
                for (const QChar digit : typed)
                    pressKey(Qt::Key_0 + digit.digitValue(), QString(digit));
                pressKey(Qt::Key_Enter, QString());
            });
        });
    }
}

// Rows that are not shown keep their hidden state and old place.
void TFM_SK::applyLayout(const PaymentDialogLayout &layout)
{
    for (const PaymentRowLayout &row : layout.tenderRows) {
        if (!row.shown)
            continue; // a disabled tender's row keeps what it had
        m_labels.value(row.box)->setText(row.caption);
        m_labels.value(row.box)->show();
        m_boxes.value(row.box)->show();
        placeRow(row.box, row.top);
    }
    // The end of the tender rows: FirstTop plus one layout RowHeight per shown row, e.g. FirstTop
    // + 3·RowHeight with three tenders shown.
    int end = PaymentDialogLayout::FirstTop + PaymentDialogLayout::RowHeight
        * int(std::count_if(layout.tenderRows.begin(), layout.tenderRows.end(), [](const auto &r) { return r.shown; }));
    // A count row, when present, sets the end to one row below its own top.
    if (layout.countRow) {
        m_labels.value(CountCard)->show();
        m_boxes.value(CountCard)->show();
        placeRow(CountCard, layout.countRow->top);
        end = layout.countRow->top + PaymentDialogLayout::RowHeight;
    }
    // Taking the larger of the new end and m_rowsEnd means a later layout with fewer rows never
    // moves the closing rows up.
    placeClosingRows(std::max(end, m_rowsEnd));
    setFixedSize(layout.width, layout.height);
    m_panel1->setGeometry(0, 0, PaymentDialogLayout::KeyboardWidth, layout.height - 70);
    m_panel2->setGeometry(0, layout.height - 70, PaymentDialogLayout::KeyboardWidth, 70);
    m_panel3->setGeometry(KeypadLeft, 0, layout.width - KeypadLeft, layout.height);
    // The keypad panel shows only when the layout is wider than the boxes' panels.
    m_panel3->setVisible(layout.width > PaymentDialogLayout::KeyboardWidth);
    for (QWidget *panel : {m_panel1, m_panel2, m_panel3})
        paintBackground(panel, layout.panelColour);
}

void TFM_SK::placeClosingRows(int top)
{
    // Kept so the next applyLayout never places these rows higher.
    m_rowsEnd = top;
    placeRow(Tendered, top);
    placeRow(Change, top + PaymentDialogLayout::RowHeight);
    placeRow(Memo, top + 2 * PaymentDialogLayout::RowHeight);
}

void TFM_SK::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on every show, so the dialog re-reads the bill and the terms each time it
    // opens.
    guarded([this] { FormShow(); });
}

void TFM_SK::FormShow()
{
    // Clears any refusal left over from the last time the dialog was shown.
    m_refused = nullptr;
    m_terms = PaymentTerms::of(m_settings, m_session.CurModRights);
    m_boxes.value(Discount)->setReadOnly(!m_terms.mayDiscount);
    DataSet &header = m_data.ADO_XSOutDepot_M();
    // Taken before the header is re-queried, because setSql and open replace the record the number
    // comes from.
    const QString number = header.text(QStringLiteral("DH"));
    // The checkout holds the bill's amount on the header until the bill is read again.
    header.post();
    header.setSql(QStringLiteral("select * from XS_OutDepot_M where DH=:DH"));
    header.setParam(QStringLiteral("DH"), number);
    header.open();
    for (const AmountBox &b : AmountBoxes)
        m_amounts.*b.amount = header.decimal(m_columns.value(m_boxes.value(b.box)));
    m_boxes.value(Memo)->setText(header.text(QStringLiteral("FMemo")));
    FillPaymentDefaults(true);
    m_boxes.value(Discount)->setFocus();
}

QString TFM_SK::billNumber() const
{
    return m_data.ADO_XSOutDepot_M().text(QStringLiteral("DH"));
}

// Gathers what the proposal needs. The count lines are read from the database by bill number on
// every call, and the card balance is set only when a card is attached.
PaymentDefaultsInput TFM_SK::defaultsInput(bool onShow) const
{
    PaymentDefaultsInput input;
    input.onShow = onShow;
    input.isReturn = m_checkout.isReturnBill();
    // The count amount follows the bill's count lines as stored, not a mark of the checkout's.
    const CountLines counts = readCountLines(m_data.ADOConn(), billNumber());
    input.countConsumption = counts.any;
    input.countLinesAmount = counts.amount;
    // Reflects what applyLayout showed, so a hidden stored-value row is reported as not shown.
    input.storedValueShown = !m_boxes.value(StoredValue)->isHidden();
    if (const auto card = m_checkout.attachedCard())
        input.cardBalance = card->storedValue;
    if (onShow) // the checkout's amount: the lines' total
        input.checkoutAmount = Decimal::fromVariant(
            Sql::scalar(m_data.ADOConn(), QStringLiteral("select coalesce(sum(FJE),0) from XS_OutDepot_D where DH=?"), {billNumber()}));
    return input;
}

void TFM_SK::FillPaymentDefaults(bool onShow)
{
    // Proposes the amounts through the free function of the same name, then shows them and writes
    // them to the header as pending edits.
    const PaymentDefaultsInput input = defaultsInput(onShow);
    ::FillPaymentDefaults(m_amounts, input);
    // The totals of what is proposed, as leaving a box gives them: those stored with the bill may
    // be another payment's.
    if (onShow)
        ::Recalculate(m_amounts, input);
    showAmounts();
    writeHeader();
}

void TFM_SK::Recalculate()
{
    // Reads every box, not only the one being left, so all the typed amounts take part in the
    // totals.
    readBoxes();
    ::Recalculate(m_amounts, defaultsInput(false));
    showAmounts();
    writeHeader();
    m_checkout.showOnPoleDisplay(3, m_amounts.cash.toString());
}

void TFM_SK::readBoxes()
{
    for (const AmountBox &b : AmountBoxes)
        m_amounts.*b.amount = amountOf(m_boxes.value(b.box)->text());
}

void TFM_SK::showAmounts()
{
    for (const AmountBox &b : AmountBoxes)
        m_boxes.value(b.box)->setText((m_amounts.*b.amount).toString());
}

// The amounts as pending edits of the bill's header, as the boxes edit it.
void TFM_SK::writeHeader()
{
    DataSet &header = m_data.ADO_XSOutDepot_M();
    // Without an open, non-empty header there is no record to edit, and nothing is written.
    if (!header.isOpen() || header.isEmpty())
        return;
    for (const AmountBox &b : AmountBoxes)
        header.setValue(m_columns.value(m_boxes.value(b.box)), (m_amounts.*b.amount).toString());
    header.setValue(QStringLiteral("FMemo"), m_boxes.value(Memo)->text());
}

// The check run when a box loses focus; it returns false when the box is refused.
bool TFM_SK::leave(QLineEdit *box)
{
    if (m_refused && m_refused != box)
        return false; // the refused box takes the focus back before anything else counts
    m_refused = nullptr;
    const QString name = box->objectName();
    // These rows are not checked as amounts; leaving them only writes the header and shows the
    // change.
    if (name == Tendered || name == Change || name == Memo) {
        writeHeader();
        m_checkout.showOnPoleDisplay(4, m_amounts.change.toString());
        return true;
    }
    // An emptied box becomes "0", so it passes the checks as zero.
    if (box->text().trimmed().isEmpty())
        box->setText(QStringLiteral("0"));
    if (!TillNumbers::amount(box->text())) {
        refuse(box, name == Discount ? WrongDiscountMessage : TillNumbers::WrongAmount);
        return false;
    }
    if (name == Discount)
        return leaveDiscount(box);
    // A sale's tender takes money, a return's gives it back.
    if (TenderOrder.contains(name) && !PaymentAmounts::followsBill(amountOf(box->text()), m_checkout.isReturnBill())) {
        refuse(box, TillNumbers::WrongAmount);
        return false;
    }
    // Cash skips this limit, so it may exceed what is due and give change.
    if (name != Cash && TenderOrder.contains(name) && !leaveNonCash(box))
        return false;
    if (name == StoredValue)
        return leaveStoredValue(box);
    Recalculate();
    return true;
}

// The tenders other than cash reach at most the amount due: what is over would leave as change.
bool TFM_SK::leaveNonCash(QLineEdit *box)
{
    // Works on a copy, so m_amounts is left as it was when the box is refused.
    PaymentAmounts tried = m_amounts;
    for (const AmountBox &b : AmountBoxes) {
        if (b.box == box->objectName())
            tried.*b.amount = amountOf(box->text());
    }
    if (PaymentAmounts::followsBill(tried.due - tried.nonCash(), m_checkout.isReturnBill()))
        return true;
    refuse(box, TillSettlement::NonCashOverDueMessage);
    return false;
}

bool TFM_SK::leaveDiscount(QLineEdit *box)
{
    PaymentAmounts tried = m_amounts;
    tried.discount = amountOf(box->text());
    // Only a refusal by the terms resets the box to "0"; the other refusals keep the typed text
    // for correcting.
    if (!m_terms.allowsDiscount(tried)) {
        box->setText(QStringLiteral("0"));
        refuse(box, RefusedMessage);
        return false;
    }
    // Measured against the amount before any discount, so that a discount typed again is not
    // held against the one it replaces; of the bill's sign, as the tenders.
    if (!tried.discountWithinBill(m_checkout.isReturnBill())) {
        refuse(box, WrongDiscountMessage);
        return false;
    }
    Recalculate();
    return true;
}

bool TFM_SK::leaveStoredValue(QLineEdit *box)
{
    const Decimal amount = amountOf(box->text());
    // Zero needs no card. Any other amount needs an attached card holding at least that much: with
    // a balance of 30, typing 50 is refused.
    if (!amount.isZero()) {
        const auto card = m_checkout.attachedCard();
        if (!card) {
            refuse(box, QStringLiteral("请先刷卡！"));
            return false;
        }
        if (card->storedValue < amount) {
            refuse(box, TillSettlement::CardShortMessage);
            return false;
        }
    }
    Recalculate();
    return true;
}

void TFM_SK::refuse(QLineEdit *box, const QString &message)
{
    m_refused = box;
    Prompt::instance().inform(message);
    // Deferred so that it runs after the focus change in progress; until this box is left with an
    // accepted value, m_refused blocks leaving other boxes.
    QTimer::singleShot(0, box, [box] {
        box->setFocus();
        box->selectAll();
    });
}

// The first shown tender after the index; -1 starts from the first tender, and the result is null
// when no shown tender follows.
QLineEdit *TFM_SK::nextTender(int after) const
{
    for (int i = after + 1; i < TenderOrder.size(); ++i) {
        QLineEdit *box = m_boxes.value(TenderOrder[i]);
        if (!box->isHidden())
            return box;
    }
    return nullptr;
}

// Moves the focus along the rows, which triggers focus-out and so leave on the box left. Discount
// goes to the first shown tender, a tender to the next shown one, Tendered and Change to Memo, and
// Memo to the settle button. Anything else with no target, such as the last shown tender or the
// count box, goes to Change.
void TFM_SK::enterPressed(QLineEdit *box)
{
    const QString name = box->objectName();
    QWidget *next = nullptr;
    if (name == Discount)
        next = nextTender(-1);
    else if (const int at = int(TenderOrder.indexOf(name)); at >= 0)
        next = nextTender(at);
    else if (name == Tendered || name == Change)
        next = m_boxes.value(Memo);
    else if (name == Memo)
        next = m_settle;
    if (!next && name != Memo)
        next = m_boxes.value(Change);
    if (next)
        next->setFocus();
}

// Esc closes and F8 settles. F1 to F6 focus their box, but the key is still consumed when that box
// is hidden or disabled. Other keys return false and keep their normal handling.
bool TFM_SK::functionKey(int key)
{
    const QHash<int, QString> boxes = {{Qt::Key_F1, Cash},    {Qt::Key_F2, StoredValue}, {Qt::Key_F3, BankCard},
                                       {Qt::Key_F4, Voucher}, {Qt::Key_F5, Other},       {Qt::Key_F6, Discount}};
    if (key == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (key == Qt::Key_F8) {
        guarded([this] { TeThemeButton1Click(); });
        return true;
    }
    if (!boxes.contains(key))
        return false;
    QLineEdit *box = m_boxes.value(boxes.value(key));
    if (box->isHidden() || !box->isEnabled())
        return true;
    if (key == Qt::Key_F6 && !m_terms.mayDiscount) {
        Prompt::instance().inform(RefusedMessage);
        return true;
    }
    box->setFocus();
    return true;
}

void TFM_SK::keyPressEvent(QKeyEvent *event)
{
    if (functionKey(event->key()))
        return;
    QDialog::keyPressEvent(event);
}

bool TFM_SK::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    // m_leaving stops leave from re-entering through its own messages, and m_settling keeps focus
    // changes during settlement from running it.
    if (event->type() == QEvent::FocusOut && box && isVisible() && !m_leaving && !m_settling) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or a popup, such as a shown prompt, does not count as
        // leaving the box.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            m_leaving = true;
            guarded([&] { leave(box); });
            m_leaving = false;
        }
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && box) {
            enterPressed(box);
            return true;
        }
        if (enter && watched == m_settle) {
            guarded([this] { TeThemeButton1Click(); });
            return true;
        }
        // Boxes and buttons receive keys before the dialog, so function keys are also handled
        // here.
        if (functionKey(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_SK::pressKey(int key, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    // With the focus outside the dialog, keypad input goes to the discount box.
    if (!target || !isAncestorOf(target))
        target = m_boxes.value(Discount);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    // Sent synchronously, so the validator and eventFilter handle them as typed keys; Enter
    // reaches enterPressed.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void TFM_SK::cancelPendingEdits()
{
    for (DataSet *set : {&m_data.ADO_XSOutDepot_M(), &m_data.ADO_XSOutDepot_D()}) {
        if (set->isEditing())
            set->cancel();
    }
}

bool TFM_SK::TeThemeButton1Click()
{
    // A second settle request, e.g. F8 during a settlement prompt, is ignored.
    if (m_settling)
        return false;
    // What is typed in the box being left counts, as when the button is clicked.
    if (auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget()); focused && isAncestorOf(focused)) {
        if (!leave(focused))
            return false;
    }
    // A click on the button left a box that was refused on the way: that refusal was said, and
    // nothing settles until the box holds what it takes.
    if (m_refused)
        return false;
    DataSet &header = m_data.ADO_XSOutDepot_M();
    SettlementRequest request;
    request.number = header.text(QStringLiteral("DH"));
    request.isReturn = m_checkout.isReturnBill();
    request.amounts = m_amounts;
    request.memo = m_boxes.value(Memo)->text();
    request.card = m_checkout.attachedCard();
    SettlementContext context;
    context.period = m_session.CurQiJian;
    context.operatorName = m_session.CurOperName;
    // The settings' values are passed as text; TillSettlement holds the amounts to them again.
    context.refuseNegativeStock = refusesNegativeStock(m_settings.text(QStringLiteral("CG_FuKuCun")));
    context.points = {m_settings.text(QStringLiteral("JF_GuiZe")), m_settings.text(QStringLiteral("JF_GongShi")),
                      m_settings.text(QStringLiteral("JF_FangShi"))};
    context.terms = m_terms;

    m_settling = true;
    // The scope guard clears m_settling on every return below.
    const auto settling = qScopeGuard([this] { m_settling = false; });
    cancelPendingEdits(); // the settlement writes the amounts itself
    // The settlement works on the dropped edits, so each refusal writes the amounts to the header
    // again as pending edits. A short or wrong tender sends the focus to Cash, a wrong discount
    // sends it to Discount, and a short stored value keeps the focus where it is.
    switch (TillSettlement(m_data.ADOConn(), m_data.ADOConn_PS(), context).settle(request)) {
    case TillSettlement::Result::TenderShort:
    case TillSettlement::Result::TenderWrong:
        writeHeader();
        m_boxes.value(Cash)->setFocus();
        return false;
    case TillSettlement::Result::DiscountWrong:
        writeHeader();
        m_boxes.value(Discount)->setFocus();
        return false;
    case TillSettlement::Result::StoredValueShort:
        writeHeader();
        return false;
    case TillSettlement::Result::Failed:
        header.refresh();
        reject(); // the bill stays open on the checkout
        return false;
    case TillSettlement::Result::Settled:
        break;
    }
    // Re-reads what the settlement wrote before printing and opening the next sale.
    header.refresh();
    if (m_checkout.printAfterSettlement())
        m_checkout.printReceipt();
    m_checkout.openNextSale();
    accept();
    return true;
}
