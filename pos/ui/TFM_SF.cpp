/*
 * The till's sale and return checkout screen. The constructor builds every widget, names it with
 * add() so that control() can find it later, installs one key filter on all of them, and ties the
 * bill's change signals to repaints. The bill's lines feed the grid model directly. A hidden
 * floating panel with four stacked pages takes the member card, price, quantity and discount
 * input. Keys reach handleKey through eventFilter and run inside guarded, as do Enter in the input
 * boxes and the context menu's delete. prepare() must run before the window is shown: it opens the
 * first bill, centres the panel and focuses the entry box.
 */
#include "TFM_SF.h"

#include "pos/core/PickCallers.h"
#include "FlatScrollBarStyle.h"
#include "LineCellDelegate.h"
#include "PictureStyle.h"
#include "pos/core/FrontDeskRights.h"
#include "pos/core/Promotions.h"
#include "pos/core/TFM_Data.h"
#include "common/db/GridModel.h"
#include "common/db/Lookups.h"
#include "common/devices/CashDrawer.h"
#include "common/settings/Settings.h"
#include "common/ui/CardSwipeFilter.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString On = QStringLiteral("启用");
// Field name of the quantity column. The grid's columns, the footer sum, the coloured delegate and
// showBill's lookup of that delegate all use it, so they stay in step.
const QString QuantityColumn = QStringLiteral("FSL");

