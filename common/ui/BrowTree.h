#pragma once

#include <QSqlDatabase>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

// Fills a tree view from a code tree (ClsMsg, ClsygMsg): one node "code name" per row in code
// order, each under the node whose code is its own without the last two digits. Given a root
// type, only the subtrees of roots of that type show. A row whose parent is missing stands at
// the top. Callers expand the tree.
void BrowTree(QTreeWidget *tree, QSqlDatabase db, const QString &table, const QString &rootType = {});

// A node as BrowTree makes it, under `parent` (or at the top of `tree` when parent is null).
QTreeWidgetItem *addCodeNode(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &code,
                             const QString &name);
// The code of a node made by BrowTree; empty for none.
QString codeOfTreeNode(const QTreeWidgetItem *node);
