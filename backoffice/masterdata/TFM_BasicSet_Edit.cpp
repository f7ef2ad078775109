/*
 * Edits one row of a DataSet on one of five stacked pages: goods, service items, staff, clients
 * and providers. editRow binds the DataSet to the shown page's RecordBinding only and calls
 * BookChange, which refills that page's combo lists before loading the row; each load then
 * re-applies the code locks and the password fields. Save, add, copy, the move buttons and closing
 * all pass through post, which stores a new operator's password first and then posts through
 * MasterDataRules in a transaction. The event filter turns Enter into a move to the next field or
 * a barcode lookup, and leaving a name edit fills the short code.
 */
#include "TFM_BasicSet_Edit.h"

#include "BarcodeCatalogue.h"
#include "RecordBinding.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/settings/Settings.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/KeyedComboBox.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>

using namespace BasicSetEdit;

namespace {

// Used as the window title whenever editModally gets an empty caption.
const QString DefaultCaption = QStringLiteral("商品资料-添加/修改");
// The category field of goods and service items, carried over by addClicked and set by
// pickCategory.
const QString Category = QStringLiteral("FLeiBie");
const QString NewOperatorHint = QStringLiteral("请为新操作员设置登陆密码");
const QString OwnPasswordHint = QStringLiteral("登陆密码由操作员本人修改");

bool isGoodsPage(int page)
{
    // Goods and service items share the category list and the code locks.
    return page == GoodsPage || page == ServicePage;
}

// Grey like the original's locked edits, with the code still readable when disabled.
void setGrey(QLineEdit *edit, bool grey)
{
    // The application palette is the reference for undoing the grey; a disabled edit gets the
    // active text colour so its code stays legible.
    const QPalette standard = QApplication::palette(edit);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, grey ? QColor(Qt::lightGray) : standard.color(QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     grey ? standard.color(QPalette::Active, QPalette::Text) : standard.color(QPalette::Disabled, QPalette::Text));
    edit->setPalette(palette);
}

} // namespace

// programDir is where findBarcode looks up its barcode library.
TFM_BasicSet_Edit::TFM_BasicSet_Edit(TFM_Data &data, Settings &settings, QString programDir, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("FM_BasicSet_Edit"));
    setWindowTitle(DefaultCaption);
    buildPages();
}

void TFM_BasicSet_Edit::buildPages()
{
    m_book = new QStackedWidget(this);
    m_book->setObjectName(QStringLiteral("Book"));
    // The order must follow the page numbers, since m_pages and the stack are both indexed by
    // GoodsPage, StaffPage and the other page constants.
    m_pages = {BasicSetEditPages::goods(m_book), BasicSetEditPages::serviceItem(m_book),
               BasicSetEditPages::staff(m_book), BasicSetEditPages::client(m_book),
               BasicSetEditPages::provider(m_book)};
    for (BasicSetEditPage &p : m_pages) {
        m_book->addWidget(p.page);
        connectPage(p);
        watchFields(p);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_book);

    // Copy, prior, next, close and barcode lookup are connected only on the goods page.
    BasicSetEditPage &goods = m_pages[GoodsPage];
    connect(goods.copy, &QPushButton::clicked, this, &TFM_BasicSet_Edit::copyClicked);
    connect(goods.prior, &QPushButton::clicked, this, [this] { move(false); });
    connect(goods.next, &QPushButton::clicked, this, [this] { move(true); });
    connect(goods.close, &QPushButton::clicked, this, &QDialog::close);
    connect(goods.findBarcode, &QPushButton::clicked, this, &TFM_BasicSet_Edit::findBarcode);
    // Changing a staff member's work category decides again whether the password fields show.
    connect(m_pages[StaffPage].work, &QComboBox::currentTextChanged, this, &TFM_BasicSet_Edit::updatePassword);
}

void TFM_BasicSet_Edit::connectPage(BasicSetEditPage &p)
{
    connect(p.save, &QPushButton::clicked, this, &TFM_BasicSet_Edit::saveClicked);
    connect(p.cancel, &QPushButton::clicked, this, &TFM_BasicSet_Edit::cancelClicked);
    connect(p.add, &QPushButton::clicked, this, &TFM_BasicSet_Edit::addClicked);
    // Only pages that have a category picker button connect it.
    if (p.pickCategory)
        connect(p.pickCategory, &QPushButton::clicked, this, &TFM_BasicSet_Edit::pickCategory);
    // Each load brings a different row, so the code locks and the password fields are worked out
    // again for it.
    connect(p.binding, &RecordBinding::loaded, this, [this] {
        applyLocks();
        updatePassword();
    });
}

