/*
 * The promotions dialog. A tab widget with hidden tabs holds one page per kind, and each page has
 * a toolbar, a search row and a scheme grid; the special-price page adds the lines grid in a
 * splitter. m_pages holds each page's grid, keyword and check box, indexed by PromotionPage, so
 * tab order and enum values must agree. Schemes are edited in a TFM_CuXiao_Edit dialog. Lines are
 * added through the goods picker, which calls pickGoods back, and a line is saved when the focus
 * leaves the lines grid. Buttons, menu actions and picks run their work through guarded.
 */
#include "TFM_CuXiao.h"

#include "PromotionGrids.h"
#include "TFM_CXData.h"
#include "TFM_CuXiao_Edit.h"

#include "backoffice/masterdata/TFM_BasicSet.h"
#include "common/db/DataSet.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/GridExportDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// This is the title of the printed list and the name of the exported sheet; only the discount list
// is printed or exported.
const QString DiscountListName = QStringLiteral("全场折扣");

// For example, a special price being added gets its kind followed by "-添加", and one being changed
// gets "-修改".
QString editorCaption(PromotionPage page, bool adding)
{
    const QString kind = page == PromotionPage::SpecialPrice ? PromotionValues::SpecialPrice
                                                             : PromotionValues::WholeShopDiscount;
    return kind + (adding ? QStringLiteral("-添加") : QStringLiteral("-修改"));
}

// Gives true for the ancestor itself or any widget inside it. A null on either side gives false,
// as when the focus comes from no widget.
bool within(const QWidget *widget, const QWidget *ancestor)
{
    return widget && ancestor && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace

TFM_CuXiao::TFM_CuXiao(TFM_CXData &data, TFM_BasicSet &goodsPicker, QWidget *parent)
    : QDialog(parent)
    , m_data(data)
    , m_picker(goodsPicker)
    , m_editor(new TFM_CuXiao_Edit(data, this))
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_CuXiao"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_book->setObjectName(QStringLiteral("PageControl1"));
    // The tabs are added in PromotionPage order, so page() can read the enum from currentIndex:
    // index 0 is Discount and index 1 is SpecialPrice.
    m_book->addTab(buildPage(PromotionPage::Discount), PromotionValues::WholeShopDiscount);
    m_book->addTab(buildPage(PromotionPage::SpecialPrice), PromotionValues::SpecialPrice);
    m_book->tabBar()->hide(); // each page opens through its own action
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_book);
    // F3 focuses and selects the keyword of the page now shown.
    auto *findKey = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(findKey, &QShortcut::activated, this, [this] {
        QLineEdit *keyword = m_pages[size_t(page())].keyword;
        keyword->setFocus();
        keyword->selectAll();
    });
    // Registers as the special-price target for goods picks. The destructor removes this
    // registration, so the picker does not call back into a deleted window.
    m_picker.pickTargets().add(PickCallers::SpecialPrice, PickKind::Goods, this);
    watchLinesFocus();
}

TFM_CuXiao::~TFM_CuXiao()
{
    m_picker.pickTargets().remove(this);
}

PromotionPage TFM_CuXiao::page() const
{
    return PromotionPage(m_book->currentIndex());
}

QWidget *TFM_CuXiao::buildPage(PromotionPage page)
{
    const bool special = page == PromotionPage::SpecialPrice;
    auto *widget = new QWidget(m_book);
    widget->setObjectName(special ? QStringLiteral("TeJia") : QStringLiteral("ZheKou"));
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(buildToolbar(page, widget));
    layout->addWidget(buildSearchRow(page, widget));
    DataSet *schemes = &m_data.schemes(page);
    PageParts &parts = m_pages[size_t(page)];
    // The grid is stored in m_pages, which is where printList and exportList later find it.
    parts.grid = special ? PromotionGrids::specialPriceSchemes(schemes, widget) : PromotionGrids::discountSchemes(schemes, widget);
    if (!special) {
        layout->addWidget(parts.grid, 1);
        return widget;
    }
    auto *split = new QSplitter(Qt::Vertical, widget);
    split->addWidget(parts.grid);
    layout->addWidget(split, 1);
    buildLines(split);
    return widget;
}

