/*
 * Builds a touch checkout screen with four parts: a column of command buttons, a side of paged
 * category and goods buttons, a bill side with header fields, a line grid and a quick-entry box,
 * and a floating keypad whose pages take card, price, quantity and discount entry. Widgets are
 * registered by name with add() and fetched back with control(), so hidden line edits (Edit3,
 * Edit4, Edit7) carry paging state between calls. Goods buttons and quick entry both end in
 * AddGoodsLine, which runs inside the bill's asOneEntry and prices only the rows it added. prepare
 * loads the lists and opens a bill. The next showEvent makes and fills the buttons, because their
 * rectangles depend on the laid-out panel sizes.
 */
#include "TFM_SF_CP.h"

#include "pos/core/PickCallers.h"
#include "LineCellDelegate.h"
#include "pos/core/FrontDeskRights.h"
#include "pos/core/TFM_Data.h"
#include "common/db/GridModel.h"
#include "common/db/Lookups.h"
#include "common/settings/Settings.h"
#include "common/ui/CardSwipeFilter.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The same key names the grid column in buildGrid and finds its delegate again in buildGrid and
// showBill, so all three must match.
const QString QuantityColumn = QStringLiteral("FSL");
const char *const CodeProperty = "code"; // a button's key: its category or goods code

// Returns early when the colour is already set, so showBill can call it on every bill change
// without resetting the palette each time.
void setTextColour(QWidget *widget, const QColor &colour)
{
    if (widget->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A button that never got a code gives an empty string, since an unset property converts to an
// empty QString.
QString codeOf(const QWidget *button)
{
    return button->property(CodeProperty).toString();
}

} // namespace

// The widgets are built before noDefaultButtons, which only reaches buttons that exist at that
// moment; the category and goods buttons made later in showEvent get the same treatment there.
TFM_SF_CP::TFM_SF_CP(TFM_Data &data, Settings &settings, QWidget *parent)
    : TillCheckout(data, settings, QStringLiteral("FM_SF_CP"), parent)
{
    buildScreen();
    noDefaultButtons();
    connect(m_bill.get(), &CheckoutBill::billChanged, this, &TFM_SF_CP::showBill);
    connect(m_bill.get(), &CheckoutBill::cardChanged, this, [this] { showCard(); });
}

TFM_SF_CP::~TFM_SF_CP() = default;

// ---- the screen ----

// Enter belongs to the box it is typed in: a dialog's default button would take it as well and
// press whichever button was touched last (a goods, the payment, a void).
void TFM_SF_CP::noDefaultButtons()
{
    // findChildren searches the whole tree, so the command column, paging arrows and keypad keys
    // are all covered.
    for (QPushButton *button : findChildren<QPushButton *>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

// The goods side and bill side share the width 3 to 2. The keypad is left out of every layout so
// it can float over the goods area.
void TFM_SF_CP::buildScreen()
{
    auto *outer = new QVBoxLayout(this);
    auto *title = add(new QLabel(CheckoutBill::SaleTitle, this), QStringLiteral("Label2"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto *body = new QHBoxLayout;
    outer->addLayout(body, 1);
    body->addWidget(buildCommands());
    body->addWidget(buildGoodsSide(), 3);
    body->addWidget(buildBillSide(), 2);
    buildKeypad();
}

// The caption is stored as the "command" property, which is how commandButton finds the button
// again. NoFocus keeps the cursor in the box the cashier is typing in.
QPushButton *TFM_SF_CP::command(const QString &caption, const std::function<void()> &step)
{
    auto *button = new QPushButton(caption, this);
    button->setProperty("command", caption);
    button->setMinimumHeight(40);
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, [step] { guarded(step); });
    return button;
}

QWidget *TFM_SF_CP::buildCommands()
{
    auto *column = add(new QWidget(this), QStringLiteral("Panel1"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list order is the top-to-bottom order of the column. The return switch is keyed by
    // ReturnSwitch, the caption it carries while a sale is shown.
    const QList<std::pair<QString, std::function<void()>>> commands = {
        {QStringLiteral("收  款"), [this] { pay(); }},
        {QStringLiteral("销售员"), [this] { pickSalesperson(); }},
        {QStringLiteral("单  价"), [this] { editPrice(QStringLiteral("Edit8")); }},
        {QStringLiteral("数  量"), [this] { editQuantity(QStringLiteral("Edit9")); }},
        {QStringLiteral("折  扣"), [this] { editDiscount(); }},
        {QStringLiteral("会员卡"), [this] { memberCard(); }},
        {QStringLiteral("计次品项"), [this] { countItems(); }},
        {QStringLiteral("整单作废"), [this] { voidBill(); }},
        {QStringLiteral("单品作废"), [this] { deleteLine(); }},
        {QStringLiteral("挂单/解挂"), [this] { suspendOrResume(); }},
        {QStringLiteral("开钱箱"), [this] { OpenCashDrawer(); }},
        {ReturnSwitch, [this] { switchBillKind(); }},
        {QStringLiteral("重打小票"), [this] { callAction(QStringLiteral("A_PrintXSD")); }},
        {QStringLiteral("关    闭"), [this] { close(); }},
    };
    for (const auto &[caption, step] : commands)
        layout->addWidget(command(caption, step));
    // The switch's caption changes with the bill's kind; it is found by its object name.
    add(commandButton(ReturnSwitch), QStringLiteral("BtnSwitchKind"));
    // The stretch keeps the buttons packed at the top instead of spread over the column's height.
    layout->addStretch();
    return column;
}

QWidget *TFM_SF_CP::buildGoodsSide()
{
    auto *side = new QWidget(this);
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    m_categoryRow = add(new QWidget(side), QStringLiteral("Panel_LB"));
    // The row is one button tall plus the top offset above and below it.
    m_categoryRow->setFixedHeight(TouchPaging::CategoryTop * 2 + TouchPaging::CategoryHeight);
    const auto arrow = [&](const QString &caption, const QString &name, int step) {
        auto *button = add(new QPushButton(caption, m_categoryRow), name);
        button->setFocusPolicy(Qt::NoFocus);
        // step is captured by value in the outer lambda, and the inner [&] lambda reads that copy,
        // so each arrow keeps its own -1 or +1.
        connect(button, &QPushButton::clicked, this, [this, step] { guarded([&] { stepCategoryPage(step); }); });
        return button;
    };
    arrow(QStringLiteral("<<"), QStringLiteral("BtnPriorClasses"), -1)->setGeometry(2, TouchPaging::CategoryTop, 55, TouchPaging::CategoryHeight);
    // No geometry here: its x depends on the row's width, which is only known after layout, so
    // BuildCategoryButtons places it.
    arrow(QStringLiteral(">>"), QStringLiteral("BtnNextClasses"), 1);
    layout->addWidget(m_categoryRow);

    m_goodsArea = add(new QWidget(side), QStringLiteral("Panel_SP"));
    // Expanding lets the area take the height left over; BuildGoodsButtons later sizes its grid of
    // buttons from this area's width and height.
    m_goodsArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_goodsArea, 1);

    // Edit5 shows the goods page count and Edit6 the current page. stepGoodsPage reads them back,
    // so they hold state as well as display it.
    auto *paging = new QHBoxLayout;
    const auto pageButton = [&](const QString &caption, const QString &name, int step) {
        auto *button = add(new QPushButton(caption, side), name);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumHeight(40);
        connect(button, &QPushButton::clicked, this, [this, step] { guarded([&] { stepGoodsPage(step); }); });
        return button;
    };
    paging->addWidget(pageButton(QStringLiteral("上一页"), QStringLiteral("BtnPriorGoods"), -1));
    paging->addStretch();
    const auto pageBox = [&](const QString &name) {
        auto *box = add(new QLineEdit(side), name);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setFixedWidth(40);
        box->setAlignment(Qt::AlignCenter);
        return box;
    };
    paging->addWidget(new QLabel(QStringLiteral("共"), side));
    paging->addWidget(pageBox(QStringLiteral("Edit5")));
    paging->addWidget(new QLabel(QStringLiteral("页/第"), side));
    paging->addWidget(pageBox(QStringLiteral("Edit6")));
    paging->addWidget(new QLabel(QStringLiteral("页"), side));
    paging->addStretch();
    paging->addWidget(pageButton(QStringLiteral("下一页"), QStringLiteral("BtnNextGoods"), 1));
    layout->addLayout(paging);

    // The category pages and the category shown are kept out of sight.
    for (const char *name : {"Edit3", "Edit4", "Edit7"})
        pageBox(QString::fromLatin1(name))->hide();
    // The hidden boxes Edit3 (category page), Edit4 (category page count) and Edit7 (shown
    // category code) are still registered, so control() finds them like the visible ones.
    return side;
}

QWidget *TFM_SF_CP::buildBillSide()
{
    auto *side = add(new QWidget(this), QStringLiteral("Panel2"));
    auto *layout = new QVBoxLayout(side);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *amountRow = new QHBoxLayout;
    amountRow->addWidget(new QLabel(QStringLiteral("金额"), side));
    auto *amount = add(new QLineEdit(side), QStringLiteral("DBEditEh3"));
    amount->setReadOnly(true);
    amount->setFocusPolicy(Qt::NoFocus);
    amount->setAlignment(Qt::AlignRight);
    QFont big = amount->font();
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    amount->setFont(big);
    amountRow->addWidget(amount, 1);
    layout->addLayout(amountRow);

    // Label and field pairs sit in a two-column grid of four rows, filled by addShownField at the
    // given row and column.
    auto *fields = new QGridLayout;
    addShownField(fields, 0, 0, QStringLiteral("单 据 号"), add(new QLineEdit(side), QStringLiteral("DBEditEh1")));
    addShownField(fields, 0, 1, QStringLiteral("日    期"), add(new QLineEdit(side), QStringLiteral("DBDateTimeEditEh1")));
    addShownField(fields, 1, 0, QStringLiteral("仓    库"), add(new QComboBox(side), QStringLiteral("DBComboBoxEh1")));
    addShownField(fields, 1, 1, QStringLiteral("销 售 员"), add(new QComboBox(side), QStringLiteral("DBComboBoxEh2")));
    addShownField(fields, 2, 0, QStringLiteral("卡号"), add(new QLineEdit(side), QStringLiteral("DBEditEh6")));
    addShownField(fields, 2, 1, QStringLiteral("姓名"), add(new QLineEdit(side), QStringLiteral("DBEditEh7")));
    addShownField(fields, 3, 0, QStringLiteral("积分"), add(new QLineEdit(side), QStringLiteral("DBEditEh4")));
    addShownField(fields, 3, 1, QStringLiteral("储值"), add(new QLineEdit(side), QStringLiteral("DBEditEh5")));
    // Both combos only show the bill's store and salesperson; the salesperson is changed through
    // the 销售员 command instead.
    control<QComboBox>(QStringLiteral("DBComboBoxEh1"))->setEnabled(false);
    control<QComboBox>(QStringLiteral("DBComboBoxEh2"))->setEnabled(false);
    layout->addLayout(fields);

    // m_grid is null until buildGrid runs, so it must come before the grid is added to the layout.
    buildGrid();
    layout->addWidget(m_grid, 1);

    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(new QLabel(QStringLiteral("快速录入"), side));
    auto *entry = add(new QLineEdit(side), QStringLiteral("Edit2"));
    // Enter in the quick-entry box adds goods; the code typed there is what enterLineSteps reads.
    connect(entry, &QLineEdit::returnPressed, this, [this] { guarded([this] { AddGoodsLine(); }); });
    entryRow->addWidget(entry, 1);
    // Its checked state is what printAfterSettlement reports.
    auto *print = add(new QCheckBox(QStringLiteral("是否打印"), side), QStringLiteral("CheckBox1"));
    print->setFocusPolicy(Qt::NoFocus);
    entryRow->addWidget(print);
    layout->addLayout(entryRow);
    return side;
}

void TFM_SF_CP::buildGrid()
{
    // The model shows the bill's own lines, so line changes appear in the grid without copying.
    auto *model = new GridModel(&m_bill->lines());
    model->setColumns({
        {QStringLiteral("FName"), QStringLiteral("品名"), 180},
        {QuantityColumn, QStringLiteral("数量"), 70},
        {QStringLiteral("FDJ"), QStringLiteral("单价"), 80},
        {QStringLiteral("FJE"), QStringLiteral("金额"), 90},
    });
    // One footer row counts the lines under the name column and sums the amounts under 金额.
    model->setFooterRows({{
        {QStringLiteral("FName"), GridFooter::Kind::Count, {}},
        {QStringLiteral("FJE"), GridFooter::Kind::Sum, {}},
    }});
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), model, this);
    // The grid is not made through add(), so its view is put into m_controls by hand to let
    // control("DBGridEh1") find it.
    m_controls.insert(QStringLiteral("DBGridEh1"), m_grid->view());
    m_grid->view()->setFocusPolicy(Qt::NoFocus);
    m_grid->view()->setWordWrap(false);
    // This delegate serves every column. The one set next for the quantity column overrides it
    // there only.
    m_grid->view()->setItemDelegate(new LineCellDelegate(m_grid));
    // The 数量 column is written in the colour of the bill's kind.
    auto *quantity = new LineCellDelegate(m_grid);
    // It starts in the grid's text colour, the colour a sale uses; showBill switches it to red for
    // a return.
    quantity->setTextColour(m_grid->view()->palette().color(QPalette::Text));
    m_grid->view()->setItemDelegateForColumn(model->columnOf(QuantityColumn), quantity);
}

void TFM_SF_CP::buildKeypad()
{
    // The grey panel is sized to the keypad and sits behind it; centreKeypad offsets the two by 8
    // pixels so the grey reads as a shadow.
    m_shadow = add(new QWidget(this), QStringLiteral("Panel_YY"));
    m_shadow->setAutoFillBackground(true);
    QPalette grey = m_shadow->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    m_shadow->setPalette(grey);
    m_keypad = add(new QWidget(this), QStringLiteral("Panel_JP"));
    m_keypad->setAutoFillBackground(true);
    m_keypad->resize(340, 330);
    m_shadow->resize(m_keypad->size());
    m_shadow->hide();
    m_keypad->hide();

    auto *layout = new QVBoxLayout(m_keypad);
    // Pages are named IC, DJ, SL and ZK; showKeypad picks one by that name through control().
    m_pages = add(new QStackedWidget(m_keypad), QStringLiteral("SBook"));
    layout->addWidget(m_pages);
    const auto page = [&](const QString &name) {
        auto *widget = add(new QWidget(m_pages), name);
        new QGridLayout(widget);
        m_pages->addWidget(widget);
        return widget;
    };
    // The label goes in column 0 and the box in column 1 of the page's grid. A validator is set
    // only when a pattern is given, so the card and password boxes take any text.
    const auto row = [&](QWidget *onPage, int at, const QString &caption, const QString &editName, const QString &pattern) {
        auto *grid = static_cast<QGridLayout *>(onPage->layout());
        auto *label = new QLabel(caption, onPage);
        grid->addWidget(label, at, 0);
        auto *edit = add(new QLineEdit(onPage), editName);
        if (!pattern.isEmpty())
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
        grid->addWidget(edit, at, 1);
        return std::make_pair(label, edit);
    };
    // Digits, an optional dot, then digits: "12.5", ".5" and "3." pass, "1.2.3" is refused, and an
    // empty box is accepted as well.
    const QString number = QStringLiteral("\\d*\\.?\\d*");
    QWidget *ic = page(QStringLiteral("IC"));
    auto *card = row(ic, 0, QStringLiteral("请刷卡："), QStringLiteral("MaskEdit1"), {}).second;
    auto *password = row(ic, 1, QStringLiteral("输入密码："), QStringLiteral("MaskEdit2"), {}).second;
    password->setEchoMode(QLineEdit::Password);
    auto *find = add(new QPushButton(QStringLiteral("查会员"), ic), QStringLiteral("BtnFindMember"));
    find->setFocusPolicy(Qt::NoFocus);
    static_cast<QGridLayout *>(ic->layout())->addWidget(find, 2, 1);
    auto *priceEdit = row(page(QStringLiteral("DJ")), 0, QStringLiteral("请输入单价："), QStringLiteral("Edit8"), number).second;
    auto *quantityEdit = row(page(QStringLiteral("SL")), 0, QStringLiteral("请输入数量："), QStringLiteral("Edit9"), number).second;
    QWidget *zk = page(QStringLiteral("ZK"));
    // The label is registered as Label38 because its text is the discount mode: SingleDiscount
    // means one line, anything else the whole bill.
    auto [discountLabel, discountEdit] = row(zk, 0, SingleDiscount, QStringLiteral("Edit10"), QStringLiteral("\\d*"));
    add(discountLabel, QStringLiteral("Label38"));
    auto *switchMode = add(new QPushButton(ToWholeDiscount, zk), QStringLiteral("BtnDiscountMode"));
    switchMode->setFocusPolicy(Qt::NoFocus);
    static_cast<QGridLayout *>(zk->layout())->addWidget(switchMode, 1, 1);

    connect(card, &QLineEdit::returnPressed, this, [this] { guarded([this] { ReadMemberCard(); }); });
    connect(password, &QLineEdit::returnPressed, this, [this] { guarded([this] { ReadMemberCard(); }); });
    connect(find, &QPushButton::clicked, this, [this] { guarded([this] { findMember(); }); });
    connect(priceEdit, &QLineEdit::returnPressed, this, [this, priceEdit] { guarded([&] { priceEntered(priceEdit); }); });
    connect(quantityEdit, &QLineEdit::returnPressed, this, [this, quantityEdit] { guarded([&] { quantityEntered(quantityEdit); }); });
    // Whole-bill mode is read from the label at the moment Enter is pressed, so
    // switchToWholeDiscount only has to change the label.
    connect(discountEdit, &QLineEdit::returnPressed, this, [this, discountEdit] { guarded([&] { discountEntered(discountEdit, control<QLabel>(QStringLiteral("Label38"))->text() != SingleDiscount); }); });
    connect(switchMode, &QPushButton::clicked, this, [this] { guarded([this] { switchToWholeDiscount(); }); });
    // The card box gets the swipe filter. Both boxes also get this screen's event filter so that
    // leaving either one stops the swipe filter.
    makeSwipeFilter(card);
    card->installEventFilter(this);
    password->installEventFilter(this);

    // The keys: they type into the box that has the cursor, as a keyboard would.
    auto *keys = new QGridLayout;
    // Each key has a caption, a key code and the text the key event carries. Backspace carries no
    // text and Enter carries a carriage return, as a real keyboard's events would.
    const QList<std::tuple<QString, int, QString>> pad = {
        {QStringLiteral("7"), Qt::Key_7, QStringLiteral("7")}, {QStringLiteral("8"), Qt::Key_8, QStringLiteral("8")},
        {QStringLiteral("9"), Qt::Key_9, QStringLiteral("9")}, {QStringLiteral("←"), Qt::Key_Backspace, QString()},
        {QStringLiteral("4"), Qt::Key_4, QStringLiteral("4")}, {QStringLiteral("5"), Qt::Key_5, QStringLiteral("5")},
        {QStringLiteral("6"), Qt::Key_6, QStringLiteral("6")}, {QStringLiteral("确定"), Qt::Key_Return, QStringLiteral("\r")},
        {QStringLiteral("1"), Qt::Key_1, QStringLiteral("1")}, {QStringLiteral("2"), Qt::Key_2, QStringLiteral("2")},
        {QStringLiteral("3"), Qt::Key_3, QStringLiteral("3")}, {QStringLiteral("0"), Qt::Key_0, QStringLiteral("0")},
        {QStringLiteral("."), Qt::Key_Period, QStringLiteral(".")},
    };
    int at = 0;
    for (const auto &[caption, key, text] : pad) {
        auto *button = new QPushButton(caption, m_keypad);
        // Names come out as Key_Back, Key_Enter, or Key_ plus the caption, for example Key_7 or
        // Key_. for the dot.
        button->setObjectName(QStringLiteral("Key_") + (text.isEmpty() ? QStringLiteral("Back") : key == Qt::Key_Return ? QStringLiteral("Enter") : caption));
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(60, 44);
        connect(button, &QPushButton::clicked, this, [this, key = key, text = text] { guarded([&] { pressKey(key, text); }); });
        // Four keys to a row: index 5 goes to row 1, column 1, and the thirteenth key, the dot,
        // lands at row 3, column 0.
        keys->addWidget(button, at / 4, at % 4);
        ++at;
    }
    auto *hide = add(new QPushButton(QStringLiteral("关闭"), m_keypad), QStringLiteral("Key_Hide"));
    hide->setFocusPolicy(Qt::NoFocus);
    hide->setMinimumSize(60, 44);
    connect(hide, &QPushButton::clicked, this, [this] { guarded([this] { hideKeypad(); }); });
    // The close button fills the rest of the last row: with at = 13 it starts at row 3, column 1
    // and spans 4 - 1 = 3 columns.
    keys->addWidget(hide, at / 4, at % 4, 1, 4 - at % 4);
    layout->addLayout(keys);
}

// Clicks are turned into real key events, so the validators, backspace handling and returnPressed
// of the focused box all behave as with a keyboard.
void TFM_SF_CP::pressKey(int key, const QString &text)
{
    // The keypad's buttons take no focus: the box the cashier was typing into keeps it.
    QWidget *target = focusWidget();
    // With no focused widget in this window there is nothing to type into, and the key is dropped.
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    // The Enter may have hidden the keypad and moved the cursor: the key goes up where it went down.
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

bool TFM_SF_CP::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving either box stops the swipe filter; the other keypad boxes never started it.
    if (event->type() == QEvent::FocusOut && (watched == control(QStringLiteral("MaskEdit1")) || watched == control(QStringLiteral("MaskEdit2"))))
        swipeFilter()->stop();
    return TillCheckout::eventFilter(watched, event);
}

// ---- the buttons of categories and goods ----

void TFM_SF_CP::BuildCategoryButtons()
{
    // With a row 800 wide the next arrow sits at x = 743, 55 wide, ending 2 pixels from the edge,
    // which mirrors the prior arrow at x = 2. std::max keeps x at 0 for narrow rows.
    const int width = m_categoryRow->width();
    control(QStringLiteral("BtnNextClasses"))->setGeometry(std::max(0, width - 57), TouchPaging::CategoryTop, 55, TouchPaging::CategoryHeight);
    const QList<QRect> rects = TouchPaging::categoryButtonRects(width);
    // One button is made per rectangle, named TM0, TM1 and so on. Their order in m_categoryButtons
    // is the order ShowCategoryPage fills them in.
    for (int i = 0; i < rects.size(); ++i) {
        auto *button = new QPushButton(m_categoryRow);
        button->setObjectName(QStringLiteral("TM") + QString::number(i));
        button->setGeometry(rects[i]);
        QFont font = button->font();
        font.setBold(true);
        button->setFont(font);
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, Qt::red);
        button->setPalette(palette);
        connect(button, &QPushButton::clicked, this, [this, button] { guarded([&] { CategoryButtonClick(button); }); });
        m_categoryButtons << button;
        m_categoryNames << button->objectName();
    }
}

void TFM_SF_CP::BuildGoodsButtons()
{
    const QList<QRect> rects = TouchPaging::goodsButtonRects(m_goodsArea->width(), m_goodsArea->height());
    const int columns = TouchPaging::goodsGrid(m_goodsArea->width(), m_goodsArea->height()).columns;
    for (int i = 0; i < rects.size(); ++i) {
        auto *button = new QPushButton(m_goodsArea);
        // Names give the row then the column: with 5 columns, button 7 becomes BM12.
        button->setObjectName(QStringLiteral("BM%1%2").arg(i / columns).arg(i % columns));
        button->setGeometry(rects[i]);
        connect(button, &QPushButton::clicked, this, [this, button] { guarded([&] { GoodsButtonClick(button); }); });
        m_goodsButtons << button;
        m_goodsNames << button->objectName();
    }
}

void TFM_SF_CP::ShowCategoryPage(int page)
{
    // Button 0 always shows all categories, so a page's categories start on button 1. The per-page
    // count comes from the button count through categoriesPerPage.
    const QList<TouchPaging::Category> &categories = m_lists.categories();
    const int perPage = TouchPaging::categoriesPerPage(int(m_categoryButtons.size()));
    const int pages = TouchPaging::pageCount(int(categories.size()), perPage);
    // An out-of-range page is pulled to the nearest real one, and even an empty list yields page
    // 1.
    page = std::clamp(page, 1, std::max(1, pages));
    const int first = TouchPaging::pageStart(page, perPage);
    for (int i = 0; i < m_categoryButtons.size(); ++i) {
        QPushButton *button = m_categoryButtons[i];
        if (i == 0) {
            button->setText(TouchPaging::AllCategoriesCaption);
            button->setProperty(CodeProperty, TouchPaging::AllCategories);
            button->show();
            continue;
        }
        // Button i shows the category at first + i - 1, because button 0 is taken by the
        // all-categories entry. Buttons past the list's end are hidden, so categoryButton cannot
        // match the codes they keep.
        const int at = first + i - 1;
        if (at < categories.size()) {
            button->setText(categories[at].name);
            button->setProperty(CodeProperty, categories[at].code);
            button->show();
        } else {
            button->hide();
        }
    }
    // Edit3 and Edit4 are the state stepCategoryPage reads back.
    control<QLineEdit>(QStringLiteral("Edit3"))->setText(QString::number(page));
    control<QLineEdit>(QStringLiteral("Edit4"))->setText(QString::number(pages));
}

void TFM_SF_CP::ShowGoodsPage(int page)
{
    // The goods are those of the category kept in Edit7; every goods button is a slot, so the page
    // size is the button count.
    const QList<TouchPaging::Goods> goods = m_lists.goodsOf(shownCategory());
    const int perPage = int(m_goodsButtons.size());
    const int pages = TouchPaging::pageCount(int(goods.size()), perPage);
    page = std::clamp(page, 1, std::max(1, pages));
    const int first = TouchPaging::pageStart(page, perPage);
    for (int i = 0; i < m_goodsButtons.size(); ++i) {
        QPushButton *button = m_goodsButtons[i];
        // Unlike categories there is no fixed first button: button i shows the goods at first + i.
        const int at = first + i;
        if (at < goods.size()) {
            button->setText(TouchPaging::goodsCaption(goods[at].name, goods[at].listPrice));
            button->setProperty(CodeProperty, goods[at].code);
            button->show();
        } else {
            button->hide();
        }
    }
    control<QLineEdit>(QStringLiteral("Edit6"))->setText(QString::number(page));
    control<QLineEdit>(QStringLiteral("Edit5"))->setText(QString::number(pages));
}

QString TFM_SF_CP::shownCategory() const
{
    const QString code = control<QLineEdit>(QStringLiteral("Edit7"))->text();
    // An empty Edit7, as before the first show, counts as all categories.
    return code.isEmpty() ? TouchPaging::AllCategories : code;
}

void TFM_SF_CP::CategoryButtonClick(QPushButton *button)
{
    // A new category always starts its goods at page 1, whatever page the last category was on.
    control<QLineEdit>(QStringLiteral("Edit7"))->setText(codeOf(button));
    ShowGoodsPage(1);
}

void TFM_SF_CP::GoodsButtonClick(QPushButton *button)
{
    button->setFocus();
    // The goods code goes through the quick-entry box, so a button press and a typed code follow
    // the same path through AddGoodsLine.
    control<QLineEdit>(QStringLiteral("Edit2"))->setText(codeOf(button));
    AddGoodsLine();
}

void TFM_SF_CP::stepCategoryPage(int step)
{
    const int page = TouchPaging::pageOf(control<QLineEdit>(QStringLiteral("Edit3"))->text());
    const int pages = TouchPaging::pageOf(control<QLineEdit>(QStringLiteral("Edit4"))->text());
    // Steps only move within 1 to the page count, so << on page 1 and >> on the last page do
    // nothing.
    if ((step < 0 && page > 1) || (step > 0 && page < pages))
        ShowCategoryPage(page + step);
}

void TFM_SF_CP::stepGoodsPage(int step)
{
    const int page = TouchPaging::pageOf(control<QLineEdit>(QStringLiteral("Edit6"))->text());
    const int pages = TouchPaging::pageOf(control<QLineEdit>(QStringLiteral("Edit5"))->text());
    if ((step < 0 && page > 1) || (step > 0 && page < pages))
        ShowGoodsPage(page + step);
}

QPushButton *TFM_SF_CP::commandButton(const QString &caption) const
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        // Only buttons made by command() carry the "command" property; no match gives nullptr.
        if (button->property("command").toString() == caption)
            return button;
    }
    return nullptr;
}

