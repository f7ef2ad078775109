/*
 * A five-page browser (goods, staff, clients, providers, stock alarm). Each page is a List: a
 * DataSet shown through a sort-aware grid model in a DataGrid, an optional category tree, and
 * export and print captions. showPage opens a page modally and openPage without blocking. The
 * pickers first record a caller context and a preset keyword, then preparePage runs BookChange to
 * query the page. Sorting and the status-bar count go through runList and showCount. Enter and
 * double-click both lead to gridActivated. Edits pass through runEditor, which cancels any pending
 * edit and refreshes counts. Hiding the window clears the picker state.
 */
#include "TFM_BasicSet.h"

#include "BrowserGridModel.h"
#include "GoodsCatalog.h"
#include "MasterDataRules.h"
#include "StockAlarm.h"
#include "backoffice/core/TFM_Data.h"
#include "common/db/DataSet.h"
#include "common/db/ModuleRights.h"
#include "common/db/SqlDialect.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"
#include "common/ui/HighlightCurrentRow.h"
#include "common/ui/Prompt.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

// One List per page, indexed by Page; it must be sized before the build functions index into it.
TFM_BasicSet::TFM_BasicSet(TFM_Data &data, Settings &settings, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_settings(settings)
    , m_book(new QStackedWidget(this))
    , m_lists(5)
{
    setObjectName(QStringLiteral("FM_BasicSet"));
    setWindowTitle(QStringLiteral("商品目录"));
    resize(960, 600);
    m_book->setObjectName(QStringLiteral("Book"));
    m_book->addWidget(buildGoodsPage());
    m_book->addWidget(buildStaffPage());
    m_book->addWidget(buildUnitPage(ClientPage));
    m_book->addWidget(buildUnitPage(ProviderPage));
    m_book->addWidget(buildAlarmPage());
    // Runs only after all pages are built, because attaching rules dereferences each page's rows.
    // The lambda reports m_editorPage, which is -1 outside runEditor.
    setRulesContext({&m_data, &m_settings, [this] { return m_editorPage; }});

    auto *statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->setSizeGripEnabled(false);
    m_status = new QLabel(statusBar);
    m_status->setObjectName(QStringLiteral("StatusBar1Panel0"));
    statusBar->addWidget(m_status, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->addWidget(m_book, 1);
    layout->addWidget(statusBar);
}

TFM_BasicSet::~TFM_BasicSet() = default;

void TFM_BasicSet::setRulesContext(const MasterDataRules::Context &context)
{
    // The alarm page gets no rules attached.
    MasterDataRules::attachGoods(*m_lists[GoodsPage].rows, context);
    MasterDataRules::attachStaff(*m_lists[StaffPage].rows, context);
    MasterDataRules::attachClients(*m_lists[ClientPage].rows, context);
    MasterDataRules::attachProviders(*m_lists[ProviderPage].rows, context);
}

TFM_BasicSet::List &TFM_BasicSet::buildList(Page page, const QString &gridName, const QString &table, const ListLook &look)
{
    List &list = m_lists[page];
    list.rows = new DataSet(m_data.ADOConn(), this);
    // With no update table the list cannot be edited through the grid.
    if (table.isEmpty())
        list.rows->setReadOnly(true);
    else
        list.rows->setUpdateTable(table);
    list.model = new BrowserGridModel(list.rows, this);
    // A header-click sort reruns the page's query in the database (see sortList).
    list.model->setSorter([this, page](const QString &field, bool ascending) { sortList(page, field, ascending); });
    list.grid = new DataGrid(gridName, list.model);
    HighlightCurrentRow::apply(list.grid->view());
    // Lets eventFilter turn Enter on the grid into the same action as a double-click.
    list.grid->view()->installEventFilter(this);
    connect(list.grid->view(), &QTableView::doubleClicked, this, [this, page] { gridActivated(page); });
    list.model->setColumns(look.columns);
    list.exportName = look.exportName;
    list.printTitle = look.printTitle;
    return list;
}

// The footer shows "数量：" under labelField and the number of rows under countField.
void TFM_BasicSet::countRows(Page page, const QString &labelField, const QString &countField)
{
    List &list = m_lists[page];
    list.model->setFooterRows({{{labelField, GridFooter::Kind::Text, QStringLiteral("数量：")},
                                {countField, GridFooter::Kind::Count, {}}}});
    // A non-empty countField makes showCount read the footer figure instead of counting rows.
    list.countField = countField;
}

QTreeWidget *TFM_BasicSet::buildTree(Page page, const QString &name)
{
    auto *tree = new QTreeWidget;
    tree->setObjectName(name);
    tree->setHeaderHidden(true);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setMaximumWidth(220);
    m_lists[page].tree = tree;
    return tree;
}

QPushButton *TFM_BasicSet::treeToggle(QWidget *parent, Page page, const QString &name)
{
    QPushButton *toggle = button(parent, name, QStringLiteral("隐藏分类"), {});
    connect(toggle, &QPushButton::clicked, this, [this, page, toggle] { toggleTree(page, toggle); });
    return toggle;
}

// The page's bars stand above its tree (if any) and grid.
void TFM_BasicSet::layOutPage(QWidget *page, Page list, const QList<QLayout *> &bars)
{
    auto *body = new QHBoxLayout;
    if (m_lists[list].tree)
        body->addWidget(m_lists[list].tree);
    body->addWidget(m_lists[list].grid, 1);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QLayout *bar : bars)
        layout->addLayout(bar);
    layout->addLayout(body, 1);
}

QPushButton *TFM_BasicSet::button(QWidget *parent, const QString &name, const QString &text, std::function<void()> action)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    // An empty action leaves the button unconnected; treeToggle connects its own handler.
    if (action)
        connect(b, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    return b;
}

QLineEdit *TFM_BasicSet::keywordEdit(QWidget *parent, const QString &name, std::function<void()> onEnter)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaximumWidth(200);
    // onEnter is called on every Return, so callers must supply one.
    connect(edit, &QLineEdit::returnPressed, this, [onEnter = std::move(onEnter)] { onEnter(); });
    return edit;
}

