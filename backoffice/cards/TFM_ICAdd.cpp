/*
 * A dialog that edits the current row of a data set handed in by editRow, either on the card-type
 * page or on the card-member page. Only the shown page's RecordBinding is attached to the rows,
 * and each time it loads, applyLocks greys the numbers and status of a type or card in use. Saving
 * goes through post(). On the card page, post() runs postCard, which checks status and number
 * changes against the store, moves typed passwords into the row, posts in a transaction and logs a
 * status change. A refused post rereads the row when another workstation changed it. Add, move and
 * close each save a pending edit first and stop if the save is refused.
 */
#include "TFM_ICAdd.h"

#include "CardStatus.h"
#include "CardUse.h"
#include "CardValues.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/RecordBinding.h"
#include "common/db/DataSet.h"
#include "common/db/ShownRows.h"
#include "common/db/Sql.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString CardNo = QStringLiteral("CardNo");
const QString InnerCode = QStringLiteral("CardNNo");
const QString CardStat = QStringLiteral("CardStat");
// Kept in the column order of the select in typeChosen, which copies the values by index.
const QStringList Functions = {QStringLiteral("isCZ"), QStringLiteral("isJF"), QStringLiteral("isZK"), QStringLiteral("isJC")};

// Read-only fields are grey, editable ones white.
void setLocked(QLineEdit *edit, bool locked)
{
    edit->setReadOnly(locked);
    const QPalette standard = QApplication::palette(edit);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, locked ? QColor(Qt::lightGray) : QColor(Qt::white));
    // The text keeps the application's active text colour, so only the base shows whether a box is
    // locked.
    palette.setColor(QPalette::Text, standard.color(QPalette::Active, QPalette::Text));
    edit->setPalette(palette);
}

// The widget is created without a parent; the layout it is added to parents it to the page.
template <typename T>
T *named(const QString &name)
{
    auto *widget = new T;
    widget->setObjectName(name);
    return widget;
}

QComboBox *choice(const QString &name, const QStringList &items)
{
    auto *combo = named<QComboBox>(name);
    combo->addItems(items);
    return combo;
}

QComboBox *onOff(const QString &name)
{
    return choice(name, {CardValues::On, CardValues::Off});
}

QDateEdit *dateEdit(const QString &name)
{
    auto *edit = named<QDateEdit>(name);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setMinimumDate(QDate(1900, 1, 1));
    return edit;
}

// Holds a row value out of sight; it is still added to a layout so that the page owns it.
QLineEdit *hiddenEdit(const QString &name)
{
    auto *edit = named<QLineEdit>(name);
    edit->setReadOnly(true);
    edit->hide();
    return edit;
}

// Posts in a transaction of its own; the rules' messages are said once it has ended.
bool postInTransaction(DataSet &rows, const std::function<void()> &afterPost = {})
{
    bool posted = false;
    guarded([&] {
        TransactionGuard tx(rows.database());
        // A refused post returns before commit, so afterPost does not run and posted stays false.
        if (!rows.post())
            return;
        // Runs after the row posted but before the commit, so its work falls under the same guard
        // as the post.
        if (afterPost)
            afterPost();
        tx.commit();
        posted = true;
    });
    return posted;
}

// The operation-log line of a status change made in the editor, as the status panel writes it.
QString statusLogText(const QString &from, const QString &to)
{
    using CardStatus::Action;
    // Off and Lost are tested first, so only a change to On from Lost logs as Found; Off to On,
    // for example, logs as Enable.
    if (to == CardValues::Off)
        return CardStatus::transitionOf(Action::Disable).logText;
    if (to == CardStatus::Lost)
        return CardStatus::transitionOf(Action::ReportLost).logText;
    if (to == CardValues::On && from == CardStatus::Lost)
        return CardStatus::transitionOf(Action::Found).logText;
    return CardStatus::transitionOf(Action::Enable).logText;
}

} // namespace