QPushButton *TFM_SF_CP::categoryButton(const QString &code) const
{
    for (QPushButton *button : m_categoryButtons) {
        // Hidden buttons are skipped, so a code left on a button after its page emptied is not
        // found.
        if (!button->isHidden() && codeOf(button) == code)
            return button;
    }
    return nullptr;
}

QPushButton *TFM_SF_CP::goodsButton(const QString &code) const
{
    for (QPushButton *button : m_goodsButtons) {
        if (!button->isHidden() && codeOf(button) == code)
            return button;
    }
    return nullptr;
}

// ---- showing ----

bool TFM_SF_CP::prepare()
{
    // Read first: a store that cannot give them leaves no bill behind.
    m_lists.load(m_data.ADOConn());
    // If no bill can be opened, preparation fails before the window is resized or shown.
    if (!openFirstBill())
        return false;
    // The window fills the screen's available area, leaving out space such as a taskbar.
    if (screen())
        resize(screen()->availableGeometry().size());
    hideKeypad();
    // The flag asks the next showEvent to refill the buttons. It is set before becomeShown so that
    // show sees it.
    m_fillOnShow = true;
    becomeShown();
    return true;
}

// The buttons fit the panels as the shown window has laid them out: made on the first show,
// refilled on every show after a prepare.
void TFM_SF_CP::showEvent(QShowEvent *event)
{
    TillCheckout::showEvent(event);
    // std::exchange clears the flag as it reads it, so later shows without a prepare leave the
    // pages as they are.
    if (!std::exchange(m_fillOnShow, false))
        return;
    guarded([this] {
        // Buttons are made once, on the first show, when the panels have their real sizes. Later
        // prepares only refill them.
        if (m_categoryButtons.isEmpty())
            BuildCategoryButtons();
        ShowCategoryPage(1);
        if (m_goodsButtons.isEmpty())
            BuildGoodsButtons();
        // Run again because the category and goods buttons made just above did not exist when the
        // constructor ran.
        noDefaultButtons();
        // Setting all categories before ShowGoodsPage makes every prepare start on all goods, page
        // 1.
        control<QLineEdit>(QStringLiteral("Edit7"))->setText(TouchPaging::AllCategories);
        ShowGoodsPage(1);
        // The goods area only has its real position once laid out, so the keypad is centred here
        // and not while it is built.
        centreKeypad();
        entryBox()->setFocus();
    });
}

