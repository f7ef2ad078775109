/*
 * Fills a tree widget from a category table whose codes grow by two characters per level. Rows
 * come ordered by FNo, so a parent is read before its children, and a hash by code finds that
 * parent again. Node text is the code, a blank and the name, which codeOfTreeNode splits again
 * through BSetRules::codeOfNode.
 */
#include "BrowTree.h"

#include "BSetRules.h"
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
    // With a root type, only rows whose first two characters are the code of a root of that
    // ClsType are read.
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
    return node ? BSetRules::codeOfNode(node->text(0)) : QString();
}

void BrowTree(QTreeWidget *tree, QSqlDatabase db, const QString &table, const QString &rootType)
{
    Sql::requireIdentifier(table);
    tree->clear();
    QSqlQuery rows = treeRows(db, table, rootType);
    QHash<QString, QTreeWidgetItem *> byCode;
    while (rows.next()) {
        const QString code = rows.value(0).toString();
        // For "010203" the parent is "0102". A code of two characters or fewer, or one whose
        // parent was not read, becomes a top-level node.
        QTreeWidgetItem *parent = code.size() > 2 ? byCode.value(code.chopped(2)) : nullptr;
        byCode.insert(code, addCodeNode(tree, parent, code, rows.value(1).toString()));
    }
}