void setTextColour(QWidget *widget, const QColor &colour)
{
    // showBill runs on every bill change. Returning when the colour already matches avoids a
    // palette change, and the repaint that follows it, on each scan.
    if (widget->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

// Order matters: buildScreen must create every widget before drawFromPictures and previewKeys
// search the children, because widgets made afterwards get neither the style nor the key filter.
TFM_SF::TFM_SF(TFM_Data &data, Settings &settings, QWidget *parent)
    : TillCheckout(data, settings, QStringLiteral("FM_SF"), parent)
{
    buildScreen();
    drawFromPictures();
    previewKeys(this);
    // Each change of the bill repaints the header, the title and the quantity colour; a card
    // change goes to showCard.
    connect(m_bill.get(), &CheckoutBill::billChanged, this, &TFM_SF::showBill);
    connect(m_bill.get(), &CheckoutBill::cardChanged, this, [this] { showCard(); });
}

TFM_SF::~TFM_SF() = default;

// A scan repaints the last row numbers and the boxes above the grid, and the first line of a bill
// every column caption (they turn bold as the selection meets their columns); each number's,
// caption's and box frame's look is drawn once. Made after the widgets, the style is deleted after
// them too.
void TFM_SF::drawFromPictures()
{
    auto *pictures = new PictureStyle;
    pictures->setParent(this);
    m_grid->view()->verticalHeader()->setStyle(pictures);
    m_grid->view()->horizontalHeader()->setStyle(pictures);
    for (QLineEdit *box : control(QStringLiteral("Panel2"))->findChildren<QLineEdit *>())
        box->setStyle(pictures);
}

// Lays out the key legend on the left and, on the right, the title row, the header boxes and the
// grid, which takes the stretch. Label2 and Label3 are created empty here for the credit lines.
// The entry panel is built last and stays outside the layouts.
void TFM_SF::buildScreen()
{
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(buildKeyLegend());
    auto *right = new QVBoxLayout;
    outer->addLayout(right, 1);

    auto *titleRow = new QHBoxLayout;
    auto *softName = add(new QLabel(m_data.session().SoftName, this), QStringLiteral("Label1"));
    titleRow->addWidget(softName);
    titleRow->addStretch();
    auto *title = add(new QLabel(CheckoutBill::SaleTitle, this), QStringLiteral("Label21"));
    QFont big = title->font();
    // Doubles whatever point size the label starts with, so the title follows the default font.
    big.setPointSize(big.pointSize() * 2);
    title->setFont(big);
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto *closeButton = add(new QToolButton(this), QStringLiteral("SpeedButton1"));
    closeButton->setText(QStringLiteral("X"));
    closeButton->setFocusPolicy(Qt::NoFocus);
    // The X button ends through close() and therefore through closeEvent, the same path as Esc
    // when no panel is open.
    connect(closeButton, &QToolButton::clicked, this, [this] { close(); });
    titleRow->addWidget(closeButton);
    right->addLayout(titleRow);

    right->addWidget(buildHeader());
    buildGrid();
    right->addWidget(m_grid, 1);
    auto *credits = new QHBoxLayout;
    credits->addWidget(add(new QLabel(this), QStringLiteral("Label2")));
    credits->addStretch();
    credits->addWidget(add(new QLabel(this), QStringLiteral("Label3")));
    right->addLayout(credits);

    // "计次消费" while the bill holds count-card lines.
    auto *countItems = add(new QLineEdit(this), QStringLiteral("Edit8"));
    // Created and registered so showBill can write to it, but never shown.
    countItems->hide();
    buildEntryPanel();
}

QWidget *TFM_SF::buildKeyLegend()
{
    auto *legend = add(new QWidget(this), QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(legend);
    // Display only: the keys themselves are decoded in handleKey, so a change to one must be made
    // in the other as well.
    const QStringList keys = {
        QStringLiteral("[ESC ]退出"),        QStringLiteral("[F1  ]收款"),        QStringLiteral("[F2  ]销售员"),
        QStringLiteral("[F3  ]商品资料"),    QStringLiteral("[F4  ]计次品项"),    QStringLiteral("[F5,*]单价"),
        QStringLiteral("[F6,+]数量"),        QStringLiteral("[F7,/]折扣"),        QStringLiteral("[F8  ]会员卡"),
        QStringLiteral("[F9  ]整单作废"),    QStringLiteral("[F10 ]查单"),        QStringLiteral("[F12 ]开钱箱"),
        QStringLiteral("[Ctrl+T ]销售退单"), QStringLiteral("[Ctrl+X ]销售开单"), QStringLiteral("[Ctrl+P ]重打小票"),
        QStringLiteral("[PageUp]挂单解挂"),  QStringLiteral("[Delete]单品作废"),
    };
    for (const QString &key : keys)
        layout->addWidget(new QLabel(key, legend));
    layout->addStretch();
    return legend;
}

QWidget *TFM_SF::buildHeader()
{
    auto *box = add(new QWidget(this), QStringLiteral("Panel2"));
    auto *grid = new QGridLayout(box);
    addShownField(grid, 0, 0, QStringLiteral("单 据 号"), add(new QLineEdit(box), QStringLiteral("DBEditEh1")));
    addShownField(grid, 0, 1, QStringLiteral("日    期"), add(new QLineEdit(box), QStringLiteral("DBDateTimeEditEh1")));
    addShownField(grid, 0, 2, QStringLiteral("金额"), add(new QLineEdit(box), QStringLiteral("DBEditEh3")));
    addShownField(grid, 1, 0, QStringLiteral("仓    库"), add(new QComboBox(box), QStringLiteral("DBComboBoxEh1")));
    addShownField(grid, 1, 1, QStringLiteral("销 售 员"), add(new QComboBox(box), QStringLiteral("DBComboBoxEh2")));
    addShownField(grid, 2, 0, QStringLiteral("会员卡号"), add(new QLineEdit(box), QStringLiteral("DBEditEh6")));
    addShownField(grid, 2, 1, QStringLiteral("会员姓名"), add(new QLineEdit(box), QStringLiteral("DBEditEh7")));
    addShownField(grid, 2, 2, QStringLiteral("会员积分"), add(new QLineEdit(box), QStringLiteral("DBEditEh4")));
    addShownField(grid, 2, 3, QStringLiteral("储值余额"), add(new QLineEdit(box), QStringLiteral("DBEditEh5")));
    // Warehouse and salesperson only show the bill's values; the salesperson changes through F2
    // (pickSalesperson).
    control<QComboBox>(QStringLiteral("DBComboBoxEh1"))->setEnabled(false);
    control<QComboBox>(QStringLiteral("DBComboBoxEh2"))->setEnabled(false);

    grid->addWidget(new QLabel(QStringLiteral("编号/条码[F11]"), box), 3, 0);
    auto *entry = add(new QLineEdit(box), QStringLiteral("Edit1"));
    grid->addWidget(entry, 3, 1, 1, 3);
    connect(entry, &QLineEdit::returnPressed, this, [this] { guarded([this] { enterLine(); }); });
    auto *print = add(new QCheckBox(QStringLiteral("是否打印"), box), QStringLiteral("CheckBox1"));
    // NoFocus keeps Tab and the keys with the entry box; the box is toggled by mouse only.
    print->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(print, 3, 4);
    return box;
}

void TFM_SF::buildGrid()
{
    // The model reads the bill's own line set, so added or deleted lines appear with no copying.
    auto *model = new GridModel(&m_bill->lines());
    model->setColumns({
        {QStringLiteral("Fincode"), QStringLiteral("编/条码"), 120},
        {QStringLiteral("FName"), QStringLiteral("品名规格"), 200},
        {QStringLiteral("FUnit"), QStringLiteral("单位"), 50},
        {QuantityColumn, QStringLiteral("数量"), 70},
        {QStringLiteral("FYSDJ"), QStringLiteral("原单价"), 80},
        {QStringLiteral("FZK"), QStringLiteral("折扣"), 60},
        {QStringLiteral("FDJ"), QStringLiteral("单价"), 80},
        {QStringLiteral("FJE"), QStringLiteral("金额"), 90},
    });
    // One footer row: a caption under the code column, the count of names (number of lines), and
    // the sums of quantity and amount.
    model->setFooterRows({{
        {QStringLiteral("Fincode"), GridFooter::Kind::Text, QStringLiteral("品项数量：")},
        {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
        {QuantityColumn, GridFooter::Kind::Sum, {}},
        {QStringLiteral("FJE"), GridFooter::Kind::Sum, {}},
    }});
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), model, this);
    // Registers the inner view under the grid's name, so control("DBGridEh1") returns the table
    // view and not the wrapper.
    m_controls.insert(QStringLiteral("DBGridEh1"), m_grid->view());
    // Without focus the grid never takes typed keys from the entry box; a row is chosen by mouse,
    // and Delete acts on the bill's current line.
    m_grid->view()->setFocusPolicy(Qt::NoFocus);
    // One line per cell, never wrapped: a scan repaints the grid, and wrapping measures every cell.
    m_grid->view()->setWordWrap(false);
    m_grid->view()->setItemDelegate(new LineCellDelegate(m_grid));
    // The 数量 column is written in the colour of the bill's kind.
    auto *quantity = new LineCellDelegate(m_grid);
    // Starts white to match a sale bill; showBill switches it to red for other kinds.
    quantity->setTextColour(QColor(Qt::white));
    m_grid->view()->setItemDelegateForColumn(model->columnOf(QuantityColumn), quantity);
    // The footer's sums change with every line: its cells keep their texts laid out as the lines do.
    m_grid->footerView()->setItemDelegate(new LineCellDelegate(m_grid));
    LineCellDelegate::drawGridOf(m_grid->view());
    LineCellDelegate::drawGridOf(m_grid->footerView());
    // A scan changes the scroll range, so the scroll bars repaint with every line; drawn plainly,
    // without gradients or dithered pages, they cost little of the repaint.
    auto *flat = new FlatScrollBarStyle;
    flat->setParent(m_grid);
    m_grid->view()->verticalScrollBar()->setStyle(flat);
    m_grid->view()->horizontalScrollBar()->setStyle(flat);

    // 添加 only moves focus to the entry box; 删除 deletes the bill's current line, the same as the
    // Delete key.
    auto *menu = add(new QMenu(m_grid), QStringLiteral("PopupMenu1"));
    connect(menu->addAction(QStringLiteral("添加")), &QAction::triggered, this,
            [this] { control(QStringLiteral("Edit1"))->setFocus(); });
    connect(menu->addAction(QStringLiteral("删除")), &QAction::triggered, this, [this] { guarded([this] { deleteLine(); }); });
    m_grid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid->view(), &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint &at) { menu->popup(m_grid->view()->viewport()->mapToGlobal(at)); });
}