void TFM_SF_CP::centreKeypad()
{
    // The centre is mapped into this window's coordinates because the keypad and shadow are
    // children of the window, not of the goods area.
    const QPoint centre = m_goodsArea->mapTo(this, m_goodsArea->rect().center());
    // The shadow is centred on that point, and the keypad sits 8 pixels up and left of it, so the
    // grey shows along the right and bottom edges.
    m_shadow->move(centre - QPoint(m_shadow->width() / 2, m_shadow->height() / 2));
    m_keypad->move(m_shadow->pos() - QPoint(8, 8));
}

void TFM_SF_CP::showBill()
{
    // showHeader fills the header fields first; the rest of this method only recolours and
    // recaptions by the bill's kind.
    showHeader();

    // The title, the switch and the quantity column always tell the bill's kind together.
    const bool sale = m_bill->isSale();
    auto *title = control<QLabel>(QStringLiteral("Label2"));
    title->setText(m_bill->title());
    setTextColour(title, sale ? Qt::white : Qt::red);
    // The switch names the other kind: a sale shows ReturnSwitch, and switchBillKind reads that
    // caption to decide the way to switch.
    control<QPushButton>(QStringLiteral("BtnSwitchKind"))->setText(sale ? ReturnSwitch : SaleSwitch);
    const int column = m_grid->model()->columnOf(QuantityColumn);
    auto *delegate = dynamic_cast<LineCellDelegate *>(m_grid->view()->itemDelegateForColumn(column));
    // A sale's quantities are written as the grid's other texts (black on the light grid, light
    // on the dark one the screen colours may give it), a return's in red.
    const QColor kindColour = sale ? m_grid->view()->palette().color(QPalette::Text) : QColor(Qt::red);
    // The delegate is recoloured and the viewport repainted only when the colour changes, since
    // this runs on every bill change.
    if (delegate && delegate->textColour() != kindColour) {
        delegate->setTextColour(kindColour);
        m_grid->view()->viewport()->update();
    }
}