TFM_ICAdd::TFM_ICAdd(TFM_Data &data, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_ICAdd"));
    m_book->setObjectName(QStringLiteral("Book"));
    // The tabs must be added in the order of the m_pages indices, because page() returns the tab
    // index and it is used to index m_pages.
    m_book->addTab(buildTypePage(), QStringLiteral("会员卡类型"));
    m_book->addTab(buildCardPage(), QStringLiteral("会员资料"));
    // The opener chooses the page; the tabs only name it.
    m_book->tabBar()->setEnabled(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_book);
    // Runs after both pages are built, since it needs each page's fields and binding.
    for (EditorPage &p : m_pages)
        connectFields(p);
}

QWidget *TFM_ICAdd::buildTypePage()
{
    EditorPage &p = m_pages[CardTypePage];
    p.widget = named<QWidget>(QStringLiteral("CardType"));
    p.binding = new RecordBinding(this);
    RecordBinding &b = *p.binding;
    auto *form = new QFormLayout;
    const auto text = [&](const QString &caption, const QString &field) {
        auto *edit = named<QLineEdit>(field);
        b.bindText(edit, field);
        form->addRow(caption, edit);
        // Only widgets collected in fields get the Enter-walking filter.
        p.fields << edit;
        return edit;
    };
    const auto flag = [&](const QString &caption, const QString &field) {
        QComboBox *combo = onOff(field);
        b.bindChoice(combo, field);
        form->addRow(caption, combo);
        p.fields << combo;
    };
    m_typeNo = text(QStringLiteral("类型编号："), QStringLiteral("FTypeNo"));
    text(QStringLiteral("类型名称："), QStringLiteral("FTypeName"));
    flag(QStringLiteral("储值状态："), QStringLiteral("isCZ"));
    flag(QStringLiteral("积分状态："), QStringLiteral("isJF"));
    flag(QStringLiteral("折扣状态："), QStringLiteral("isZK"));
    flag(QStringLiteral("计次状态："), QStringLiteral("isJC"));
    // The rate is bound as a number, and its two note rows follow it, so it is built apart from
    // the text helper.
    auto *rate = named<QLineEdit>(QStringLiteral("FZK"));
    b.bindNumber(rate, QStringLiteral("FZK"));
    form->addRow(QStringLiteral("折扣率："), rate);
    form->addRow(QString(), new QLabel(QStringLiteral("注：折扣率为百分比，例如9折，")));
    form->addRow(QString(), new QLabel(QStringLiteral("则填写90，不打折填写100")));
    p.fields << rate;
    text(QStringLiteral("备    注："), QStringLiteral("FMemo"));

    // Kept with the type, not offered for editing.
    QComboBox *upgrade = onOff(QStringLiteral("isAutoSJ"));
    b.bindChoice(upgrade, QStringLiteral("isAutoSJ"));
    upgrade->hide();
    QLineEdit *lower = hiddenEdit(QStringLiteral("JF_XiaXian"));
    b.bindNumber(lower, QStringLiteral("JF_XiaXian"));
    QLineEdit *upper = hiddenEdit(QStringLiteral("JF_ShangXian"));
    b.bindNumber(upper, QStringLiteral("JF_ShangXian"));
    // Not bound: applyLocks writes the row's isFlag text into it on each load.
    m_typeFlag = hiddenEdit(QStringLiteral("isFlag"));

    auto *layout = new QVBoxLayout(p.widget);
    layout->addLayout(form);
    // The hidden widgets go into the layout so the page owns them, but they are kept out of fields
    // so Enter skips them.
    for (QWidget *hidden : {static_cast<QWidget *>(upgrade), static_cast<QWidget *>(lower),
                            static_cast<QWidget *>(upper), static_cast<QWidget *>(m_typeFlag)})
        layout->addWidget(hidden);
    layout->addWidget(buttons(CardTypePage));
    return p.widget;
}

