/*
 * A modal dialog with three pages: card types, member cards, and a birthday page set in later. Its
 * tab bar is hidden, so showPage alone chooses which page opens. Each list page has a grid over a
 * TFM_ICData dataset, a button bar and a search bar. CardListQuery builds each page's query, which
 * is remembered so a column sort reruns it ordered by that column. Add and modify put the row into
 * append or edit and pass it to the one shared TFM_ICAdd editor, and anything left editing
 * afterwards is cancelled. The card page doubles as a picker: pick() disables editing and hands
 * the chosen number to the callback registered for the caller. Otherwise the card actions open the
 * status or replacement panel.
 */
#include "TFM_ICFind.h"

#include "BirthdayPage.h"
#include "CardListQuery.h"
#include "CardStatusPanels.h"
#include "CardUse.h"
#include "TFM_ICAdd.h"
#include "TFM_ICData.h"

#include "backoffice/core/TFM_Data.h"
#include "backoffice/masterdata/BrowserGridModel.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/NamedButton.h"
#include "common/ui/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Titles for exporting and printing the two lists; BirthdayWindow is the name used when no
// birthday page was supplied.
const QString TypeListName = QStringLiteral("会员类型表");
const QString CardListName = QStringLiteral("会员信息表");
const QString BirthdayWindow = QStringLiteral("会员生日提醒");

// The "更多功能" menu: the main window's card actions, in the menu's order.
struct CardMenuEntry
{
    const char16_t *text;
    const char16_t *action;
};
// Each action name is what runAction receives and also the menu item's object name.
constexpr CardMenuEntry CardMenu[] = {
    {u"换卡", u"A_ICHuanKa"}, {u"挂失", u"A_ICGuaShi"}, {u"解挂", u"A_ICJieGua"},
    {u"禁用", u"A_ICJinYong"}, {u"启用", u"A_ICQiYong"},
};

// Any name not listed, A_ICHuanKa among them, maps to Replace.
CardStatus::Action actionNamed(const QString &action)
{
    using CardStatus::Action;
    if (action == u"A_ICGuaShi")
        return Action::ReportLost;
    if (action == u"A_ICJieGua")
        return Action::Found;
    if (action == u"A_ICJinYong")
        return Action::Disable;
    if (action == u"A_ICQiYong")
        return Action::Enable;
    return Action::Replace;
}

// Each column gives a field, its caption and its width.
QList<GridColumn> typeColumns()
{
    return {
        {QStringLiteral("FTypeNo"), QStringLiteral("类型编号"), 80},
        {QStringLiteral("FTypeName"), QStringLiteral("类型名称"), 120},
        {QStringLiteral("isCZ"), QStringLiteral("储值状态"), 70},
        {QStringLiteral("isJF"), QStringLiteral("积分状态"), 70},
        {QStringLiteral("isZK"), QStringLiteral("折扣状态"), 70},
        {QStringLiteral("isJC"), QStringLiteral("计次状态"), 70},
        {QStringLiteral("FZK"), QStringLiteral("折扣率"), 60},
        {QStringLiteral("isAutoSJ"), QStringLiteral("按积分升级"), 80, false},
        {QStringLiteral("JF_XiaXian"), QStringLiteral("积分下限"), 70, false},
        {QStringLiteral("JF_ShangXian"), QStringLiteral("积分上限"), 70},
        {QStringLiteral("FMemo"), QStringLiteral("备注"), 160},
    };
}

} // namespace

// m_book is created before the pages are built, because the build functions add their tabs to it.
TFM_ICFind::TFM_ICFind(TFM_Data &data, TFM_ICData &cards, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_cards(cards)
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_ICFind"));
    resize(960, 600);
    // One editor serves both list pages; editRow tells it which page and rows to show.
    m_editor = new TFM_ICAdd(data, this);
    // runEditor is a member function object so the way the editor runs can be replaced; by default
    // it runs modally.
    runEditor = [](TFM_ICAdd &editor) { editor.exec(); };
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->addTab(buildTypePage(), QStringLiteral("CardType"));
    m_book->addTab(buildCardPage(), QStringLiteral("CardMsg"));
    // A placeholder for the birthday tab until setBirthdayPage swaps in the real page.
    auto *birthdays = new QWidget;
    birthdays->setObjectName(QStringLiteral("TiXing"));
    m_book->addTab(birthdays, QStringLiteral("TiXing"));
    // The main window's action chooses the page.
    m_book->tabBar()->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_book);
}

