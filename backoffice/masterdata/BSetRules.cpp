/*
 * Holds the rules for the two code trees (categories and departments), depots and workstations. A
 * tree code is a two-character root plus two digits per level, so a node's children are the codes
 * two characters longer that start with its code. deleteRefusal and nextChildCode match that
 * prefix through leadingKey on a folded code, so letter case does not split a family. TreeKind's
 * number is the longest code that may still take a child. Categories use 7, so codes of length 2,
 * 4 and 6 can add children, giving four levels. Departments use 3, so only roots can add, giving
 * two levels. Depot and workstation saves commit their side writes only when the post succeeds.
 */
#include "BSetRules.h"

#include "MasterDataRules.h"
#include "common/db/CodeKeys.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/db/TransactionGuard.h"

#include <QSqlQuery>

namespace BSetRules {

namespace {

// Root codes cannot be modified or deleted. With two digits per level, one parent can have at most
// 99 children.
constexpr int RootLength = 2;
constexpr int LevelDigits = 2;
constexpr int MostChildren = 99;

// Which rows refer to a node beside its own in-use mark: goods to their category, staff to their
// department. A cleared mark (data initialisation) must not let a referred node go.
QString referringSql(const TreeKind &kind)
{
    // Any kind other than categories is checked against staff.
    if (kind.table == categories().table)
        return QStringLiteral("select 1 from Goods where FLeiBie=? limit 1");
    return QStringLiteral("select 1 from PerMsg where FBMNo=? limit 1");
}

// SQL of the key of a code's first ? characters: a node and its children share it.
QString leadingKey(QSqlDatabase db)
{
    return CodeKeys::keyOf(SqlDialect::of(db), QStringLiteral("substr(FNo,1,?)"));
}

// A query counts as matching when its single value is not null.
bool exists(QSqlDatabase db, const QString &sql, const QVariantList &params)
{
    return !Sql::scalar(db, sql, params).isNull();
}

} // namespace

const TreeKind &categories()
{
    static const TreeKind kind{QStringLiteral("ClsMsg"), 7, QStringLiteral("请选择分类！"),
                               QStringLiteral("最多支持四层分类！")};
    return kind;
}

const TreeKind &departments()
{
    static const TreeKind kind{QStringLiteral("ClsygMsg"), 3, QStringLiteral("请首先选择分类！"),
                               QStringLiteral("最多支持两层分类！")};
    return kind;
}

QString codeOfNode(const QString &nodeText)
{
    // The code is the text before the first space: "0102 饮料" gives "0102". Text without a space is
    // returned whole.
    return nodeText.section(u' ', 0, 0);
}

QString addRefusal(const TreeKind &kind, const QString &selected)
{
    if (selected.isEmpty())
        return kind.noSelection;
    // Example for categories: "010203" (length 6) may add a child, while "01020304" (length 8) is
    // refused as too deep.
    if (CodeKeys::length(selected) > kind.deepestParentLength)
        return kind.tooDeep;
    return {};
}

QString modifyRefusal(const TreeKind &kind, const QString &selected)
{
    if (selected.isEmpty())
        return kind.noSelection;
    if (CodeKeys::length(selected) == RootLength)
        return QStringLiteral("基础分类不能修改！");
    return {};
}

QString deleteRefusal(QSqlDatabase db, const TreeKind &kind, const QString &selected)
{
    if (selected.isEmpty())
        return kind.noSelection;
    if (CodeKeys::length(selected) == RootLength)
        return QStringLiteral("基础分类不能删除！");
    Sql::requireIdentifier(kind.table);
    // The node and its children, in any letter case, as nextChildCode counts them.
    QSqlQuery rows = Sql::exec(db, QStringLiteral("select id,isFlag from %1 where %2=?").arg(kind.table, leadingKey(db)),
                               {CodeKeys::length(selected), CodeKeys::fold(selected)});
    // The count includes the node itself: 0 means it is gone, and more than 1 means it has
    // children.
    int count = 0;
    bool inUse = false;
    while (rows.next()) {
        ++count;
        inUse = inUse || rows.value(1).toInt() != 0;
    }
    if (count == 0)
        return QStringLiteral("此类别不存在！");
    if (count > 1)
        return QStringLiteral("此类别有下级分类，不能删除！");
    // The referring query uses the code exactly as selected, not folded.
    if (inUse || exists(db, referringSql(kind), {selected}))
        return QStringLiteral("此类别已经引用，不能删除！");
    return {};
}

QString nextChildCode(QSqlDatabase db, const QString &table, const QString &parent, QString *refusal)
{
    Sql::requireIdentifier(table);
    // A child's code starts with its parent's in any letter case, as the unique key sees codes.
    const int n = CodeKeys::length(parent);
    // This selects the last two characters of each direct child. Example: parent "0102" with
    // children "010201" to "010207" gives 7 as the highest. Suffixes that are not numbers are
    // skipped.
    QSqlQuery children = Sql::exec(
        db, QStringLiteral("select substr(FNo,?) from %1 where length(FNo)=? and %2=?").arg(table, leadingKey(db)),
        {n + 1, n + LevelDigits, n, CodeKeys::fold(parent)});
    int highest = 0;
    while (children.next()) {
        bool ok = false;
        const int number = children.value(0).toString().toInt(&ok);
        if (ok)
            highest = qMax(highest, number);
    }
    // Once 99 is taken, the call gives no code. The refusal text is set only when a pointer was
    // passed.
    if (highest >= MostChildren) {
        if (refusal)
            *refusal = TooManyChildren;
        return {};
    }
    // The next number is padded to two digits: 8 becomes "08", so "0102" gets "010208".
    return parent + QString::number(highest + 1).rightJustified(LevelDigits, u'0');
}

QString addChild(QSqlDatabase db, const TreeKind &kind, const QString &parent, const QString &name,
                 QString *refusal)
{
    Sql::requireIdentifier(kind.table);
    // The parent check, the numbering and the insert commit together. Any early return leaves the
    // transaction uncommitted.
    TransactionGuard tx(db);
    if (!exists(db, QStringLiteral("select 1 from %1 where FNo=?").arg(kind.table), {parent})) {
        if (refusal)
            *refusal = NoSuchNode;
        return {};
    }
    const QString code = nextChildCode(db, kind.table, parent, refusal);
    if (code.isEmpty())
        return {};
    Sql::exec(db, QStringLiteral("insert into %1(ClsName,FNo) values(?,?)").arg(kind.table), {name, code});
    tx.commit();
    return code;
}

// Only an exact match on the code finds the node.
std::optional<QString> nodeName(QSqlDatabase db, const TreeKind &kind, const QString &code)
{
    Sql::requireIdentifier(kind.table);
    QSqlQuery row = Sql::exec(db, QStringLiteral("select ClsName from %1 where FNo=?").arg(kind.table), {code});
    if (!row.next())
        return std::nullopt;
    return row.value(0).toString();
}

// These rename and delete the exact code without checking; modifyRefusal and deleteRefusal are the
// checks.
void renameNode(QSqlDatabase db, const TreeKind &kind, const QString &code, const QString &name)
{
    Sql::requireIdentifier(kind.table);
    Sql::exec(db, QStringLiteral("update %1 set ClsName=? where FNo=?").arg(kind.table), {name, code});
}

void deleteNode(QSqlDatabase db, const TreeKind &kind, const QString &code)
{
    Sql::requireIdentifier(kind.table);
    Sql::exec(db, QStringLiteral("delete from %1 where FNo=?").arg(kind.table), {code});
}

QString depotSaveRefusal(const QString &code, const QString &name)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("编号不能为空！");
    if (name.trimmed().isEmpty())
        return QStringLiteral("仓库名称不能为空！");
    return {};
}

