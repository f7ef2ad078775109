#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

class DataSet;

// What the code-list window decides, apart from its widgets: the code trees of categories and
// departments (levels of two digits, at most 99 children each) and the saves and deletes of
// warehouses and workstations. Refusals come back as the text to show; empty means go ahead.
namespace BSetRules {

// A code tree and the words its page uses.
struct TreeKind
{
    QString table;
    int deepestParentLength = 0;  // a longer code gets no children
    QString noSelection;
    QString tooDeep;
};

const TreeKind &categories();   // ClsMsg, four levels
const TreeKind &departments();  // ClsygMsg, two levels

inline const QString TooManyChildren = QStringLiteral("分类数量最大支持99！");
inline const QString NoSuchNode = QStringLiteral("分类不存在！");

// The code of a tree node's text "code name".
QString codeOfNode(const QString &nodeText);

// `selected` is the code of the selected node, empty when none is.
QString addRefusal(const TreeKind &kind, const QString &selected);
QString modifyRefusal(const TreeKind &kind, const QString &selected);
QString deleteRefusal(QSqlDatabase db, const TreeKind &kind, const QString &selected);

// The code the next child of `parent` gets, or empty with `refusal` set when it has 99 already.
QString nextChildCode(QSqlDatabase db, const QString &table, const QString &parent, QString *refusal);
// Inserts the child in one transaction with its numbering; its code, or empty with `refusal` set.
QString addChild(QSqlDatabase db, const TreeKind &kind, const QString &parent, const QString &name,
                 QString *refusal);
// The name of a node's row; nothing when the row is gone.
std::optional<QString> nodeName(QSqlDatabase db, const TreeKind &kind, const QString &code);
void renameNode(QSqlDatabase db, const TreeKind &kind, const QString &code, const QString &name);
void deleteNode(QSqlDatabase db, const TreeKind &kind, const QString &code);

// Warehouses. A new one gets its stock rows, and is in use when it got any, in the transaction
// that inserts it; a changed code takes its stock rows along. False when the dataset's rule
// refused the row; database errors are thrown after the rollback.
QString depotSaveRefusal(const QString &code, const QString &name);
bool saveDepot(DataSet &depots, bool adding, const QString &oldCode);
// In use, still named by a workstation, or holding stock.
bool depotInUse(QSqlDatabase db, const QString &code, bool isFlag);
// Removes the warehouse with its empty stock rows.
void deleteDepot(DataSet &depots);

// Workstations. Saving one marks its warehouse in use, changed or not.
QString workstationSaveRefusal(const QString &number);
bool saveWorkstation(DataSet &workstations);

} // namespace BSetRules