void TFM_SF::buildEntryPanel()
{
    // Panel11 floats over the screen at a fixed place. prepare centres its x, and showPanel sets
    // its height per use.
    m_panel = add(new QWidget(this), QStringLiteral("Panel11"));
    m_panel->setAutoFillBackground(true);
    m_panel->setGeometry(0, 200, 420, 54);
    m_panel->hide();
    m_pages = add(new QStackedWidget(m_panel), QStringLiteral("SBook"));
    // The pages are 91 high, while the panel's default height shows only the top 54. At 54 the
    // first row (top 15, 24 high) and the discount hint (top 40) are visible; the password row at
    // top 55 appears only when ReadMemberCard grows the panel to 91.
    m_pages->setGeometry(0, 0, 420, 91);

    // Pages are added as IC, DJ, SL and ZK, and showPanel selects them by these names, not by
    // index.
    const auto page = [&](const QString &name) {
        auto *widget = add(new QWidget(m_pages), name);
        m_pages->addWidget(widget);
        return widget;
    };
    // Every row has a label at x 10 (170 wide) and an edit at x 185 (220 wide); an empty pattern
    // means no validator.
    const auto row = [&](QWidget *onPage, int top, const QString &caption, const QString &editName, const QString &pattern) {
        auto *label = new QLabel(caption, onPage);
        label->setGeometry(10, top, 170, 24);
        auto *edit = add(new QLineEdit(onPage), editName);
        edit->setGeometry(185, top, 220, 24);
        if (!pattern.isEmpty())
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        return std::make_pair(label, edit);
    };
    // Digits with at most one dot, such as "12.5", ".5" or "12."; "1.2.3" is refused. Empty text
    // and a lone "." also match, so the handlers receive them.
    const QString price = QStringLiteral("\\d*\\.?\\d*");
    QWidget *ic = page(QStringLiteral("IC"));
    auto *card = row(ic, 15, QStringLiteral("请刷卡(查会员[F8])："), QStringLiteral("MaskEdit1"), {}).second;
    auto *password = row(ic, 55, QStringLiteral("输入密码："), QStringLiteral("MaskEdit2"), {}).second;
    password->setEchoMode(QLineEdit::Password);
    auto *priceEdit = row(page(QStringLiteral("DJ")), 15, QStringLiteral("请输入单价："), QStringLiteral("Edit5"), price).second;
    auto *quantityEdit = row(page(QStringLiteral("SL")), 15, QStringLiteral("请输入数量："), QStringLiteral("Edit6"), price).second;
    QWidget *zk = page(QStringLiteral("ZK"));
    // The label is registered as Label38 because its text is the mode flag: editDiscount flips it
    // between SingleDiscount and WholeDiscount.
    auto [discountLabel, discountEdit] = row(zk, 15, SingleDiscount, QStringLiteral("Edit7"), QStringLiteral("\\d*"));
    add(discountLabel, QStringLiteral("Label38"));
    auto *hint = add(new QLabel(QStringLiteral("[F7,/]整单折扣切换"), zk), QStringLiteral("Label39"));
    hint->setGeometry(10, 40, 300, 14);

    connect(card, &QLineEdit::returnPressed, this, [this] { guarded([this] { ReadMemberCard(); }); });
    // Enter in either the card box or the password box runs the same check, which decides whether
    // a password is still needed.
    connect(password, &QLineEdit::returnPressed, this, [this] { guarded([this] { ReadMemberCard(); }); });
    connect(priceEdit, &QLineEdit::returnPressed, this, [this, priceEdit] { guarded([&] { priceEntered(priceEdit); }); });
    connect(quantityEdit, &QLineEdit::returnPressed, this, [this, quantityEdit] { guarded([&] { quantityEntered(quantityEdit); }); });
    // The second argument is true when the label no longer reads SingleDiscount, that is in
    // whole-bill mode.
    connect(discountEdit, &QLineEdit::returnPressed, this, [this, discountEdit] { guarded([&] { discountEntered(discountEdit, control<QLabel>(QStringLiteral("Label38"))->text() != SingleDiscount); }); });

    makeSwipeFilter(card);
}