bool saveDepot(DataSet &depots, bool adding, const QString &oldCode)
{
    QSqlDatabase db = depots.database();
    TransactionGuard tx(db);
    const QString code = depots.text(QStringLiteral("FNo"));
    if (adding) {
        // When stock rows are ensured for the new depot, the depot is marked in use before its
        // post.
        if (MasterDataRules::EnsureStockRowsForDepot(db, code))
            depots.setValue(QStringLiteral("isFlag"), 1);
    } else if (!oldCode.isEmpty()) {
        MasterDataRules::renameDepotInStock(db, oldCode, code);
    }
    // A failed post returns before the commit, so the stock rows and the rename are not committed.
    if (!depots.post())
        return false;
    tx.commit();
    return true;
}

bool depotInUse(QSqlDatabase db, const QString &code, bool isFlag)
{
    // A depot is in use if it is flagged, named by a workstation, or still holds a non-zero
    // quantity or amount in stock.
    return isFlag || exists(db, QStringLiteral("select 1 from PosMsg where FDepot=? limit 1"), {code})
        || exists(db, QStringLiteral("select 1 from NowDepot where DepotNo=? and (FSL<>0 or FJE<>0) limit 1"), {code});
}

void deleteDepot(DataSet &depots)
{
    QSqlDatabase db = depots.database();
    TransactionGuard tx(db);
    // The stock rows go before the depot row, and both are committed together.
    MasterDataRules::removeDepotStockRows(db, depots.text(QStringLiteral("FNo")));
    depots.remove();
    tx.commit();
}

QString workstationSaveRefusal(const QString &number)
{
    return number.trimmed().isEmpty() ? QStringLiteral("工作端号不能为空！") : QString();
}

bool saveWorkstation(DataSet &workstations)
{
    QSqlDatabase db = workstations.database();
    TransactionGuard tx(db);
    if (!workstations.post())
        return false;
    // The workstation's depot is marked in use only after the post succeeded, and only when one is
    // named.
    const QString depot = workstations.text(QStringLiteral("FDepot"));
    if (!depot.isEmpty())
        MasterDataRules::MarkInUse(db, QStringLiteral("DepotMsg"), QStringLiteral("FNo"), depot);
    tx.commit();
    return true;
}

} // namespace BSetRules