bool TFM_SF_CP::keypadShown() const
{
    // The keypad and its shadow are shown and hidden together, so the keypad's visibility stands
    // for both.
    return m_keypad->isVisible();
}

void TFM_SF_CP::showKeypad(const QString &page, QLineEdit *focus)
{
    // The page is switched before anything is shown, so the keypad never appears on the page it
    // had last.
    m_pages->setCurrentWidget(control(page));
    m_shadow->show();
    // Both are raised so they stay above the panels they overlap, with the keypad last and
    // therefore on top of its shadow.
    m_shadow->raise();
    m_keypad->show();
    m_keypad->raise();
    // The focused box is what pressKey types into; with no box the focus stays where it was.
    if (focus)
        focus->setFocus();
}

void TFM_SF_CP::hideKeypad()
{
    m_keypad->hide();
    m_shadow->hide();
    // Any hide stops a running card read, and the cursor returns to quick entry for the next
    // goods.
    swipeFilter()->stop();
    entryBox()->setFocus();
}

// ---- the bill ----

void TFM_SF_CP::SetXSD()
{
    m_bill->SetXSD();
}

void TFM_SF_CP::SetTHD()
{
    m_bill->SetTHD();
}

void TFM_SF_CP::switchBillKind()
{
    // The switch's caption names the kind to switch to. It is read first, before DeleteXSD works
    // on the bill.
    const bool toReturn = control<QPushButton>(QStringLiteral("BtnSwitchKind"))->text() == ReturnSwitch;
    DeleteXSD();
    if (toReturn)
        SetTHD();
    else
        SetXSD();
}