void TFM_SF::previewKeys(QWidget *root)
{
    root->installEventFilter(this);
    for (QWidget *child : root->findChildren<QWidget *>())
        child->installEventFilter(this);
}

bool TFM_SF::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving either card box stops the swipe filter, as hidePanel does, so a later swipe cannot
    // land in another box.
    if (event->type() == QEvent::FocusOut
        && (watched == control(QStringLiteral("MaskEdit1")) || watched == control(QStringLiteral("MaskEdit2"))))
        swipeFilter()->stop();
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (event->type() == QEvent::ShortcutOverride) {
            // Ctrl+X and Delete are the checkout's keys, not the edit's cut and delete.
            const bool ours = (key->modifiers() & Qt::ControlModifier) || key->key() == Qt::Key_Delete;
            if (ours) {
                event->accept();
                return true;
            }
            return false;
        }
        bool handled = false;
        // Only keys that handleKey claims are consumed; all others, such as digits typed into the
        // entry box, go on to the focused widget.
        guarded([&] { handled = handleKey(key); });
        return handled;
    }
    return QDialog::eventFilter(watched, event);
}

// Ctrl combinations are tested first, then the keypad's * + / and then the plain keys. Other
// modifiers are not tested for plain keys, so Shift+F1 still pays.
bool TFM_SF::handleKey(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    if (ctrl) {
        switch (key) {
        case Qt::Key_Left:
            m_bill->priorBill();
            return true;
        case Qt::Key_Right:
            m_bill->nextBill();
            return true;
        case Qt::Key_X:
            // Ctrl+X and Ctrl+T both run DeleteXSD first, then set the bill to sale or return
            // kind.
            DeleteXSD();
            SetXSD();
            return true;
        case Qt::Key_T:
            DeleteXSD();
            SetTHD();
            return true;
        case Qt::Key_P:
            callAction(QStringLiteral("A_PrintXSD"));
            return true;
        default:
            return false;
        }
    }
    // Only the keypad's *, + and / are claimed, so the same characters typed on the main keyboard
    // reach the edit.
    if (keypad && key == Qt::Key_Asterisk) {
        editPrice(QStringLiteral("Edit5"));
        return true;
    }
    if (keypad && key == Qt::Key_Plus) {
        editQuantity(QStringLiteral("Edit6"));
        return true;
    }
    if (keypad && key == Qt::Key_Slash) {
        editDiscount();
        return true;
    }
    switch (key) {
    case Qt::Key_Escape:
        // The first Esc closes the open panel; Esc with no panel open closes the window.
        if (m_panel->isVisible())
            hidePanel();
        else
            close();
        return true;
    case Qt::Key_F1: pay(); return true;
    case Qt::Key_F2: pickSalesperson(); return true;
    case Qt::Key_F3: pickGoods(); return true;
    case Qt::Key_F4: countItems(); return true;
    case Qt::Key_F5: editPrice(QStringLiteral("Edit5")); return true;
    case Qt::Key_F6: editQuantity(QStringLiteral("Edit6")); return true;
    case Qt::Key_F7: editDiscount(); return true;
    case Qt::Key_F8: memberCard(); return true;
    case Qt::Key_F9: voidBill(); return true;
    case Qt::Key_F10: callAction(QStringLiteral("A_XSFind")); return true;
    case Qt::Key_F11: control(QStringLiteral("Edit1"))->setFocus(); return true;
    case Qt::Key_F12: OpenCashDrawer(); return true;
    case Qt::Key_PageUp: suspendOrResume(); return true;
    case Qt::Key_Delete: deleteLine(); return true;
    default: return false;
    }
}

