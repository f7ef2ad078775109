/*
 * Builds the ListQuery of each master-data list: a base select, a list of conditions, an ordering
 * column and named bindings. Keyword searches go through containsAny over the list's code,
 * mnemonic and name columns. Prefix searches go through like patterns from prefixPattern with a
 * backslash escape. Search values reach the SQL only as bound parameters. Staff lists always start
 * from staffBase, and the unit lists start from a client, provider or unfiltered base before the
 * keyword is added.
 */
#include "GoodsFilter.h"

#include "common/db/CodeKeys.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"


namespace {

const QString Administrator = QStringLiteral("管理员");

// The administrator's name is bound rather than written into the SQL, and this condition is added
// before any keyword.
ListQuery staffBase()
{
    ListQuery query{QStringLiteral("select * from PerMsg"), {}, QStringLiteral("FNo"), {}};
    query.conditions << QStringLiteral("FName<>:admin");
    query.bind(QStringLiteral("admin"), Administrator);
    return query;
}

} // namespace

// Codes from `prefix` up to the next prefix: exactly the codes that start with it, in the byte
// order SQLite compares text in.
static QString nextPrefix(const QString &prefix)
{
    // "0102" becomes "0103".
    QString next = prefix;
    next.back() = QChar(next.back().unicode() + 1);
    return next;
}

ListQuery goodsQuery(const SqlDialect &dialect, const GoodsFilter &filter)
{
    ListQuery query{QStringLiteral("select * from Goods"), {}, QStringLiteral("FIncode"), {}};
    if (!filter.keyword.isEmpty()) {
        // One condition: the code, mnemonic or name contains the keyword, or the bar code equals
        // it exactly.
        query.conditions << containsAny(dialect, query, {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("FName")},
                                        filter.keyword, QStringLiteral("kw"))
                                + QStringLiteral(" or FTM=:barcode");
        query.bind(QStringLiteral("barcode"), filter.keyword);
    }
    // Only rows with isTY=0 are listed unless stopped items are asked for.
    if (!filter.showStopped)
        query.conditions << QStringLiteral("isTY=0");
    if (filter.stockOnly) {
        // Stock goods are those whose category starts with "01".
        query.conditions << QStringLiteral("FLeiBie like :stock escape '\\'");
        query.bind(QStringLiteral("stock"), prefixPattern(QStringLiteral("01")));
    }
    if (!filter.category.isEmpty()) {
        query.conditions << QStringLiteral("FLeiBie like :category escape '\\'");
        query.bind(QStringLiteral("category"), prefixPattern(filter.category));
        // The same codes as a range, which SQLite's category index can serve (its like cannot).
        const QChar last = filter.category.back();
        // The range is added beside the like, only on SQLite and only when the category ends in a
        // digit below 9. For example, "0102" adds FLeiBie>="0102" and FLeiBie<"0103".
        if (dialect.isSqlite() && last.isDigit() && last != u'9') {
            query.conditions << QStringLiteral("FLeiBie>=:categoryFrom and FLeiBie<:categoryTo");
            query.bind(QStringLiteral("categoryFrom"), filter.category);
            query.bind(QStringLiteral("categoryTo"), nextPrefix(filter.category));
        }
    }
    return query;
}

ListQuery goodsByCode(const QString &code)
{
    ListQuery query{QStringLiteral("select * from Goods"), {QStringLiteral("FIncode=:code")}, QStringLiteral("FIncode"), {}};
    query.bind(QStringLiteral("code"), code);
    return query;
}

ListQuery staffQuery(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query = staffBase();
    if (!keyword.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("JName")},
                                        keyword, QStringLiteral("kw"));
    return query;
}

// The root "01" stands for every department.
ListQuery staffOfDepartment(const QString &departmentCode)
{
    ListQuery query = staffBase();
    // Any other code lists staff whose department code starts with it.
    if (departmentCode != QLatin1String("01")) {
        query.conditions << QStringLiteral("FBMNo like :department escape '\\'");
        query.bind(QStringLiteral("department"), prefixPattern(departmentCode));
    }
    return query;
}

ListQuery clientsOnShow()
{
    return {QStringLiteral("select * from ClientMsg"), {QStringLiteral("dwType='客户' or isQT=1")}, QStringLiteral("FNo"), {}};
}

ListQuery clientsQuery(const SqlDialect &dialect, const QString &keyword)
{
    // Unlike providersQuery, this base has no kind condition, so a keyword finds providers too.
    ListQuery query = allUnits(QStringLiteral("ClientMsg"));
    if (!keyword.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("JName")},
                                        keyword, QStringLiteral("kw"));
    return query;
}

ListQuery providersOnShow()
{
    return {QStringLiteral("select * from ProviderMsg"), {QStringLiteral("dwType='供应商' or isQT=1")}, QStringLiteral("FNo"), {}};
}

ListQuery providersQuery(const SqlDialect &dialect, const QString &keyword)
{
    ListQuery query = providersOnShow();
    if (!keyword.isEmpty())
        query.conditions << containsAny(dialect, query, {QStringLiteral("FNo"), QStringLiteral("FName"), QStringLiteral("JName")},
                                        keyword, QStringLiteral("kw"));
    return query;
}

// A document's partner picker opened on what its partner box shows: the partners of the kind
// whose number is that text or whose mnemonic or name contains it.
static ListQuery unitsMatching(const SqlDialect &dialect, ListQuery query, const QString &text)
{
    // Callers trim first, so blank text lists every partner of the kind.
    if (text.isEmpty())
        return query;
    query.bind(QStringLiteral("unitNo"), text);
    // The number must equal the text, while the mnemonic and name only need to contain it.
    query.conditions << QStringLiteral("FNo=:unitNo or ")
                            + containsAny(dialect, query, {QStringLiteral("JName"), QStringLiteral("FName")}, text,
                                          QStringLiteral("kw"));
    return query;
}

ListQuery clientsMatching(const SqlDialect &dialect, const QString &text)
{
    return unitsMatching(dialect, clientsOnShow(), text.trimmed());
}

ListQuery providersMatching(const SqlDialect &dialect, const QString &text)
{
    return unitsMatching(dialect, providersOnShow(), text.trimmed());
}

ListQuery allUnits(const QString &view)
{
    // The view name is written into the SQL text, so it must pass as an identifier.
    Sql::requireIdentifier(view);
    return {QStringLiteral("select * from ") + view, {}, QStringLiteral("FNo"), {}};
}