QWidget *TFM_CuXiao::buildToolbar(PromotionPage page, QWidget *parent)
{
    const bool special = page == PromotionPage::SpecialPrice;
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // Each entry holds an object name, a caption and the work to run. An empty work leaves that
    // button unconnected, so clicking it does nothing.
    const QList<std::tuple<const char *, QString, std::function<void()>>> buttons = {
        {"AddButton", QStringLiteral("新  增"), [this, page] { addScheme(page); }},
        {"ModifyButton", QStringLiteral("修  改"), [this, page] { modifyScheme(page); }},
        {"DeleteButton", QStringLiteral("删  除"), [this, page] { deleteScheme(page); }},
        {"SaveButton", QStringLiteral("保  存"), [this, page] { save(page); }},
        // The special prices are neither printed nor exported as a list.
        {"PrintButton", QStringLiteral("打印目录"), special ? std::function<void()>() : [this] { printList(); }},
        {"CloseButton", QStringLiteral("关  闭"), [this] { close(); }},
        {"ExportButton", QStringLiteral("导出EXCEL"), special ? std::function<void()>() : [this] { exportList(); }},
    };
    for (const auto &[name, text, work] : buttons) {
        auto *button = new QPushButton(text, bar);
        button->setObjectName(QString::fromLatin1(name));
        // Auto-default is off so that Enter in the keyword box does not also press a toolbar
        // button.
        button->setAutoDefault(false);
        if (work)
            connect(button, &QPushButton::clicked, this, [work] { guarded(work); });
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

QWidget *TFM_CuXiao::buildSearchRow(PromotionPage page, QWidget *parent)
{
    auto *bar = new QWidget(parent);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    PageParts &parts = m_pages[size_t(page)];
    row->addWidget(new QLabel(QStringLiteral("关键字(F3)："), bar));
    parts.keyword = new QLineEdit(bar);
    parts.keyword->setObjectName(QStringLiteral("Keyword"));
    row->addWidget(parts.keyword);
    auto *find = new QPushButton(QStringLiteral("查 询"), bar);
    find->setObjectName(QStringLiteral("SearchButton"));
    find->setAutoDefault(false);
    row->addWidget(find);
    parts.showAll = new QCheckBox(QStringLiteral("显示停用或过期方案"), bar);
    parts.showAll->setObjectName(QStringLiteral("ShowAllBox"));
    row->addWidget(parts.showAll);
    row->addStretch();
    // The button and Enter in the keyword box both search this page with its current keyword and
    // check box.
    connect(find, &QPushButton::clicked, this, [this, page] { guarded([this, page] { search(page); }); });
    connect(parts.keyword, &QLineEdit::returnPressed, this, [this, page] { guarded([this, page] { search(page); }); });
    return bar;
}

void TFM_CuXiao::buildLines(QWidget *parent)
{
    m_lines = PromotionGrids::specialPriceLines(&m_data.ADO_TeJia_D(), parent);
    QTableView *view = m_lines->view();
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    m_linesMenu = new QMenu(this);
    // The context menu's add action and a double click both lead to addLines, which opens the
    // goods picker.
    QAction *add = m_linesMenu->addAction(QStringLiteral("新增"), this, [this] { guarded([this] { addLines(); }); });
    add->setObjectName(QStringLiteral("AddLineAction"));
    QAction *remove = m_linesMenu->addAction(QStringLiteral("删除"), this, [this] { guarded([this] { deleteLine(); }); });
    remove->setObjectName(QStringLiteral("DeleteLineAction"));
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint &at) { m_linesMenu->exec(view->viewport()->mapToGlobal(at)); });
    connect(view, &QTableView::doubleClicked, this, [this] { guarded([this] { addLines(); }); });
}

// A line typed and left behind is saved as the focus leaves the lines.
void TFM_CuXiao::watchLinesFocus()
{
    // Runs on every focus change in the application. It acts only when the focus moves from inside
    // the lines grid to somewhere outside it; m_lines is null until buildLines has run.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!m_lines || !within(old, m_lines) || within(now, m_lines))
            return;
        guarded([this] { m_data.saveLine(); });
    });
}