QWidget *TFM_ICAdd::buildCardPage()
{
    EditorPage &p = m_pages[CardMsgPage];
    p.widget = named<QWidget>(QStringLiteral("CardMsg"));
    p.binding = new RecordBinding(this);
    RecordBinding &b = *p.binding;
    auto *left = new QFormLayout;
    auto *right = new QFormLayout;
    const auto place = [&](QFormLayout *form, const QString &caption, QWidget *widget) {
        form->addRow(caption, widget);
        p.fields << widget;
    };
    const auto text = [&](QFormLayout *form, const QString &caption, const QString &field) {
        auto *edit = named<QLineEdit>(field);
        b.bindText(edit, field);
        place(form, caption, edit);
        return edit;
    };
    const auto pick = [&](QFormLayout *form, const QString &caption, const QString &field, const QStringList &items) {
        QComboBox *combo = choice(field, items);
        b.bindChoice(combo, field);
        place(form, caption, combo);
        return combo;
    };
    const auto date = [&](QFormLayout *form, const QString &caption, const QString &field) {
        QDateEdit *edit = dateEdit(field);
        b.bindDate(edit, field);
        place(form, caption, edit);
    };
    // Balances are bound but disabled and left out of fields, so they show the stored values,
    // cannot be changed here and are skipped by Enter.
    const auto balance = [&](QFormLayout *form, const QString &caption, const QString &field) {
        auto *edit = named<QLineEdit>(field);
        b.bindNumber(edit, field);
        edit->setEnabled(false);
        form->addRow(caption, edit);
    };
    // Password boxes are not bound; storeTypedPassword copies them into the row only when saving.
    const auto password = [&](QFormLayout *form, const QString &caption, const QString &name) {
        auto *edit = named<QLineEdit>(name);
        edit->setEchoMode(QLineEdit::Password);
        place(form, caption, edit);
        return edit;
    };

    m_cardNo = text(left, QStringLiteral("会员编号："), CardNo);
    m_innerCode = text(left, QStringLiteral("卡 内 码："), InnerCode);
    // Shows type names while the binding reads and writes the type number as the key.
    m_cardType = named<KeyedComboBox>(QStringLiteral("CardTypeNo"));
    b.bindKeyed(m_cardType, QStringLiteral("CardTypeNo"));
    place(left, QStringLiteral("卡 类 型："), m_cardType);
    // Offers only On and Off; any other stored status, such as lost, appears through the
    // placeholder set in applyLocks.
    m_status = pick(left, QStringLiteral("卡 状 态："), CardStat, {CardValues::On, CardValues::Off});
    text(left, QStringLiteral("会员姓名："), QStringLiteral("HY_Name"));
    pick(left, QStringLiteral("会员性别："), QStringLiteral("HY_Sex"), {QStringLiteral("男"), QStringLiteral("女")});
    pick(left, QStringLiteral("生日类型："), QStringLiteral("HY_SRType"),
         {QStringLiteral("阳历生日"), QStringLiteral("农历生日")});
    date(left, QStringLiteral("生    日："), QStringLiteral("HY_ShengRi"));
    date(left, QStringLiteral("开卡日期："), QStringLiteral("KS_Date"));
    date(left, QStringLiteral("有效日期："), QStringLiteral("YX_Date"));
    text(left, QStringLiteral("电    话："), QStringLiteral("HY_Tel"));
    text(left, QStringLiteral("手    机："), QStringLiteral("HY_HTel"));
    pick(right, QStringLiteral("储值状态："), QStringLiteral("isCZ"), {CardValues::On, CardValues::Off});
    pick(right, QStringLiteral("积分状态："), QStringLiteral("isJF"), {CardValues::On, CardValues::Off});
    pick(right, QStringLiteral("折扣状态："), QStringLiteral("isZK"), {CardValues::On, CardValues::Off});
    pick(right, QStringLiteral("计次状态："), QStringLiteral("isJC"), {CardValues::On, CardValues::Off});
    balance(right, QStringLiteral("储值金额："), QStringLiteral("CZ_JinE"));
    balance(right, QStringLiteral("积 分 数："), QStringLiteral("JF_FenShu"));
    text(right, QStringLiteral("地    址："), QStringLiteral("HY_Address"));
    text(right, QStringLiteral("身份证号："), QStringLiteral("HY_SFZ"));
    text(right, QStringLiteral("备    注："), QStringLiteral("FMemo"));
    m_password = password(right, QStringLiteral("操作密码："), QStringLiteral("dPass"));
    m_confirmation = password(right, QStringLiteral("确认密码："), QStringLiteral("qPass"));
    m_cardFlag = hiddenEdit(QStringLiteral("isFlag"));
    // Neither flag box is bound; applyLocks fills both on each load, NewCardFlag with 1 while the
    // row is being inserted.
    m_newCardFlag = hiddenEdit(QStringLiteral("NewCardFlag"));

    auto *columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto *layout = new QVBoxLayout(p.widget);
    layout->addLayout(columns);
    layout->addWidget(m_cardFlag);
    layout->addWidget(m_newCardFlag);
    layout->addWidget(buttons(CardMsgPage));

    // Leaving the card-number box copies the number into an empty inner code.
    connect(m_cardNo, &QLineEdit::editingFinished, this, [this] { guarded([this] { leaveCardNo(); }); });
    // activated fires only on the clerk's own choice, not when the binding loads a row, so loading
    // a saved card never rewrites its functions.
    connect(m_cardType, &QComboBox::activated, this, [this] { guarded([this] { typeChosen(); }); });
    return p.widget;
}