bool TFM_SF::prepare()
{
    // When the first bill cannot be opened, the window is not prepared and the caller gets false.
    if (!openFirstBill())
        return false;
    // Centres the panel across the screen: width 1920 gives x = (1920−420)/2 = 750; a screen
    // narrower than 420 gives 0. With no screen the dialog's width is used instead.
    const int screenWidth = screen() ? screen()->geometry().width() : width();
    m_panel->move(std::max(0, (screenWidth - m_panel->width()) / 2), m_panel->y());
    control(QStringLiteral("Edit1"))->setFocus();
    becomeShown();
    return true;
}

void TFM_SF::showBill()
{
    showHeader();
    // Edit8 carries the count-items text only while the bill holds count-card lines, and is empty
    // otherwise.
    control<QLineEdit>(QStringLiteral("Edit8"))->setText(m_bill->holdsCountItems() ? CheckoutBill::CountItems : QString());

    const bool sale = m_bill->isSale();
    auto *title = control<QLabel>(QStringLiteral("Label21"));
    title->setText(m_bill->title());
    setTextColour(title, sale ? Qt::white : Qt::red);
    const int column = m_grid->model()->columnOf(QuantityColumn);
    auto *delegate = dynamic_cast<LineCellDelegate *>(m_grid->view()->itemDelegateForColumn(column));
    const QColor kindColour = sale ? Qt::white : Qt::red;
    // Changing a delegate's colour does not notify the view, so the viewport is repainted by hand,
    // and only when the colour actually changes.
    if (delegate && delegate->textColour() != kindColour) {
        delegate->setTextColour(kindColour);
        m_grid->view()->viewport()->update();
    }
}