int TFM_BasicSet::currentPage() const
{
    return m_book->currentIndex();
}

void TFM_BasicSet::preparePage(int page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(page);
    BookChange(page);
}

void TFM_BasicSet::openPage(int page, const QString &caption)
{
    // Pages outside the range are ignored without a message.
    if (page < GoodsPage || page > AlarmPage)
        return;
    preparePage(page, caption);
    show();
}

// A visible window would not become modal: exec() shows it itself.
void TFM_BasicSet::showPage(int page, const QString &caption)
{
    if (page < GoodsPage || page > AlarmPage)
        return;
    if (isVisible())
        hide();
    preparePage(page, caption);
    exec();
}

namespace {

QString pickerCaption(int page)
{
    // The staff and alarm pages fall to the default goods caption.
    switch (page) {
    case TFM_BasicSet::ClientPage:
        return QStringLiteral("客户资料");
    case TFM_BasicSet::ProviderPage:
        return QStringLiteral("供应商资料");
    default:
        return QStringLiteral("商品目录");
    }
}

} // namespace

void TFM_BasicSet::openPicker(const QString &context, int page, const QString &presetKeyword)
{
    m_pickCaller = context;
    m_presetKeyword = presetKeyword;
    openPage(page, pickerCaption(page));
    // The preset keyword feeds only the query run by this opening; the caller context stays until
    // the window hides.
    m_presetKeyword.clear();
}

void TFM_BasicSet::pick(const QString &context, int page, const QString &presetKeyword, const QString &caption)
{
    if (page < GoodsPage || page > AlarmPage)
        return;
    if (isVisible())
        hide();
    m_pickCaller = context;
    m_presetKeyword = presetKeyword;
    preparePage(page, caption.isEmpty() ? pickerCaption(page) : caption);
    m_presetKeyword.clear();
    exec();
    // The context is cleared once exec returns; hideEvent clears it as well when the hide is not
    // spontaneous.
    m_pickCaller.clear();
}

void TFM_BasicSet::BookChange(int page)
{
    switch (page) {
    case GoodsPage:
        showGoods();
        break;
    case StaffPage:
        showStaff();
        break;
    case ClientPage:
        runList(ClientPage, clientsMatching(SqlDialect::of(m_data.ADOConn()), m_presetKeyword));
        break;
    case ProviderPage:
        runList(ProviderPage, providersMatching(SqlDialect::of(m_data.ADOConn()), m_presetKeyword));
        break;
    case AlarmPage:
        // The alarm tree is refreshed from ClsMsg on each showing, with an empty root type.
        fillTree(m_lists[AlarmPage].tree, QStringLiteral("ClsMsg"), {});
        runList(AlarmPage, StockAlarm::onShow());
        break;
    default:
        break;
    }
}

// FormClose: the context lives only while its caller shows the window.
void TFM_BasicSet::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A hide caused by the window system, such as minimizing, keeps the picker context and the
    // search state.
    if (event->spontaneous())
        return;
    m_pickCaller.clear();
    m_goodsKeyword->clear();
    m_bulkPanel->hide();
    // The window is un-maximized only if it was maximized for a purchase.
    if (m_maximizedForPurchase)
        setWindowState(windowState() & ~Qt::WindowMaximized);
    m_maximizedForPurchase = false;
}