// 添  加, 保  存, 取  消, 上一条, 下一条, 关  闭 under each page.
QWidget *TFM_ICAdd::buttons(int page)
{
    auto *bar = new QWidget;
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    const auto add = [&](const QString &name, const QString &text, std::function<void()> work) {
        QPushButton *b = namedButton(name, text);
        // Without auto-default, no button becomes the dialog's default, so Enter in a field cannot
        // click one.
        b->setAutoDefault(false);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, page, work = std::move(work)] {
            // Each page has its own bar, and this check keeps a bar from acting while its page is
            // not the current one.
            if (this->page() == page)
                work();
        });
    };
    add(QStringLiteral("AddButton"), QStringLiteral("添  加"), [this] { addClicked(); });
    add(QStringLiteral("SaveButton"), QStringLiteral("保  存"), [this] { saveClicked(); });
    add(QStringLiteral("CancelButton"), QStringLiteral("取  消"), [this] { cancelClicked(); });
    add(QStringLiteral("PriorButton"), QStringLiteral("上一条"), [this] { move(false); });
    add(QStringLiteral("NextButton"), QStringLiteral("下一条"), [this] { move(true); });
    // Closing a QDialog goes through reject(), which settles an unsaved edit before the dialog
    // closes.
    add(QStringLiteral("CloseButton"), QStringLiteral("关  闭"), [this] { close(); });
    return bar;
}

// Enter walks the fields; the controls follow the row as it moves or changes.
void TFM_ICAdd::connectFields(EditorPage &p)
{
    for (QWidget *field : std::as_const(p.fields))
        field->installEventFilter(this);
    // The locks follow every load, so they match the row after moves, saves and cancels.
    connect(p.binding, &RecordBinding::loaded, this, &TFM_ICAdd::applyLocks);
}

void TFM_ICAdd::editRow(DataSet &rows, int page)
{
    m_rows = &rows;
    // A page outside 0..1 is clamped; for example, 5 shows the card page.
    const int shown = qBound(0, page, 1);
    m_book->setCurrentIndex(shown);
    for (int i = 0; i < 2; ++i)
        m_pages[i].binding->setDataSet(i == shown ? &rows : nullptr);
    clearPasswords();
    pageShown();
}

DataSet *TFM_ICAdd::dataSet() const
{
    return m_rows.data();
}

int TFM_ICAdd::page() const
{
    return m_book->currentIndex();
}

void TFM_ICAdd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for reload the page; window-system shows, such as restoring a
    // minimised window, leave the boxes as they are.
    if (!event->spontaneous())
        pageShown();
}

// The card page shows type names and stores type numbers.
void TFM_ICAdd::pageShown()
{
    // The type list is filled before the load, so the binding finds the row's type key among the
    // items.
    if (page() == CardMsgPage)
        fillTypes();
    m_pages[page()].binding->load();
}

