/*
 * Builds and drives the rights dialog: one tab with three lists (operators, module rights,
 * warehouse rights) and a full-rights check box. Context menus tick or untick all entries of a
 * list, and copy and paste module ticks. Each show reloads every list from UserRights. Choosing an
 * operator loads that operator's held rights into the ticks, and "确 定" passes the chosen
 * operator's number and the ticked keys to UserRights::save. Every item carries its key in
 * Qt::UserRole of column 0, and all reads use that key rather than the shown text.
 */
#include "TFM_UserSet.h"

#include "UserRights.h"
#include "common/ui/ErrorGuard.h"
#include "common/ui/Prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A flat list whose context menu shows the actions added to it.
QTreeWidget *listView(const char *name, const QStringList &columns, QWidget *parent)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    return list;
}

QAction *menuEntry(QWidget *list, const QString &caption, const char *name)
{
    // The action is owned by the list and appears in the list's right-click menu.
    auto *action = new QAction(caption, list);
    action->setObjectName(QString::fromLatin1(name));
    list->addAction(action);
    return action;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Without auto-default, Enter in the dialog does not press this button.
    b->setAutoDefault(false);
    return b;
}

QTreeWidgetItem *tickItem(QTreeWidget *list, const QStringList &texts, const QString &key)
{
    auto *item = new QTreeWidgetItem(list, texts);
    // The key is kept in UserRole of column 0; items start unticked.
    item->setData(0, Qt::UserRole, key);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    return item;
}

void setTicked(QTreeWidgetItem *item, bool ticked)
{
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

} // namespace

TFM_UserSet::TFM_UserSet(QSqlDatabase db, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_book(new QTabWidget(this))
{
    setObjectName(QStringLiteral("FM_UserSet"));
    setWindowTitle(QStringLiteral("权限设置"));
    m_book->setObjectName(QStringLiteral("Book"));
    auto *page = new QWidget(m_book);
    m_book->addTab(page, QStringLiteral("用户权限"));
    m_operators = listView("ListView3", {QStringLiteral("用户名"), QStringLiteral("编号")}, page);
    // The operator list shows no context menu, overriding the policy that listView sets.
    m_operators->setContextMenuPolicy(Qt::NoContextMenu);
    m_modules = listView("ListView2", {QStringLiteral("模块操作权限"), QStringLiteral("描述")}, page);
    m_warehouses = listView("ListView1", {QStringLiteral("仓库操作权限")}, page);
    m_full = new QCheckBox(QStringLiteral("完全权限"), page);
    m_full->setObjectName(QStringLiteral("CheckBox1"));
    auto *lists = new QHBoxLayout;
    lists->addWidget(m_operators, 2);
    lists->addWidget(m_modules, 3);
    lists->addWidget(m_warehouses, 2);
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->addLayout(lists);
    pageLayout->addWidget(m_full);

    connect(menuEntry(m_modules, QStringLiteral("全部选择"), "N1"), &QAction::triggered, this,
            [this] { tickAll(m_modules, true); });
    connect(menuEntry(m_modules, QStringLiteral("全部取消"), "N2"), &QAction::triggered, this,
            [this] { tickAll(m_modules, false); });
    // An action with no caption, shown as a separator between the tick entries and copy/paste.
    menuEntry(m_modules, QString(), "N3")->setSeparator(true);
    connect(menuEntry(m_modules, QStringLiteral("复制权限"), "N4"), &QAction::triggered, this,
            &TFM_UserSet::copyRights);
    m_paste = menuEntry(m_modules, QStringLiteral("粘贴权限"), "N5");
    // Paste stays disabled until a copy takes at least one module name.
    m_paste->setEnabled(false);
    connect(m_paste, &QAction::triggered, this, &TFM_UserSet::pasteRights);
    connect(menuEntry(m_warehouses, QStringLiteral("全部选择"), "N6"), &QAction::triggered, this,
            [this] { tickAll(m_warehouses, true); });
    connect(menuEntry(m_warehouses, QStringLiteral("全部取消"), "N7"), &QAction::triggered, this,
            [this] { tickAll(m_warehouses, false); });

    auto *ok = button(QStringLiteral("确 定"), "TeThemeButton4", this);
    auto *close = button(QStringLiteral("关 闭"), "TeThemeButton5", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_book);
    layout->addLayout(buttons);
    resize(760, 480);

    // Any change of the current operator reloads the ticks under guarded.
    connect(m_operators, &QTreeWidget::currentItemChanged, this, [this] { guarded([this] { chooseOperator(); }); });
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { save(); }); });
    // Closing rejects the dialog and saves nothing.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TFM_UserSet::showEvent(QShowEvent *event)
{
    // The lists are refilled on every show, so they match the database at that moment.
    guarded([this] { fill(); });
    QDialog::showEvent(event);
}