// Enter walks the fields and leaving a name fills the short code; both are seen here.
void TFM_BasicSet_Edit::watchFields(BasicSetEditPage &p)
{
    // A combo box's embedded line edit receives the keystrokes and focus changes, so it is watched
    // as well as the combo itself.
    for (QWidget *field : std::as_const(p.fields)) {
        field->installEventFilter(this);
        if (auto *combo = qobject_cast<QComboBox *>(field); combo && combo->lineEdit())
            combo->lineEdit()->installEventFilter(this);
    }
}

void TFM_BasicSet_Edit::editRow(DataSet &dataSet, int page)
{
    m_dataSet = &dataSet;
    // An out-of-range page is clamped, for example 7 shows page 4 and -1 shows page 0.
    const int shown = qBound(0, page, BasicSetEdit::PageCount - 1);
    // Only the shown page is bound; every other binding gets null, so their fields neither show
    // nor write into the row.
    for (int i = 0; i < BasicSetEdit::PageCount; ++i)
        m_pages[i].binding->setDataSet(i == shown ? &dataSet : nullptr);
    // A password typed for an earlier row must not carry over to this one.
    m_pages[StaffPage].password->clear();
    m_book->setCurrentIndex(shown);
    BookChange();
}

void TFM_BasicSet_Edit::editModally(DataSet &dataSet, int page, const QString &caption)
{
    editRow(dataSet, page);
    setWindowTitle(caption.isEmpty() ? DefaultCaption : caption);
    // Blocks until the dialog closes; the caller then finds the row either posted or cancelled.
    exec();
}

int TFM_BasicSet_Edit::editorPage() const
{
    return m_book->currentIndex();
}

MasterDataRules::Context TFM_BasicSet_Edit::rulesContext()
{
    // The page is read through a lambda at each call, so rules using this context follow page
    // changes made while the editor is open.
    return {&m_data, &m_settings, [this] { return editorPage(); }};
}

void TFM_BasicSet_Edit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows the program asks for refill and reload the page; spontaneous ones, such as the
    // window being restored, leave the fields as they are.
    if (!event->spontaneous())
        BookChange();
}

void TFM_BasicSet_Edit::BookChange()
{
    const int shown = editorPage();
    BasicSetEditPage &p = page();
    // The button reads "save" while the row is being edited and "add" otherwise.
    p.save->setText(m_dataSet && m_dataSet->isEditing() ? QStringLiteral("保  存") : QStringLiteral("添  加"));
    if (isGoodsPage(shown)) {
        resize(660, 459);
        // Brand, maker and unit lists exist only on the goods page; service items refill only
        // their categories.
        if (shown == GoodsPage)
            fillGoodsLists();
        fillCategories(shown);
    } else if (shown == StaffPage) {
        fillDepartments();
    }
    // The row is loaded last, so the combo lists already hold the values it has to show.
    p.binding->load();
}

void TFM_BasicSet_Edit::fillGoodsLists()
{
    BasicSetEditPage &p = m_pages[GoodsPage];
    guarded([&] {
        const auto dictionary = [this](const QString &list) {
            // The DataDictionary rows whose 名称 equals the list name supply the 值 column as the
            // combo items.
            return m_data.ListColumn(QStringLiteral("DataDictionary"), QStringLiteral("值"), true,
                                     {QStringLiteral("名称=?"), {list}});
        };
        const auto refill = [](QComboBox *combo, const QStringList &items) {
            combo->clear();
            combo->addItems(items);
        };
        refill(p.brand, m_data.ListColumn(QStringLiteral("PinPaiMsg"), QStringLiteral("FName")));
        refill(p.maker, dictionary(QStringLiteral("生产厂家")));
        refill(p.unit, dictionary(QStringLiteral("单位")));
    });
}

void TFM_BasicSet_Edit::fillCategories(int page)
{
    const auto items = m_data.FillComboFromTable(QStringLiteral("ClsMsg"), {}, QStringLiteral("FNo"),
                                                 QStringLiteral("ClsName"));
    // When the table cannot be read, the combo is emptied rather than left with stale items.
    m_pages[page].category->setKeyedItems(items ? items->items : QStringList(), items ? items->keys : QStringList());
}

void TFM_BasicSet_Edit::fillDepartments()
{
    // Department 01 is left out of the staff departments.
    const auto items = m_data.FillComboFromTable(QStringLiteral("ClsygMsg"), {QStringLiteral("FNo<>?"), {QStringLiteral("01")}},
                                                 QStringLiteral("FNo"), QStringLiteral("ClsName"));
    m_pages[StaffPage].department->setKeyedItems(items ? items->items : QStringList(),
                                                 items ? items->keys : QStringList());
}