void TFM_ICAdd::fillTypes()
{
    const auto items = m_data.FillComboFromTable(QStringLiteral("ICCardType"), {}, QStringLiteral("FTypeNo"),
                                                 QStringLiteral("FTypeName"));
    // When the read gives nothing, the combo is emptied rather than keeping older types.
    m_cardType->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
}

// A type or card in use keeps its numbers; a card in use changes its status through the card
// actions of the list.
void TFM_ICAdd::applyLocks()
{
    // With no open data set or no current row, nothing counts as flagged or in use, and the flag
    // boxes are cleared.
    const bool hasRow = m_rows && m_rows->isOpen() && m_rows->currentRow() >= 0;
    const bool flagged = hasRow && m_rows->flag(QStringLiteral("isFlag"));
    const QString flagText = hasRow ? m_rows->flagText(QStringLiteral("isFlag")) : QString();
    if (page() == CardTypePage) {
        m_typeFlag->setText(flagText);
        setLocked(m_typeNo, flagged);
        return;
    }
    // The till uses a card without marking it: what names the card counts too.
    const bool inUse = flagged || (hasRow && CardUse::inUse(m_rows->database(), m_rows->value(QStringLiteral("id"))));
    m_cardFlag->setText(flagText);
    m_newCardFlag->setText(hasRow && m_rows->state() == DataSet::State::Insert ? QStringLiteral("1") : QString());
    setLocked(m_cardNo, inUse);
    setLocked(m_innerCode, inUse);
    m_status->setEnabled(!inUse);
    // A lost card shows its status, which is no choice of the list.
    m_status->setPlaceholderText(hasRow ? m_rows->text(CardStat) : QString());
}

void TFM_ICAdd::leaveCardNo()
{
    // Acts only while the row is being edited, so browsing never changes a row.
    if (!m_rows || !m_rows->isEditing())
        return;
    // For example, card number A100 with an empty inner code gives inner code A100; an inner code
    // already typed is kept.
    if (m_rows->text(InnerCode).isEmpty() && !m_rows->text(CardNo).isEmpty())
        m_rows->setValue(InnerCode, m_rows->text(CardNo));
}

// A card being created takes its type's functions; a saved card keeps its own.
void TFM_ICAdd::typeChosen()
{
    // Only a card being created takes its type's functions.
    if (!m_rows || m_rows->state() != DataSet::State::Insert)
        return;
    QSqlQuery type = Sql::exec(m_rows->database(),
                               QStringLiteral("select isCZ, isJF, isZK, isJC from ICCardType where FTypeNo=?"),
                               {m_cardType->currentKey()});
    // When no type has this number, the functions keep their current values.
    if (!type.next())
        return;
    for (int i = 0; i < Functions.size(); ++i)
        m_rows->setValue(Functions[i], type.value(i).toString());
}

// The typed password goes to the rules, which store its hash; boxes left empty keep the card's.
void TFM_ICAdd::storeTypedPassword(DataSet &rows)
{
    // Once either box holds text, both values are written, an empty one too, and the comparison is
    // left to the rules.
    if (m_password->text().isEmpty() && m_confirmation->text().isEmpty())
        return;
    rows.setValue(QStringLiteral("dPass"), m_password->text());
    rows.setValue(QStringLiteral("qPass"), m_confirmation->text());
}

void TFM_ICAdd::clearPasswords()
{
    m_password->clear();
    m_confirmation->clear();
}