bool TFM_BasicSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter is consumed only when it comes from one of the five grid views; every other
            // key and target passes on.
            for (int page = GoodsPage; page <= AlarmPage; ++page) {
                if (watched == m_lists[page].grid->view()) {
                    gridActivated(Page(page));
                    return true;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFM_BasicSet::gridActivated(Page page)
{
    switch (page) {
    case GoodsPage:
        goodsPicked();
        break;
    case StaffPage:
        unitModify(StaffPage);
        break;
    case ClientPage:
    case ProviderPage:
        unitPicked(page);
        break;
    case AlarmPage:
        alarmModifyGoods();
        break;
    }
}

bool TFM_BasicSet::runList(Page page, const ListQuery &query)
{
    List &list = m_lists[page];
    list.query = query;
    // The query is stored even if opening fails, so a later sort starts from it.
    const bool ok = guarded([&] {
        query.applyTo(*list.rows);
        list.rows->open();
    });
    if (ok)
        showCount(page);
    return ok;
}

// The database orders the list; sorting it here would read all of it first.
void TFM_BasicSet::sortList(Page page, const QString &field, bool ascending)
{
    runList(page, m_lists[page].query.orderedBy(field, ascending));
}

// A list with a footer count shows that figure, so the rows are counted once.
void TFM_BasicSet::showCount(Page page)
{
    // Only the shown page writes the status bar, so refreshing a background list cannot overwrite
    // the visible count.
    if (page != currentPage())
        return;
    const List &list = m_lists[page];
    QString count;
    guarded([&] {
        if (!list.countField.isEmpty())
            count = list.model->footerText(0, list.model->columnOf(list.countField));
        else
            count = QString::number(list.rows->count());
    });
    m_status->setText(CountLabel + count);
}

void TFM_BasicSet::focusGridIfRows(Page page)
{
    if (!m_lists[page].rows->isEmpty())
        m_lists[page].grid->view()->setFocus();
}

void TFM_BasicSet::printList(Page page)
{
    const List &list = m_lists[page];
    QStringList lines = list.printTitle;
    // Lists flagged with dateLine also print today's date and the current operator under the
    // title.
    if (list.dateLine)
        lines << GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.session().CurOperName);
    GridPrint::previewList(*list.model, lines, m_preview);
}

void TFM_BasicSet::exportList(Page page)
{
    ExportGrid(m_lists[page].grid, m_lists[page].exportName);
}

void TFM_BasicSet::toggleTree(Page page, QPushButton *toggle)
{
    QTreeWidget *tree = m_lists[page].tree;
    // Flips the visibility. Example: a visible tree becomes hidden, and the button then reads
    // "显示分类".
    tree->setVisible(tree->isHidden());
    toggle->setText(tree->isHidden() ? QStringLiteral("显示分类") : QStringLiteral("隐藏分类"));
}

bool TFM_BasicSet::allowed(const QString &right) const
{
    // On refusal the shared refusal message is shown, and the caller should stop.
    if (ModuleRights::allows(m_data.session().CurModRights, right))
        return true;
    Prompt::instance().inform(ModuleRights::RefusedMessage);
    return false;
}

void TFM_BasicSet::runEditor(DataSet &rows, int page, const QString &caption)
{
    // The editor is optional. While it runs, m_editorPage tells the attached rules which page is
    // editing. guarded catches failures, so the page is always reset to -1 afterwards.
    if (m_editor) {
        m_editorPage = page;
        guarded([&] { m_editor(rows, page, caption); });
        m_editorPage = -1;
    }
    // An edit the editor left open is cancelled rather than kept.
    if (rows.isEditing())
        rows.cancel();
    // The page is found by comparing DataSet pointers, so only the list that was edited updates
    // its count.
    for (int p = GoodsPage; p <= AlarmPage; ++p) {
        if (m_lists[p].rows == &rows)
            showCount(Page(p));
    }
}

// Building the nodes costs far more than reading the rows, so a tree that still shows the
// same rows is kept; either way it shows fully expanded with no node chosen.
std::optional<GoodsCatalog::CodeRows> TFM_BasicSet::fillTree(QTreeWidget *tree, const QString &table, const QString &rootType)
{
    std::optional<GoodsCatalog::CodeRows> read;
    guarded([&] { read = GoodsCatalog::treeRows(m_data.ADOConn(), table); });
    // The key joins the root type and the rows text, so the same table under another root is
    // rebuilt. A failed read gives an empty key, which always forces a rebuild.
    const QString rows = read ? rootType + u'|' + read->text : QString();
    if (rows != m_treeRows.value(tree) || rows.isEmpty() || !m_treeBuilder) {
        tree->clear();
        // The stored key is dropped before building, so a failed build leaves no stale key behind.
        m_treeRows.remove(tree);
        if (m_treeBuilder && guarded([&] { m_treeBuilder(*tree, table, rootType); }))
            m_treeRows.insert(tree, rows);
    }
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    tree->expandAll();
    tree->scrollToTop();
    return read;
}

QString TFM_BasicSet::selectedCode(QTreeWidget *tree) const
{
    const QTreeWidgetItem *node = tree->currentItem();
    // With no current node the code is empty.
    return node ? GoodsCatalog::nodeCode(node->text(0), node->data(0, Qt::UserRole)) : QString();
}

SqlDialect TFM_BasicSet::dialect() const
{
    return SqlDialect::of(m_data.ADOConn());
}

void TFM_BasicSet::closeAfterPick(PickOutcome outcome)
{
    // Other outcomes leave the window open for another pick.
    if (outcome == PickOutcome::Close)
        accept();
}