TFM_ICFind::~TFM_ICFind() = default;

DataSet &TFM_ICFind::types()
{
    return m_cards.ICType();
}

DataSet &TFM_ICFind::cards()
{
    return m_cards.ICCardMsg();
}

// Any page other than CardTypePage maps to the card set.
DataSet &TFM_ICFind::rowsOf(int page)
{
    return page == CardTypePage ? types() : cards();
}

int TFM_ICFind::currentPage() const
{
    return m_book->currentIndex();
}

// Sorting reruns the page's stored query ordered by the clicked field, reading m_lists[page] at
// click time so the latest query is used. The view gets this dialog's event filter so Enter on the
// grid reaches eventFilter.
void TFM_ICFind::buildGrid(int page, const QString &name, DataSet &rows)
{
    ListPage &list = m_lists[page];
    list.model = new BrowserGridModel(&rows, this);
    list.model->setSorter([this, page](const QString &field, bool ascending) {
        runList(page, m_lists[page].query.orderedBy(field, ascending));
    });
    list.grid = new DataGrid(name, list.model);
    list.grid->view()->installEventFilter(this);
}

QLayout *TFM_ICFind::buttonBar(int page)
{
    ListPage &list = m_lists[page];
    auto *bar = new QHBoxLayout;
    const auto add = [&](const QString &name, const QString &text, std::function<void()> work) {
        QPushButton *b = namedButton(name, text);
        // With autoDefault off, Enter in the keyword edit or a grid does not press a focused
        // button of the dialog.
        b->setAutoDefault(false);
        bar->addWidget(b);
        // Each click runs its work through guarded.
        connect(b, &QPushButton::clicked, this, [work = std::move(work)] { guarded(work); });
        return b;
    };
    // The add, modify and delete buttons are kept because addRow, modifyRow and deleteRow check
    // them and setPicking switches them.
    list.add = add(QStringLiteral("AddButton"), QStringLiteral("新  增"), [this, page] { addRow(page); });
    list.modify = add(QStringLiteral("EditButton"), QStringLiteral("修  改"), [this, page] { modifyRow(page); });
    list.remove = add(QStringLiteral("DeleteButton"), QStringLiteral("删  除"), [this, page] { deleteRow(page); });
    add(QStringLiteral("ExportButton"), QStringLiteral("导  出"), [this, page] { exportList(page); });
    add(QStringLiteral("PrintButton"), QStringLiteral("打  印"), [this, page] { printList(page); });
    add(QStringLiteral("RefreshButton"), QStringLiteral("刷  新"), [this, page] { runQuery(page); });
    if (page == CardMsgPage) {
        QPushButton *more = add(QStringLiteral("MoreButton"), QStringLiteral("更多功能"), {});
        auto *menu = new QMenu(more);
        for (const CardMenuEntry &entry : CardMenu) {
            const QString action = QString::fromUtf16(entry.action);
            QAction *item = menu->addAction(QString::fromUtf16(entry.text), this, [this, action] {
                guarded([this, action] {
                    // When runAction is set, the action name goes to it; otherwise this dialog
                    // opens its own panel for the action.
                    if (runAction)
                        runAction(action);
                    else
                        startCardAction(actionNamed(action));
                });
            });
            item->setObjectName(action);
        }
        more->setMenu(menu);
    }
    add(QStringLiteral("CloseButton"), QStringLiteral("关  闭"), [this] { close(); });
    bar->addStretch();
    return bar;
}