// The page is set before the refresh, because RefreshPromotions reads page() from the current tab.
void TFM_CuXiao::preparePage(PromotionPage page, const QString &caption)
{
    setWindowTitle(caption);
    m_book->setCurrentIndex(int(page));
    RefreshPromotions();
}

void TFM_CuXiao::showPage(PromotionPage page, const QString &caption)
{
    // If the window is already shown, it is hidden before it is prepared and opened modally again.
    if (isVisible())
        hide();
    // When preparing fails, guarded returns false and the window is not opened.
    if (!guarded([&] { preparePage(page, caption); }))
        return;
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TFM_CuXiao::RefreshPromotions()
{
    search(page());
}

void TFM_CuXiao::search(PromotionPage page)
{
    const PageParts &parts = m_pages[size_t(page)];
    m_data.search({page, parts.keyword->text(), parts.showAll->isChecked()});
}

void TFM_CuXiao::addScheme(PromotionPage page)
{
    // A scheme still being edited is saved first. If that save is refused, the add stops and that
    // row stays being edited.
    if (!m_data.saveScheme(page))
        return;
    DataSet &schemes = m_data.schemes(page);
    // A page that was never searched is opened with its current search fields, so append works on
    // an open set.
    if (!schemes.isOpen())
        search(page);
    if (!schemes.append())
        return;
    // The editor opens only after a successful append, so it always works on the new row.
    runEditor(page, editorCaption(page, true));
}

void TFM_CuXiao::modifyScheme(PromotionPage page)
{
    DataSet &schemes = m_data.schemes(page);
    if (!schemes.isOpen() || schemes.isEmpty())
        return;
    // A closed or empty set does nothing. Otherwise the current row enters edit mode before the
    // editor opens.
    schemes.edit();
    runEditor(page, editorCaption(page, false));
}

void TFM_CuXiao::runEditor(PromotionPage page, const QString &caption)
{
    // The editor is prepared for the page and caption each time, and then runs modally.
    m_editor->prepare(page, caption);
    m_editor->exec();
}

void TFM_CuXiao::deleteScheme(PromotionPage page)
{
    m_data.deleteScheme(page);
}

void TFM_CuXiao::save(PromotionPage page)
{
    // Lines are saved only after the scheme saves. If the scheme is refused, a line edit stays
    // pending.
    if (!m_data.saveScheme(page))
        return;
    if (page == PromotionPage::SpecialPrice)
        m_data.saveLine();
}

void TFM_CuXiao::printList()
{
    const GridModel &model = *m_pages[size_t(PromotionPage::Discount)].grid->model();
    // The title has two lines: the list name, and the workstation's date with the operator's name.
    const QStringList title = {DiscountListName,
                               GridPrint::dateAndOperatorLine(QDate::currentDate(), m_data.context().operatorName)};
    std::unique_ptr<QTextDocument> document = GridPrint::document(model, title);
    // When m_preview is set, it receives the document instead of the standard preview.
    if (m_preview)
        m_preview(*document);
    else
        GridPrint::showPreview(*document);
}

void TFM_CuXiao::exportList()
{
    ExportGrid(m_pages[size_t(PromotionPage::Discount)].grid, DiscountListName);
}

void TFM_CuXiao::addLines()
{
    DataSet &schemes = m_data.ADO_TeJia();
    // The picker opens only when the current special price has a number, because lines are stored
    // under that number.
    if (!schemes.isOpen() || schemes.isEmpty() || schemes.text(QStringLiteral("CXBH")).isEmpty())
        return;
    m_picker.pick(PickCallers::SpecialPrice, TFM_BasicSet::GoodsPage, {}, QStringLiteral("商品目录浏览"));
}

PickOutcome TFM_CuXiao::pickGoods(const PickedGoods *goods)
{
    // A null pick closes the picker without adding anything.
    if (!goods)
        return PickOutcome::Close;
    PickOutcome outcome = PickOutcome::Close;
    guarded([&] {
        // An item already listed keeps the picker open for another choice. Added, NoScheme, or an
        // error reported by guarded closes it.
        if (m_data.addGoodsLine(goods->code) == TFM_CXData::LineAdded::AlreadyListed)
            outcome = PickOutcome::StayOpen;
    });
    return outcome;
}

void TFM_CuXiao::deleteLine()
{
    m_data.deleteLine();
}