// Pages are chosen by name; raise() keeps the panel above the grid and header. The panel's width
// is kept.
void TFM_SF::showPanel(const QString &page, QLineEdit *focus, int height)
{
    m_pages->setCurrentWidget(control(page));
    m_panel->resize(m_panel->width(), height);
    m_panel->show();
    m_panel->raise();
    if (focus)
        focus->setFocus();
}

void TFM_SF::hidePanel()
{
    m_panel->hide();
    // Closing the panel always stops the swipe filter and returns focus to the entry box,
    // whichever page was open.
    swipeFilter()->stop();
    control(QStringLiteral("Edit1"))->setFocus();
}

void TFM_SF::SetXSD()
{
    m_bill->SetXSD();
}

void TFM_SF::SetTHD()
{
    m_bill->SetTHD();
}

// Enter in the entry box. Pricing runs on the line just entered only: a refused or unknown text
// leaves the price the cashier gave the line before it.
void TFM_SF::enterLine()
{
    m_bill->asOneEntry([this] { enterLineSteps(); });
    control(QStringLiteral("Edit1"))->setFocus();
}

void TFM_SF::enterLineSteps()
{
    auto *entry = control<QLineEdit>(QStringLiteral("Edit1"));
    // The row count before entry lets priceNewLine price only the rows added by this Enter.
    const int before = m_bill->lines().rowCount();
    TillSession &session = m_data.session();
    if (entry->text().isEmpty()) {
        // An empty entry box opens the goods picker, as F3 does, with the checkout as its caller.
        callAction(QStringLiteral("A_Goods"), PickCallers::CheckoutGoods);
    } else {
        // PickCaller marks the checkout as the caller only while AddGoodsLine and any lookup run,
        // and is cleared afterwards.
        session.PickCaller = PickCallers::CheckoutGoods;
        const QString typed = entry->text().trimmed();
        const CheckoutBill::Entry result = m_bill->AddGoodsLine(entry->text());
        if (result == CheckoutBill::Entry::LookUp) {
            if (openGoodsLookup)
                openGoodsLookup(typed);
            else
                Prompt::instance().inform(NotYetMessage);
        }
        session.PickCaller.clear();
        // Only an added line clears the box; a code that needs lookup or is refused stays for the
        // cashier to correct.
        if (result == CheckoutBill::Entry::Added)
            entry->clear();
    }
    priceNewLine(before);
}

void TFM_SF::pickGoods()
{
    const int before = m_bill->lines().rowCount();
    callAction(QStringLiteral("A_Goods"), PickCallers::CheckoutGoods);
    priceNewLine(before);
}

