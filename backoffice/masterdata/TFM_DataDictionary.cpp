/*
 * Edits the short named lists kept in the DataDictionary table, one list at a time. A fixed tree
 * of list names selects the list; choosing one reopens the dialog's own dataset with that list's
 * rows and renames the value column after it. The attached rules read the chosen list through a
 * callback on m_category, so new entries join whichever list is current. Each navigator button
 * runs a dataset action through guarded(), which then re-enables the buttons from the dataset's
 * state and current row. Each show started by the program returns to the empty, nothing-chosen
 * state.
 */
#include "TFM_DataDictionary.h"

#include "MasterDataRules.h"

#include "common/db/DataSet.h"
#include "common/db/GridModel.h"
#include "common/ui/DataGrid.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <tuple>

namespace {

// The code column keeps this caption, while the value column's caption follows the chosen list.
const QString CodeField = QStringLiteral("编号");
const QString ValueField = QStringLiteral("值");

} // namespace

const QStringList &TFM_DataDictionary::lists()
{
    // The fixed lists offered under the root; each name is also the 名称 value that selects its
    // rows.
    static const QStringList names = {QStringLiteral("单位"),     QStringLiteral("学历"),     QStringLiteral("职务"),
                                      QStringLiteral("生产厂家"), QStringLiteral("收款方式"), QStringLiteral("入库类别"),
                                      QStringLiteral("出库类别")};
    return names;
}