bool TFM_ICAdd::postCard(DataSet &rows)
{
    // Fills the inner code first, for a card number typed without leaving its box.
    leaveCardNo();
    const QSqlDatabase db = rows.database();
    const QVariant id = rows.value(QStringLiteral("id"));
    const bool existing = rows.state() == DataSet::State::Edit;
    QString before;
    // The old status for the log text is read from the store, not from the row.
    if (existing)
        before = Sql::scalar(db, QStringLiteral("select CardStat from ICCardMsg where id=?"), {id}).toString();
    const QString after = rows.text(CardStat);
    // A new card logs no status change.
    const bool statusChanged = existing && rows.isChanged(CardStat);
    // Checked against the store: the card may have been used since it was shown.
    if (statusChanged && !CardStatus::editorMayChangeStatus(db, id)) {
        Prompt::instance().inform(StatusLocked);
        return false;
    }
    // Changed numbers are refused only while the stored card is in use.
    if (existing && (rows.isChanged(CardNo) || rows.isChanged(InnerCode)) && CardUse::inUse(db, id)) {
        Prompt::instance().inform(NumbersLocked);
        return false;
    }
    // The stored password values are kept so a refused post can put them back.
    const QVariant storedPassword = rows.value(QStringLiteral("dPass"));
    const QVariant storedConfirmation = rows.value(QStringLiteral("qPass"));
    storeTypedPassword(rows);
    const bool posted = postInTransaction(rows, [&] {
        if (statusChanged)
            m_data.WriteLog(statusLogText(before, after) + rows.text(CardNo));
    });
    // A refused save keeps no typed password in the row; the boxes still hold it for the next try.
    if (!posted && rows.isEditing()) {
        guarded([&] {
            rows.setValue(QStringLiteral("dPass"), storedPassword);
            rows.setValue(QStringLiteral("qPass"), storedConfirmation);
        });
    }
    if (posted)
        clearPasswords();
    return posted;
}

bool TFM_ICAdd::post()
{
    // With nothing to post this counts as success, so add, move and close go on.
    if (!m_rows || !m_rows->isEditing())
        return true;
    DataSet &rows = *m_rows;
    bool posted = false;
    // The type page posts plainly, and only the card page runs the card checks.
    guarded([&] { posted = page() == CardMsgPage ? postCard(rows) : postInTransaction(rows); });
    if (posted)
        applyLocks();
    else
        reloadWhenChangedElsewhere();
    return posted;
}

// A row another workstation changed since it was shown is shown again as stored; what was typed
// into it is not written over the other change.
void TFM_ICAdd::reloadWhenChangedElsewhere()
{
    if (!m_rows || !ShownRows::changedElsewhere(*m_rows))
        return;
    guarded([this] {
        // The typed edit is dropped before the row is reread, so the other workstation's change is
        // shown and kept.
        m_rows->cancel();
        m_rows->refresh(DataSet::PendingChanges::Refuse);
    });
    clearPasswords();
    m_pages[page()].binding->load();
}

void TFM_ICAdd::saveClicked()
{
    if (!m_rows || !m_rows->isEditing())
        return;
    // Saved is said only when an edit existed and its post was accepted.
    if (post())
        Prompt::instance().inform(Saved);
}

void TFM_ICAdd::addClicked()
{
    // A pending edit is saved before appending; a refused save stays on its row with no new one.
    if (!m_rows || !m_rows->isOpen() || !post())
        return;
    bool appended = false;
    guarded([&] { appended = m_rows->append(); });
    if (!appended)
        return;
    clearPasswords();
    (page() == CardTypePage ? m_typeNo : m_cardNo)->setFocus();
}

void TFM_ICAdd::cancelClicked()
{
    if (m_rows && m_rows->isEditing())
        guarded([this] { m_rows->cancel(); });
    clearPasswords();
    // Reloading shows the stored values again, and the locks follow.
    m_pages[page()].binding->load();
}

// A pending edit is saved first; a refused save stays on its row.
void TFM_ICAdd::move(bool forward)
{
    if (!m_rows || !m_rows->isOpen() || !post())
        return;
    guarded([this, forward] { forward ? m_rows->next() : m_rows->prior(); });
    clearPasswords();
}

void TFM_ICAdd::reject()
{
    if (m_rows && m_rows->isEditing()) {
        // Answering yes saves, and a refused save keeps the dialog open; answering no drops the
        // edit.
        if (Prompt::instance().confirm(UnsavedQuestion)) {
            if (!post())
                return;
        } else {
            guarded([this] { m_rows->cancel(); });
        }
    }
    clearPasswords();
    QDialog::reject();
}

bool TFM_ICAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (watched == m_cardNo)
                guarded([this] { leaveCardNo(); });
            focusNextChild();
            // The key is consumed, so neither the field nor the dialog acts on Enter.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