void TFM_SF::showLineBox(const QString &page, QLineEdit *box)
{
    showPanel(page, box);
}

// The first F7 opens the single-line mode; each further F7 while the panel is open switches it.
void TFM_SF::editDiscount()
{
    // Needs the ChangeDiscount right and at least one line; otherwise F7 does nothing.
    if (!allowed(FrontDeskRights::ChangeDiscount) || !m_bill->hasLines())
        return;
    auto *edit = control<QLineEdit>(QStringLiteral("Edit7"));
    auto *mode = control<QLabel>(QStringLiteral("Label38"));
    auto *hint = control<QLabel>(QStringLiteral("Label39"));
    edit->setText(m_bill->lines().text(QStringLiteral("FZK")));
    // Trace: with the panel hidden, the mode is first set to Whole, so the test below makes it
    // Single. With the panel open, Single becomes Whole and Whole becomes Single. The hint names
    // the mode the next F7 switches to.
    if (!m_panel->isVisible())
        mode->setText(WholeDiscount);
    if (mode->text() != SingleDiscount) {
        mode->setText(SingleDiscount);
        hint->setText(QStringLiteral("[F7,/]整单折扣切换"));
    } else {
        mode->setText(WholeDiscount);
        hint->setText(QStringLiteral("[F7,/]单品折扣切换"));
    }
    showPanel(QStringLiteral("ZK"), edit);
}

void TFM_SF::memberCard()
{
    auto *card = control<QLineEdit>(QStringLiteral("MaskEdit1"));
    // With the panel open on any page, F8 opens the member search and then checks whatever the
    // card box now holds.
    if (m_panel->isVisible()) {
        m_pages->setCurrentWidget(control(QStringLiteral("IC")));
        callAction(QStringLiteral("A_HYFind"), PickCallers::Member);
        ReadMemberCard();
        return;
    }
    m_pages->setCurrentWidget(control(QStringLiteral("IC")));
    // A fresh card entry starts the swipe filter and clears both boxes, so no earlier card or
    // password is reused.
    startSwipeFilter();
    card->clear();
    control<QLineEdit>(QStringLiteral("MaskEdit2"))->clear();
    showPanel(QStringLiteral("IC"), card);
}

void TFM_SF::ReadMemberCard()
{
    auto *password = control<QLineEdit>(QStringLiteral("MaskEdit2"));
    const MemberCardCheck::Outcome outcome = checkMemberCard(control<QLineEdit>(QStringLiteral("MaskEdit1")), password);
    using Kind = MemberCardCheck::Outcome::Kind;
    // Nothing and Refused leave the panel as it is; NeedsPassword grows it to 91 to show the
    // password row and focuses it; Accepted closes it.
    switch (outcome.kind) {
    case Kind::Nothing:
    case Kind::Refused:
        return;
    case Kind::NeedsPassword:
        showPanel(QStringLiteral("IC"), password, 91);
        return;
    case Kind::Accepted:
        hidePanel();
        return;
    }
}

void TFM_SF::deleteLine()
{
    m_bill->deleteCurrentLine();
}

void TFM_SF::hideLineBoxes()
{
    hidePanel();
}

bool TFM_SF::printAfterSettlement() const
{
    // Read when the bill is settled; the box can only be toggled by mouse, as it takes no focus.
    return control<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked();
}

void TFM_SF::takePickedGoods(const QString &code)
{
    auto *entry = control<QLineEdit>(QStringLiteral("Edit1"));
    // The picked code is shown in the entry box and stays there when it is not added, as after a
    // typed code.
    entry->setText(code);
    if (m_bill->addGoods(code) == CheckoutBill::Entry::Added)
        entry->clear();
}

QLineEdit *TFM_SF::entryBox() const
{
    return control<QLineEdit>(QStringLiteral("Edit1"));
}

QLineEdit *TFM_SF::memberCardBox() const
{
    return control<QLineEdit>(QStringLiteral("MaskEdit1"));
}