// "查询关键字：" and its edit, the page's further choices, and "查 询"; Enter in the edit searches too.
QHBoxLayout *TFM_ICFind::searchBar(int page, const QList<QWidget *> &choices)
{
    ListPage &list = m_lists[page];
    // Each page keeps its own keyword edit, read by runTypeQuery or runCardQuery.
    list.keyword = new QLineEdit;
    list.keyword->setObjectName(QStringLiteral("KeywordEdit"));
    list.keyword->setMaximumWidth(200);
    QPushButton *find = namedButton(QStringLiteral("FindButton"), QStringLiteral("查 询"));
    const auto search = [this, page] { guarded([this, page] { runQuery(page); }); };
    connect(find, &QPushButton::clicked, this, search);
    connect(list.keyword, &QLineEdit::returnPressed, this, search);
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询关键字：")));
    bar->addWidget(list.keyword);
    for (QWidget *choice : choices)
        bar->addWidget(choice);
    bar->addWidget(find);
    bar->addStretch();
    return bar;
}

// Any page other than CardTypePage runs the card query.
void TFM_ICFind::runQuery(int page)
{
    if (page == CardTypePage)
        runTypeQuery();
    else
        runCardQuery();
}

QWidget *TFM_ICFind::buildTypePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("CardType"));
    buildGrid(CardTypePage, QStringLiteral("DBGridEh1"), types());
    ListPage &list = m_lists[CardTypePage];
    list.model->setColumns(typeColumns());
    // The footer shows a text label under FTypeNo and the row count under FTypeName.
    list.model->setFooterRows({{{QStringLiteral("FTypeNo"), GridFooter::Kind::Text, QStringLiteral("数量：")},
                                {QStringLiteral("FTypeName"), GridFooter::Kind::Count, {}}}});
    connect(list.grid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { modifyRow(CardTypePage); }); });

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttonBar(CardTypePage));
    layout->addLayout(searchBar(CardTypePage, {}));
    layout->addWidget(list.grid, 1);
    return page;
}

QWidget *TFM_ICFind::buildCardPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("CardMsg"));
    buildGrid(CardMsgPage, QStringLiteral("DBGridEh2"), cards());
    ListPage &list = m_lists[CardMsgPage];
    // The CardTypeNo column receives type names from BookChange through setNames.
    list.model->setColumns(CardListQuery::cardColumns(QStringLiteral("CardTypeNo")));
    list.model->setFooterRows({{{QStringLiteral("CardNo"), GridFooter::Kind::Text, QStringLiteral("卡数量：")},
                                {QStringLiteral("CardTypeNo"), GridFooter::Kind::Count, {}}}});
    // A long list shows at once; its count follows.
    list.model->setFootersInBackground(true);
    HighlightCurrentRow::apply(list.grid->view());
    connect(list.grid->view(), &QTableView::doubleClicked, this, [this] { guarded([this] { cardGridActivated(); }); });

    m_typeChoice = new QComboBox;
    m_typeChoice->setObjectName(QStringLiteral("CardTypeCombo"));
    m_typeChoice->setMinimumWidth(140);
    m_showDisabled = new QCheckBox(QStringLiteral("显示禁用卡片"));
    m_showDisabled->setObjectName(QStringLiteral("ShowDisabledCheck"));
    // Ticking the check reruns the query at once. A new type choice takes effect only at the next
    // search, because the combo is not connected.
    connect(m_showDisabled, &QCheckBox::clicked, this, [this] { guarded([this] { runCardQuery(); }); });
    QHBoxLayout *search = searchBar(CardMsgPage, {new QLabel(QStringLiteral("卡类型：")), m_typeChoice, m_showDisabled});

    // Only the status panel writes a log line, through m_data. Both panels report back to
    // cardChanged so the list shows the changed card.
    const auto writeLog = [this](const QString &line) { m_data.WriteLog(line); };
    m_statusPanel = new CardStatusPanel(m_data.ADOConn(), writeLog);
    m_replacementPanel = new CardReplacementPanel(m_data.ADOConn());
    connect(m_statusPanel, &CardStatusPanel::changed, this, [this] { cardChanged(); });
    connect(m_replacementPanel, &CardReplacementPanel::replaced, this, [this] { cardChanged(); });
    auto *panels = new QWidget;
    panels->setObjectName(QStringLiteral("BookS"));
    auto *panelLayout = new QHBoxLayout(panels);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_statusPanel);
    panelLayout->addWidget(m_replacementPanel);
    panelLayout->addStretch();

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttonBar(CardMsgPage));
    layout->addLayout(search);
    layout->addWidget(list.grid, 1);
    layout->addWidget(panels);
    return page;
}