bool TFM_SF_CP::listed(const QString &code) const
{
    // Goods count as listed only within the category now shown, not in the whole list.
    return m_lists.find(code, shownCategory()).has_value();
}

// Enter in the quick-entry box and every goods button. Pricing runs on the line just entered only.
void TFM_SF_CP::AddGoodsLine()
{
    // The cursor returns to the entry box whether the line came from typing or from a goods
    // button, which took the focus when pressed.
    m_bill->asOneEntry([this] { enterLineSteps(); });
    entryBox()->setFocus();
}

void TFM_SF_CP::enterLineSteps()
{
    auto *entry = control<QLineEdit>(QStringLiteral("Edit2"));
    const QString typed = entry->text().trimmed();
    // Blank or whitespace-only text does nothing; typed codes are trimmed before use.
    if (typed.isEmpty())
        return;
    // The row count from before the entry marks where the new lines start; priceNewLine(before)
    // prices only the rows after it.
    const int before = m_bill->lines().rowCount();
    const CheckoutBill::Listed isListed = [this](const QString &code) { return listed(code); };
    CheckoutBill::Entry result = m_bill->AddGoodsLine(typed, isListed);
    if (result == CheckoutBill::Entry::LookUp) {
        // Goods enter only on a pick; a list closed without one enters nothing.
        m_picked.reset();
        m_picking = true;
        TillSession &session = m_data.session();
        session.PickCaller = PickCallers::TouchGoods;
        // The guard clears PickCaller and m_picking on every way out of this block, an exception
        // included, so a later pick is not taken as this one's answer.
        const auto done = qScopeGuard([this, &session] {
            session.PickCaller.clear();
            m_picking = false;
        });
        // openGoodsLookup may be unset, in which case the cashier is told and nothing is picked.
        if (openGoodsLookup)
            openGoodsLookup(typed);
        else
            Prompt::instance().inform(NotYetMessage);
        // Any pick that arrived through takePickedGoods while the lookup was open is taken and
        // cleared in one step.
        if (const std::optional<QString> picked = std::exchange(m_picked, std::nullopt))
            result = m_bill->addGoods(*picked, isListed);
    }
    // The box is cleared only when the code was dealt with; other results leave the typed code
    // there to correct.
    if (result == CheckoutBill::Entry::Added || result == CheckoutBill::Entry::NotListed)
        entry->clear();
    priceNewLine(before);
}

