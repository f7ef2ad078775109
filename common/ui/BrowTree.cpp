#include "BrowTree.h"

#include "common/db/Sql.h"

#include <QApplication>
#include <QHash>
#include <QSqlQuery>
#include <QStyle>
#include <QTreeWidget>

namespace {

// A closed folder normally, an open one while selected.
QIcon nodeIcon()
{
    QIcon icon = QApplication::style()->standardIcon(QStyle::SP_DirClosedIcon);
    icon.addPixmap(QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16), QIcon::Selected);
    return icon;
}

QSqlQuery treeRows(QSqlDatabase db, const QString &table, const QString &rootType)
{
    if (rootType.isEmpty())
        return Sql::exec(db, QStringLiteral("select FNo, ClsName from %1 order by FNo").arg(table));
    return Sql::exec(db,
                     QStringLiteral("select FNo, ClsName from %1 where substr(FNo,1,2) in "
                                    "(select FNo from %1 where ClsType=?) order by FNo")
                         .arg(table),
                     {rootType});
}

} // namespace

QTreeWidgetItem *addCodeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &code, const QString &name)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    node->setText(0, code + u' ' + name);
    node->setIcon(0, nodeIcon());
    return node;
}

QString codeOfTreeNode(const QTreeWidgetItem *node)
{
    return node ? node->text(0).section(u' ', 0, 0) : QString();
}

// The nodes are made apart from the tree and join it at once, all with one icon: a tree that
// showed each node as it came, with an icon drawn for each, took longer than reading them.
void BrowTree(QTreeWidget *tree, QSqlDatabase db, const QString &table, const QString &rootType)
{
    Sql::requireIdentifier(table);
    tree->clear();
    QSqlQuery rows = treeRows(db, table, rootType);
    const QIcon icon = nodeIcon();
    QHash<QString, QTreeWidgetItem *> byCode;
    QList<QTreeWidgetItem *> roots;
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        QTreeWidgetItem *parent = code.size() > 2 ? byCode.value(code.chopped(2)) : nullptr;
        auto *node = new QTreeWidgetItem(parent);
        node->setText(0, code + u' ' + rows.value(1).toString());
        node->setIcon(0, icon);
        if (!parent)
            roots << node;
        byCode.insert(code, node);
    }
    tree->addTopLevelItems(roots);
}