void TFM_UserSet::fill()
{
    // Blocks currentItemChanged while the operator list is cleared and refilled, so chooseOperator
    // does not run on a half-built list.
    const QSignalBlocker quiet(m_operators);
    // After a fill no operator is chosen, so a save before choosing one is answered with
    // NoOperator.
    m_chosenNo.clear();
    m_full->setChecked(false);
    m_operators->clear();
    m_modules->clear();
    m_warehouses->clear();
    for (const UserRights::Module &module : UserRights::modules(m_db))
        tickItem(m_modules, {module.name, module.description}, module.name);
    for (const UserRights::Operator &op : UserRights::operators(m_db)) {
        auto *item = new QTreeWidgetItem(m_operators, {op.name, op.no});
        // Shown by name and number, but keyed by number only.
        item->setData(0, Qt::UserRole, op.no);
    }
    for (const UserRights::Warehouse &warehouse : UserRights::warehouses(m_db))
        tickItem(m_warehouses, {warehouse.caption()}, warehouse.no);
}

void TFM_UserSet::chooseOperator()
{
    QTreeWidgetItem *current = m_operators->currentItem();
    // No current item, e.g. an empty operator list, leaves the ticks unchanged.
    if (!current)
        return;
    // By number: two operators whose names begin alike stay apart.
    m_chosenNo = current->data(0, Qt::UserRole).toString();
    const UserRights::Held held = UserRights::held(m_db, m_chosenNo);
    m_full->setChecked(held.full());
    for (int i = 0; i < m_modules->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_modules->topLevelItem(i);
        setTicked(item, held.holdsModule(item->data(0, Qt::UserRole).toString()));
    }
    for (int i = 0; i < m_warehouses->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_warehouses->topLevelItem(i);
        // With full warehouse rights, holdsWarehouse is false for every number, so no warehouse is
        // ticked.
        setTicked(item, held.holdsWarehouse(item->data(0, Qt::UserRole).toString()));
    }
}

void TFM_UserSet::save()
{
    // Ticked keys are passed in list order.
    const UserRights::Saved result =
        UserRights::save(m_db, m_chosenNo, m_full->isChecked(), ticked(m_modules), ticked(m_warehouses));
    // A refused save leaves the ticks as they are, and the operator stays chosen.
    switch (result) {
    case UserRights::Saved::NoOperator:
        Prompt::instance().inform(UserRights::NoOperatorMessage);
        return;
    case UserRights::Saved::NoWarehouse:
        Prompt::instance().inform(UserRights::NoWarehouseMessage);
        return;
    case UserRights::Saved::Yes:
        break;
    }
    // The window shows what was written (the administrator's full rights among
    // it).
    chooseOperator();
    Prompt::instance().inform(UserRights::SavedMessage);
}

void TFM_UserSet::copyRights()
{
    // Takes a snapshot of the names of the ticked modules; an empty snapshot disables paste.
    m_copied = ticked(m_modules);
    m_paste->setEnabled(!m_copied.isEmpty());
}

void TFM_UserSet::pasteRights()
{
    for (int i = 0; i < m_modules->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = m_modules->topLevelItem(i);
        // Paste only adds ticks and never removes any. Copied names missing from the current list
        // are ignored.
        if (m_copied.contains(item->data(0, Qt::UserRole).toString()))
            setTicked(item, true);
    }
}

void TFM_UserSet::tickAll(QTreeWidget *list, bool ticked)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        setTicked(list->topLevelItem(i), ticked);
}

QStringList TFM_UserSet::ticked(QTreeWidget *list)
{
    QStringList keys;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = list->topLevelItem(i);
        // Only fully checked items count.
        if (item->checkState(0) == Qt::Checked)
            keys << item->data(0, Qt::UserRole).toString();
    }
    return keys;
}