TFM_DataDictionary::TFM_DataDictionary(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_dataSet(new DataSet(std::move(db), this))
{
    setObjectName(QStringLiteral("FM_DataDictionary"));
    setWindowTitle(QStringLiteral("数据字典"));
    m_dataSet->setUpdateTable(QStringLiteral("DataDictionary"));
    // The callback returns m_category at call time, so the rules always see the list currently
    // chosen.
    MasterDataRules::attachDataDictionary(*m_dataSet, [this] { return m_category; });
    buildTree();
    buildGrid();

    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto *right = new QVBoxLayout;
    right->addWidget(buildNavigator());
    right->addWidget(m_grid, 1);
    auto *body = new QHBoxLayout;
    body->addWidget(m_tree);
    body->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(bottom);
    // Room for both columns of a list and a good dozen of its entries without scrolling; the grid
    // takes whatever the window grows by.
    resize(640, 520);

    // The navigator is re-evaluated whenever the edit state or the current row changes.
    connect(m_dataSet, &DataSet::stateChanged, this, &TFM_DataDictionary::updateNavigator);
    connect(m_dataSet, &DataSet::currentRowChanged, this, &TFM_DataDictionary::updateNavigator);
    startEmpty();
}

void TFM_DataDictionary::buildTree()
{
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeView"));
    m_tree->setHeaderHidden(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setMaximumWidth(160); // the list names are short
    // Root is the top node and stands for no list; the list names hang beneath it.
    auto *root = new QTreeWidgetItem(m_tree, {Root});
    for (const QString &list : lists())
        new QTreeWidgetItem(root, {list});
    m_tree->expandAll();
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { chooseNode(current); });
}

void TFM_DataDictionary::buildGrid()
{
    m_model = new GridModel(m_dataSet, this);
    m_model->setEditable(true);
    m_grid = new DataGrid(QStringLiteral("DBGridEh1"), m_model, this);
    // AnyKeyPressed lets typing into a cell start editing straight away.
    m_grid->view()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

QWidget *TFM_DataDictionary::buildNavigator()
{
    m_navigator = new QWidget(this);
    m_navigator->setObjectName(QStringLiteral("DBNavigator1"));
    auto *row = new QHBoxLayout(m_navigator);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    using Self = TFM_DataDictionary;
    // Each entry gives the object name, glyph, tooltip and member to run. updateNavigator() finds
    // the buttons again by these names.
    const QList<std::tuple<const char *, QString, QString, void (Self::*)()>> buttons = {
        {"nbFirst", QStringLiteral("|◀"), QStringLiteral("第一条"), &Self::first},
        {"nbPrior", QStringLiteral("◀"), QStringLiteral("上一条"), &Self::prior},
        {"nbNext", QStringLiteral("▶"), QStringLiteral("下一条"), &Self::next},
        {"nbLast", QStringLiteral("▶|"), QStringLiteral("最后一条"), &Self::last},
        {"nbInsert", QStringLiteral("+"), QStringLiteral("插入"), &Self::insertRow},
        {"nbDelete", QStringLiteral("−"), QStringLiteral("删除"), &Self::deleteRow},
        {"nbEdit", QStringLiteral("▲"), QStringLiteral("编辑"), &Self::editRow},
        {"nbPost", QStringLiteral("✔"), QStringLiteral("保存"), &Self::postRow},
        {"nbCancel", QStringLiteral("✘"), QStringLiteral("取消"), &Self::cancelRow},
    };
    for (const auto &[name, text, tip, action] : buttons)
        row->addWidget(navigatorButton(name, text, tip, action));
    row->addStretch();
    return m_navigator;
}

QToolButton *TFM_DataDictionary::navigatorButton(const char *name, const QString &text, const QString &tip,
                                                 void (TFM_DataDictionary::*action)())
{
    auto *button = new QToolButton(m_navigator);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    // Each click runs through guarded(), so the button states are recomputed after each action.
    connect(button, &QToolButton::clicked, this, [this, action] { guarded([this, action] { (this->*action)(); }); });
    return button;
}

void TFM_DataDictionary::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows caused by the program reset the dialog. A show from the window system, such as
    // restoring from minimized, keeps the list in place.
    if (!event->spontaneous())
        startEmpty();
}

void TFM_DataDictionary::startEmpty()
{
    // An empty m_category disables insert, delete and edit in updateNavigator().
    m_category.clear();
    {
        // Blocking the tree's signals keeps currentItemChanged from calling chooseNode() while the
        // selection is cleared.
        const QSignalBlocker quiet(m_tree);
        m_tree->setCurrentItem(nullptr);
        m_tree->clearSelection();
    }
    setValueCaption(ValueField);
    // Only rows whose id is 0 are loaded, so the grid has its columns while no list is chosen.
    m_dataSet->setSql(QStringLiteral("select * from DataDictionary where id = 0"));
    guarded([this] { m_dataSet->open(); });
}

// The root stands for no list: choosing it keeps the list shown, which new entries still join.
void TFM_DataDictionary::chooseNode(QTreeWidgetItem *node)
{
    // A null node or the root changes nothing, so the list already shown stays open.
    if (!node || node->text(0) == Root)
        return;
    showList(node->text(0));
}

void TFM_DataDictionary::showList(const QString &list)
{
    // The edit is cancelled before m_category changes, because the rules read m_category through
    // the callback.
    if (m_dataSet->isEditing())
        cancelRow();
    m_category = list;
    setValueCaption(list);
    // The list's name is bound as a parameter, and its entries come in id order.
    m_dataSet->setSql(QStringLiteral("select * from DataDictionary where 名称=:list order by id"));
    m_dataSet->setParam(QStringLiteral("list"), list);
    guarded([this] { m_dataSet->open(); });
}

void TFM_DataDictionary::setValueCaption(const QString &caption)
{
    m_model->setColumns({{CodeField, CodeField, 100}, {ValueField, caption, 220}});
}

void TFM_DataDictionary::updateNavigator()
{
    // Insert, delete and edit need a chosen list on an open dataset.
    const bool listChosen = !m_category.isEmpty() && m_dataSet->isOpen();
    const bool editing = m_dataSet->isEditing();
    const int row = m_dataSet->currentRow();
    // For example, with 5 rows fetched and row 4 current, atEnd holds only if nothing more can be
    // fetched. Otherwise next and last stay enabled.
    const bool atEnd = row + 1 >= m_dataSet->rowCount() && !m_dataSet->canFetchMore();
    const auto enable = [this](const char *name, bool on) {
        m_navigator->findChild<QToolButton *>(QLatin1String(name))->setEnabled(on);
    };
    // A current row of -1 (none) disables every move.
    enable("nbFirst", row > 0);
    enable("nbPrior", row > 0);
    enable("nbNext", row >= 0 && !atEnd);
    enable("nbLast", row >= 0 && !atEnd);
    enable("nbInsert", listChosen);
    enable("nbDelete", listChosen && row >= 0);
    // Edit is offered only outside editing, while post and cancel are offered only during it.
    enable("nbEdit", listChosen && row >= 0 && !editing);
    enable("nbPost", editing);
    enable("nbCancel", editing);
}

void TFM_DataDictionary::guarded(const std::function<void()> &work)
{
    ::guarded(work);
    updateNavigator();
}

void TFM_DataDictionary::first()
{
    m_dataSet->first();
}

void TFM_DataDictionary::prior()
{
    m_dataSet->prior();
}

void TFM_DataDictionary::next()
{
    m_dataSet->next();
}

void TFM_DataDictionary::last()
{
    m_dataSet->last();
}

void TFM_DataDictionary::insertRow()
{
    m_dataSet->append();
}

void TFM_DataDictionary::deleteRow()
{
    // Asks for confirmation first; a refusal leaves the row unchanged.
    if (Prompt::instance().confirm(QStringLiteral("删除记录吗？")))
        m_dataSet->remove();
}

void TFM_DataDictionary::editRow()
{
    m_dataSet->edit();
}

void TFM_DataDictionary::postRow()
{
    m_dataSet->post();
}

void TFM_DataDictionary::cancelRow()
{
    m_dataSet->cancel();
}
