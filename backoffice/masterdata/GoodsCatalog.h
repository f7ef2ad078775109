#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

class DataSet;

// The goods catalogue's rules apart from its window: categories, the editor page a goods item
// is edited on, and its deletion with its stock rows.
namespace GoodsCatalog {

inline const QString EditRight = QStringLiteral("商品目录/添加/修改");
inline const QString EditCaption = QStringLiteral("商品目录/添加/修改");

// The rows a code tree shows, read once as the window opens: the tree, the category column and
// the root types all come from them.
struct CodeRows
{
    QString text;                    // codes, names and root types as one text, to tell whether a
                                     // tree built before still shows them
    QHash<QString, QString> names;   // by code, for the category column
    QHash<QString, QString> rootTypes; // of the root categories, by their two-digit codes
};
CodeRows treeRows(QSqlDatabase db, const QString &table);

// The record editor's page for goods under that root type: 1 service items ("服务"), none for
// timed items ("计时", which the catalogue does not edit), else 0 goods.
std::optional<int> editorPageOf(const QString &rootType);

// The code of a tree node: its code role when the tree builder set one, else the text before
// the first blank ("0101 饮料").
QString nodeCode(const QString &nodeText, const QVariant &codeRole = {});

// Deletes the current goods item and its stock rows in one transaction; nothing is changed when
// any part fails. False on failure.
bool deleteWithStock(DataSet &goods);

} // namespace GoodsCatalog