void TFM_SF_CP::takePickedGoods(const QString &code)
{
    // While enterLineSteps waits on a lookup the code is only stored, and that method adds it once
    // the lookup returns.
    if (m_picking) {
        m_picked = code;
        return;
    }
    // A pick nobody waited for enters at once, under the same list.
    m_bill->asOneEntry([&] {
        const int before = m_bill->lines().rowCount();
        m_bill->addGoods(code, [this](const QString &c) { return listed(c); });
        priceNewLine(before);
    });
}

void TFM_SF_CP::deleteLine()
{
    m_bill->deleteCurrentLine();
}

void TFM_SF_CP::showLineBox(const QString &page, QLineEdit *box)
{
    showKeypad(page, box);
}

// 折  扣 always starts in single-line mode.
void TFM_SF_CP::editDiscount()
{
    // Without the discount right, or with no lines on the bill, the command does nothing.
    if (!allowed(FrontDeskRights::ChangeDiscount) || !m_bill->hasLines())
        return;
    auto *edit = control<QLineEdit>(QStringLiteral("Edit10"));
    // The box starts with the current line's discount, from the FZK field.
    edit->setText(m_bill->lines().text(QStringLiteral("FZK")));
    // Label and button are reset so every 折  扣 press opens in single-line mode, whatever mode was
    // left last time.
    control<QLabel>(QStringLiteral("Label38"))->setText(SingleDiscount);
    control<QPushButton>(QStringLiteral("BtnDiscountMode"))->setText(ToWholeDiscount);
    showKeypad(QStringLiteral("ZK"), edit);
}