// The code of an automatic rule is given at save; a row in use keeps its code.
void TFM_BasicSet_Edit::applyLocks()
{
    // A row counts as in use only when a DataSet is bound and BasicSetEdit::inUse says so.
    const bool used = m_dataSet && BasicSetEdit::inUse(*m_dataSet);
    const int shown = editorPage();
    // Both goods pages get the same lock whichever of them is shown; other pages lock only their
    // own code.
    if (isGoodsPage(shown)) {
        lockCode(GoodsPage, used);
        lockCode(ServicePage, used);
    } else {
        lockCode(shown, used);
    }
}

void TFM_BasicSet_Edit::lockCode(int page, bool inUse)
{
    QLineEdit *code = m_pages[page].code;
    // An automatic code is read-only, and a row in use disables the edit; either one greys it, so
    // an automatic code on an unused row is grey but still enabled.
    const bool automatic = automaticCode(m_settings, page);
    code->setReadOnly(automatic);
    code->setEnabled(!inUse);
    setGrey(code, automatic || inUse);
}

// Operators log in, so the category shows where their password is set; a new operator gets
// it here, an operator with a password changes it himself.
void TFM_BasicSet_Edit::updatePassword()
{
    BasicSetEditPage &p = m_pages[StaffPage];
    const bool isOperator = BasicSetEdit::isOperator(p.work->currentText());
    const DataSet *staff = p.binding->dataSet();
    // Without a bound staff row no password is needed, and the hint says the operator changes it
    // himself.
    const bool needed = staff && needsPassword(*staff);
    p.passwordLabel->setVisible(isOperator);
    // The password edit shows only for an operator who still needs one; the label and hint show
    // for every operator.
    p.password->setVisible(isOperator && needed);
    p.passwordHint->setVisible(isOperator);
    p.passwordHint->setText(needed ? NewOperatorHint : OwnPasswordHint);
}

// Posts the row being edited through its rules; a refusal has been told and leaves it editable.
bool TFM_BasicSet_Edit::post(bool refresh)
{
    // With nothing pending this counts as success, so add, copy, move and close go ahead.
    if (!m_dataSet || !m_dataSet->isEditing())
        return true;
    DataSet &rows = *m_dataSet;
    QLineEdit *password = m_pages[StaffPage].password;
    // A password is stored only from the staff page, when something was typed and the row is an
    // operator that still needs one.
    const bool newPassword = editorPage() == StaffPage && !password->text().isEmpty() &&
                             isOperator(rows.text(QStringLiteral("GongZuo"))) && needsPassword(rows);
    // The password is set on the row before posting; a failed store throws, guarded reports it and
    // the post is not attempted.
    if (newPassword && !guarded([&] {
            if (!setNewPassword(rows, password->text()))
                throw std::runtime_error("the password could not be stored");
        }))
        return false;
    bool posted = false;
    guarded([&] { posted = MasterDataRules::postInTransaction(rows); });
    if (!posted) {
        // After a refused post, a row still in editing drops the PassWord value again; the typed
        // text stays in the edit for the next try.
        if (newPassword && rows.isEditing())
            rows.setValue(QStringLiteral("PassWord"), QVariant());
        return false;
    }
    // Only a successful post clears the typed password.
    password->clear();
    // Only saveClicked asks for the row to be read back after posting.
    if (refresh)
        guarded([&] { rows.refresh(); });
    return true;
}

void TFM_BasicSet_Edit::saveClicked()
{
    // Without a pending edit the button does nothing and shows no message.
    if (!m_dataSet || !m_dataSet->isEditing())
        return;
    if (post(true))
        Prompt::instance().inform(QStringLiteral("保存成功！"));
}

void TFM_BasicSet_Edit::cancelClicked()
{
    // Cancel discards the edit and closes through QDialog::reject directly, so confirmClose never
    // asks.
    if (m_dataSet)
        m_dataSet->cancel();
    m_pages[StaffPage].password->clear();
    QDialog::reject();
}

// Escape and the window's close go through confirmClose; a refused save keeps the dialog open.
void TFM_BasicSet_Edit::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool TFM_BasicSet_Edit::confirmClose()
{
    if (!m_dataSet || !m_dataSet->isEditing())
        return true;
    // Yes posts without reading the row back, and a refusal keeps the dialog open; No discards the
    // edit.
    if (Prompt::instance().confirm(QStringLiteral("此单据尚未保存，确认保存吗？")))
        return post(false);
    m_dataSet->cancel();
    m_pages[StaffPage].password->clear();
    return true;
}