void TFM_ICFind::setBirthdayPage(BirthdayPage *page)
{
    // A null page is ignored. Otherwise the widget at TiXingPage is removed and deleted and the
    // new page takes its place. Its close request rejects the dialog, and an activated card goes
    // through activateCard like a double-click on the card list.
    if (!page)
        return;
    QWidget *old = m_book->widget(TiXingPage);
    m_book->removeTab(TiXingPage);
    delete old;
    m_book->insertTab(TiXingPage, page, QStringLiteral("TiXing"));
    m_birthdayPage = page;
    connect(page, &BirthdayPage::closeRequested, this, &QDialog::reject);
    connect(page, &BirthdayPage::cardActivated, this, [this](const QString &cardNo) { activateCard(cardNo); });
}

void TFM_ICFind::openPage(int page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(page);
    // Each opening reloads the page, even when it is already the current one.
    BookChange(page);
}

// A visible window would not become modal: exec() shows it itself.
void TFM_ICFind::showPage(int page, const QString &caption)
{
    // Pages out of range are ignored, and the birthday page without a supplied page only shows a
    // message.
    if (page < CardTypePage || page > TiXingPage)
        return;
    if (page == TiXingPage && !m_birthdayPage) {
        Prompt::instance().inform(Prompt::notProvidedMessage(BirthdayWindow));
        return;
    }
    if (isVisible())
        hide();
    openPage(page, caption);
    // exec blocks until the dialog closes; the panels are then hidden so the next opening starts
    // without them.
    exec();
    m_statusPanel->hide();
    m_replacementPanel->hide();
}

void TFM_ICFind::BookChange(int page)
{
    if (page == CardTypePage) {
        guarded([this] { runTypeQuery(); });
    } else if (page == CardMsgPage) {
        guarded([this] {
            // Type numbers and names come back as parallel lists. The loop stops at the shorter
            // one and does nothing when no list was returned.
            const auto names = m_data.FillGridPickList(QStringLiteral("ICCardType"), {}, QStringLiteral("FTypeNo"),
                                                       QStringLiteral("FTypeName"));
            QHash<QString, QString> byNumber;
            for (qsizetype i = 0; names && i < names->keys.size() && i < names->items.size(); ++i)
                byNumber.insert(names->keys[i], names->items[i]);
            m_lists[CardMsgPage].model->setNames(QStringLiteral("CardTypeNo"), byNumber);
            // Refilling the choices resets the selection to all types before the query runs.
            fillTypeChoices();
            runCardQuery();
        });
    } else if (page == TiXingPage && m_birthdayPage) {
        guarded([this] { m_birthdayPage->showPage(); });
    }
}

void TFM_ICFind::fillTypeChoices()
{
    m_typeChoice->clear();
    // The type list is followed by AllTypes, which is selected. typeNoOfItem turns the chosen text
    // back into a type number for the filter.
    m_typeChoice->addItems(m_data.ListKeyName(QStringLiteral("ICCardType"), QStringLiteral("FTypeNo"), {},
                                              QStringLiteral("FTypeName")));
    m_typeChoice->addItem(CardListQuery::AllTypes);
    m_typeChoice->setCurrentIndex(m_typeChoice->count() - 1);
}

void TFM_ICFind::runTypeQuery()
{
    runList(CardTypePage,
            CardListQuery::types(SqlDialect::of(m_data.ADOConn()), m_lists[CardTypePage].keyword->text()));
}

void TFM_ICFind::runCardQuery()
{
    CardListQuery::CardFilter filter;
    filter.keyword = m_lists[CardMsgPage].keyword->text();
    filter.typeNo = CardListQuery::typeNoOfItem(m_typeChoice->currentText());
    filter.showDisabled = m_showDisabled->isChecked();
    runList(CardMsgPage, CardListQuery::cards(SqlDialect::of(m_data.ADOConn()), filter));
}