// Pressed again it stays with the whole bill: only 折  扣 goes back to the single line.
void TFM_SF_CP::switchToWholeDiscount()
{
    control<QLabel>(QStringLiteral("Label38"))->setText(WholeDiscount);
    control<QPushButton>(QStringLiteral("BtnDiscountMode"))->setText(ToSingleDiscount);
    // The cursor goes back to the discount box, since the mode button takes no focus and Enter
    // there now applies to the whole bill.
    control(QStringLiteral("Edit10"))->setFocus();
}

void TFM_SF_CP::hideLineBoxes()
{
    hideKeypad();
}

void TFM_SF_CP::memberCard()
{
    auto *card = control<QLineEdit>(QStringLiteral("MaskEdit1"));
    // Both boxes are cleared so a previous member's card or password is not read again.
    card->clear();
    control<QLineEdit>(QStringLiteral("MaskEdit2"))->clear();
    showKeypad(QStringLiteral("IC"), card);
    // The swipe filter starts after the card box has the focus; hideKeypad and leaving the box
    // stop it.
    startSwipeFilter();
}

void TFM_SF_CP::findMember()
{
    // The member search runs as the Member pick caller, then the boxes are checked as an Enter in
    // them would be.
    callAction(QStringLiteral("A_HYFind"), PickCallers::Member);
    ReadMemberCard();
}

void TFM_SF_CP::ReadMemberCard()
{
    auto *password = control<QLineEdit>(QStringLiteral("MaskEdit2"));
    const MemberCardCheck::Outcome outcome = checkMemberCard(control<QLineEdit>(QStringLiteral("MaskEdit1")), password);
    using Kind = MemberCardCheck::Outcome::Kind;
    // A card that needs a password moves the cursor to the password box, and an accepted card
    // closes the keypad. Any other outcome leaves the keypad open for another try.
    if (outcome.kind == Kind::NeedsPassword)
        password->setFocus();
    else if (outcome.kind == Kind::Accepted)
        hideKeypad();
}

bool TFM_SF_CP::printAfterSettlement() const
{
    // The 是否打印 box on the bill side decides whether settlement prints.
    return control<QCheckBox>(QStringLiteral("CheckBox1"))->isChecked();
}

QLineEdit *TFM_SF_CP::entryBox() const
{
    return control<QLineEdit>(QStringLiteral("Edit2"));
}

QLineEdit *TFM_SF_CP::memberCardBox() const
{
    return control<QLineEdit>(QStringLiteral("MaskEdit1"));
}