// A new goods item starts in the category of the one before it.
void TFM_BasicSet_Edit::addClicked()
{
    // A pending edit is posted first; if it is refused, no new row is added.
    if (!m_dataSet || !m_dataSet->isOpen() || !post(false))
        return;
    const int shown = editorPage();
    // The category is read before append, because append moves the DataSet to the new row.
    const QString category = isGoodsPage(shown) ? m_dataSet->text(Category) : QString();
    bool appended = false;
    guarded([&] {
        appended = m_dataSet->append();
        if (appended && isGoodsPage(shown))
            m_dataSet->setValue(Category, category);
    });
    if (!appended)
        return;
    m_pages[StaffPage].password->clear();
    // The staff page leaves the focus where it is; every other page starts at the code edit.
    if (shown != StaffPage)
        page().code->setFocus();
}

void TFM_BasicSet_Edit::copyClicked()
{
    if (!m_dataSet || m_dataSet->currentRow() < 0)
        return;
    // The values are taken from the current row before posting and appending, since append moves
    // to the new row.
    const GoodsCopy copy = GoodsCopy::of(*m_dataSet);
    if (!post(false))
        return;
    guarded([&] {
        if (m_dataSet->append())
            copy.applyTo(*m_dataSet);
    });
}

// A pending edit is saved before the move; a refused save stays on its row.
void TFM_BasicSet_Edit::move(bool forward)
{
    if (!m_dataSet || !post(false))
        return;
    guarded([&] { forward ? m_dataSet->next() : m_dataSet->prior(); });
}

void TFM_BasicSet_Edit::pickCategory()
{
    const int shown = editorPage();
    // The category picker is a callback that returns the chosen code, or nothing when the choice
    // was cancelled.
    if (!m_pickCategory || !m_dataSet || m_dataSet->currentRow() < 0)
        return;
    const std::optional<QString> code =
        m_pickCategory(shown == GoodsPage ? QStringLiteral("商品资料") : QStringLiteral("服务项目"));
    if (!code)
        return;
    // The combo is refilled first, so a category created in the picker is among its items when the
    // value is set.
    fillCategories(shown);
    guarded([&] { m_dataSet->setValue(Category, *code); });
}

// Only a nameless item is filled from the library, so nothing typed is overwritten.
void TFM_BasicSet_Edit::findBarcode()
{
    if (!m_dataSet || m_dataSet->currentRow() < 0)
        return;
    const QString barcode = m_dataSet->text(QStringLiteral("FTM"));
    if (barcode.isEmpty() || !m_dataSet->text(QStringLiteral("FName")).isEmpty())
        return;
    std::optional<BarcodeCatalogue::Entry> entry;
    if (!guarded([&] { entry = BarcodeCatalogue::find(m_programDir, barcode); }))
        return;
    // An unknown barcode writes the fields of a default Entry.
    const BarcodeCatalogue::Entry found = entry.value_or(BarcodeCatalogue::Entry{});
    guarded([&] {
        m_dataSet->setValue(QStringLiteral("FName"), found.name);
        m_dataSet->setValue(QStringLiteral("FGuGe"), found.model);
        m_dataSet->setValue(QStringLiteral("FUnit"), found.unit);
    });
    // The name now filled in also fills the short code, as leaving the name edit would.
    leaveName();
}

void TFM_BasicSet_Edit::leaveName()
{
    if (m_dataSet && m_dataSet->currentRow() >= 0)
        guarded([&] { fillShortName(*m_dataSet, editorPage()); });
}

bool TFM_BasicSet_Edit::isNameEdit(QObject *object) const
{
    // Only the current page's name edit counts, so a focus change on a hidden page is ignored.
    return object == m_pages[editorPage()].name;
}

bool TFM_BasicSet_Edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Only a plain Enter, or one from the keypad, is handled; Enter with Shift, Ctrl or Alt
        // passes on.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Enter in the barcode field looks the barcode up instead of moving on.
            if (watched == m_pages[GoodsPage].barcode)
                findBarcode();
            else
                focusNextChild();
            // The key is consumed so that Enter does not also trigger the dialog's default button.
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && isNameEdit(watched) && isVisible()) {
        // Switching windows or opening a menu does not leave the field.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Any other focus-out counts as leaving the name edit and fills the short code.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            leaveName();
    }
    // Every event not consumed above goes on to QDialog as usual.
    return QDialog::eventFilter(watched, event);
}