bool TFM_ICFind::runList(int page, const ListQuery &query)
{
    DataSet &rows = rowsOf(page);
    // The query is stored before it runs, so a later sort reuses it even if this run failed.
    m_lists[page].query = query;
    // A pending edit is cancelled before the set is closed and reopened on the new query. The
    // result is guarded's, which locateCard uses to stop.
    return guarded([&] {
        if (rows.isEditing())
            rows.cancel();
        rows.close();
        query.applyTo(rows);
        rows.open();
    });
}

void TFM_ICFind::addRow(int page)
{
    DataSet &rows = rowsOf(page);
    // The button state is checked here, not only by the button itself, so a double-click or Enter
    // on the grid is also blocked while picking.
    if (!m_lists[page].add->isEnabled() || !rows.isOpen())
        return;
    if (!rows.append())
        return;
    openEditor(rows, page, page == CardTypePage ? QStringLiteral("会员卡类型设置-添加") : QStringLiteral("会员卡资料-添加"));
}

void TFM_ICFind::modifyRow(int page)
{
    DataSet &rows = rowsOf(page);
    if (!m_lists[page].modify->isEnabled() || !rows.isOpen() || rows.currentRow() < 0)
        return;
    // The current row is put into edit before the editor shows it.
    rows.edit();
    openEditor(rows, page, page == CardTypePage ? QStringLiteral("会员卡类型-修改") : QStringLiteral("会员卡资料-修改"));
}

void TFM_ICFind::openEditor(DataSet &rows, int page, const QString &caption)
{
    // The caption is set before editRow shows the page.
    m_editor->setWindowTitle(caption);
    m_editor->editRow(rows, page);
    guarded([this] { runEditor(*m_editor); });
    // What the editor left unsaved is not kept.
    if (rows.isEditing())
        guarded([&rows] { rows.cancel(); });
}

// In use is read from the store: another workstation may have used the row since it was listed.
// A type is in use while any card is of it; a card while anything names it (CardUse).
bool TFM_ICFind::inUse(int page, DataSet &rows) const
{
    // A type counts as in use when its own isFlag is 1 or any ICCardMsg row has its FTypeNo as
    // CardTypeNo; a count above 0 means in use.
    const QVariant id = rows.value(QStringLiteral("id"));
    const QSqlDatabase db = m_data.ADOConn();
    if (page == CardTypePage) {
        return Sql::scalar(db,
                           QStringLiteral("select count(*) from ICCardType t where t.id=? and (t.isFlag=1 or exists "
                                          "(select 1 from ICCardMsg c where c.CardTypeNo=t.FTypeNo))"),
                           {id})
                   .toInt()
               > 0;
    }
    return CardUse::inUse(db, id);
}

void TFM_ICFind::deleteRow(int page)
{
    DataSet &rows = rowsOf(page);
    if (!m_lists[page].remove->isEnabled() || !rows.isOpen() || rows.currentRow() < 0)
        return;
    // The question comes first; the in-use check then uses both the listed row's isFlag and the
    // store.
    if (!Prompt::instance().confirm(DeleteQuestion))
        return;
    if (rows.flag(QStringLiteral("isFlag")) || inUse(page, rows)) {
        Prompt::instance().inform(InUseRefusal);
        return;
    }
    // A refused removal returns before commit, so nothing is committed.
    TransactionGuard tx(rows.database());
    if (!rows.remove())
        return;
    tx.commit();
}

void TFM_ICFind::exportList(int page)
{
    ExportGrid(m_lists[page].grid, page == CardTypePage ? TypeListName : CardListName);
}

void TFM_ICFind::printList(int page)
{
    // The preview is headed by the list's name and a line with today's date and the current
    // operator's name.
    const QStringList lines{page == CardTypePage ? TypeListName : CardListName,
                            GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.session().CurOperName)};
    GridPrint::previewList(*m_lists[page].model, lines, m_preview);
}

void TFM_ICFind::cardGridActivated()
{
    DataSet &rows = cards();
    if (!rows.isOpen() || rows.currentRow() < 0)
        return;
    activateCard(rows.text(QStringLiteral("CardNo")));
}

void TFM_ICFind::setPickTarget(const QString &caller, CardTarget target)
{
    // One target per caller; registering the same caller again replaces its target.
    m_targets.insert(caller, std::move(target));
}

void TFM_ICFind::activateCard(const QString &cardNo)
{
    if (cardNo.isEmpty())
        return;
    // While pick() runs, the registered target for that caller gets the number and accept() ends
    // the exec in showPage. With no target, the card is opened for editing when modifying is
    // enabled.
    const CardTarget target = m_targets.value(m_pickCaller);
    if (target) {
        target(cardNo);
        accept();
        return;
    }
    if (!m_lists[CardMsgPage].modify->isEnabled() || !locateCard(cardNo))
        return;
    modifyRow(CardMsgPage);
}

// The card list stands on the card, read again for it when the list does not hold it.
bool TFM_ICFind::locateCard(const QString &cardNo)
{
    // If the list's current row is already the card, nothing is reread. Otherwise the list is
    // rerun with the number as keyword and disabled cards shown, which replaces the list's query,
    // and then the row is located.
    DataSet &rows = cards();
    if (rows.isOpen() && rows.currentRow() >= 0 && rows.text(QStringLiteral("CardNo")) == cardNo)
        return true;
    CardListQuery::CardFilter filter;
    filter.keyword = cardNo;
    filter.showDisabled = true;
    if (!runList(CardMsgPage, CardListQuery::cards(SqlDialect::of(m_data.ADOConn()), filter)))
        return false;
    return rows.locate(QStringLiteral("CardNo"), cardNo);
}

void TFM_ICFind::setPicking(bool picking)
{
    // Only the card page's add, modify and delete buttons change.
    const ListPage &list = m_lists[CardMsgPage];
    for (QPushButton *b : {list.add, list.modify, list.remove})
        b->setEnabled(!picking);
}

void TFM_ICFind::pick(const QString &caller)
{
    // The caller must be set before showPage, because exec blocks until a card is chosen or the
    // dialog closes. Caller and buttons are restored after it returns.
    m_pickCaller = caller;
    setPicking(true);
    showPage(CardMsgPage, PickerCaption);
    m_pickCaller.clear();
    setPicking(false);
}

void TFM_ICFind::startCardAction(CardStatus::Action action)
{
    DataSet &rows = cards();
    if (!rows.isOpen() || rows.currentRow() < 0)
        return;
    const QVariant id = rows.value(QStringLiteral("id"));
    // The card's status is read from the store by id rather than from the listed row. A non-empty
    // refusal is shown and nothing opens.
    const std::optional<CardStatus::MemberCard> card = CardStatus::readCard(m_data.ADOConn(), id);
    if (!card)
        return;
    const QString refused = CardStatus::refusal(action, card->status);
    if (!refused.isEmpty()) {
        Prompt::instance().inform(refused);
        return;
    }
    const QString name = rows.text(QStringLiteral("HY_Name"));
    // Only one panel shows at a time: replacing hides the status panel, and any other action hides
    // the replacement panel.
    if (action == CardStatus::Action::Replace) {
        m_statusPanel->hide();
        m_replacementPanel->open(id, card->number, name);
    } else {
        m_replacementPanel->hide();
        m_statusPanel->open(id, card->number, name, action);
    }
}

// The list shows the card as it now is.
void TFM_ICFind::cardChanged()
{
    guarded([this] { cards().refresh(DataSet::PendingChanges::Refuse); });
}

bool TFM_ICFind::eventFilter(QObject *watched, QEvent *event)
{
    // Enter or Return on the type grid modifies the type; on the card grid it picks or edits the
    // card. Both are consumed, and every other event goes to QDialog.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_lists[CardTypePage].grid->view()) {
                guarded([this] { modifyRow(CardTypePage); });
                return true;
            }
            if (watched == m_lists[CardMsgPage].grid->view()) {
                guarded([this] { cardGridActivated(); });
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}
