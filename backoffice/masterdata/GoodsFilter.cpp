#include "GoodsFilter.h"

#include "common/db/CodeKeys.h"
#include "common/db/DataSet.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"


namespace {

const QString Administrator = QStringLiteral("管理员");

QString escapedForLike(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

ListQuery staffBase()
{
    ListQuery query{QStringLiteral("select * from PerMsg"), {}, QStringLiteral("FNo"), {}};
    query.conditions << QStringLiteral("FName<>:admin");
    query.bind(QStringLiteral("admin"), Administrator);
    return query;
}

} // namespace

QString ListQuery::sql() const
{
    QString text = select;
    if (!conditions.isEmpty())
        text += QStringLiteral(" where (") + conditions.join(QStringLiteral(") and (")) + u')';
    if (!orderBy.isEmpty())
        text += QStringLiteral(" order by ") + orderBy;
    return text;
}

QString ListQuery::bindEach(const QString &stem, const QStringList &values)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        const QString name = stem + QString::number(i);
        marks << u':' + name;
        bind(name, values[i]);
    }
    return marks.join(u',');
}

ListQuery ListQuery::orderedBy(const QString &field, bool ascending) const
{
    Sql::requireIdentifier(field);
    ListQuery ordered = *this;
    ordered.orderBy = ascending ? field : field + QStringLiteral(" desc");
    return ordered;
}

void ListQuery::applyTo(DataSet &dataSet) const
{
    dataSet.setSql(sql());
    for (const auto &[name, value] : params)
        dataSet.setParam(name, value);
}

QString containsPattern(const QString &text)
{
    return u'%' + escapedForLike(text) + u'%';
}

QString prefixPattern(const QString &text)
{
    return escapedForLike(text) + u'%';
}

QString likeTest(const SqlDialect &dialect, const QString &column, const QString &param)
{
    if (dialect.isSqlite())
        return QStringLiteral("%1 like :%2 escape '\\'").arg(column, param);
    return QStringLiteral("%1 like %2 escape '\\'").arg(CodeKeys::keyOf(dialect, column), CodeKeys::keyOf(dialect, u':' + param));
}

QString containsAny(const SqlDialect &dialect, ListQuery &query, const QStringList &columns, const QString &keyword,
                    const QString &paramPrefix)
{
    QStringList tests;
    for (int i = 0; i < columns.size(); ++i) {
        const QString param = paramPrefix + QString::number(i);
        tests << likeTest(dialect, columns[i], param);
        query.bind(param, containsPattern(keyword));
    }
    return tests.join(QStringLiteral(" or "));
}

// Codes from `prefix` up to the next prefix: exactly the codes that start with it, in the byte
// order SQLite compares text in.
static QString nextPrefix(const QString &prefix)
{
    QString next = prefix;
    next.back() = QChar(next.back().unicode() + 1);
    return next;
}

ListQuery goodsQuery(const SqlDialect &dialect, const GoodsFilter &filter)
{
    ListQuery query{QStringLiteral("select * from Goods"), {}, QStringLiteral("FIncode"), {}};
    if (!filter.keyword.isEmpty()) {
        query.conditions << containsAny(dialect, query, {QStringLiteral("FIncode"), QStringLiteral("FjName"), QStringLiteral("FName")},
                                        filter.keyword, QStringLiteral("kw"))
                                + QStringLiteral(" or FTM=:barcode");
        query.bind(QStringLiteral("barcode"), filter.keyword);
    }
    if (!filter.showStopped)
        query.conditions << QStringLiteral("isTY=0");
    if (filter.stockOnly) {
        query.conditions << QStringLiteral("FLeiBie like :stock escape '\\'");
        query.bind(QStringLiteral("stock"), prefixPattern(QStringLiteral("01")));
    }
    if (!filter.category.isEmpty()) {
        query.conditions << QStringLiteral("FLeiBie like :category escape '\\'");
        query.bind(QStringLiteral("category"), prefixPattern(filter.category));
        // The same codes as a range, which SQLite's category index can serve (its like cannot).
        const QChar last = filter.category.back();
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
    if (text.isEmpty())
        return query;
    query.bind(QStringLiteral("unitNo"), text);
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
    Sql::requireIdentifier(view);
    return {QStringLiteral("select * from ") + view, {}, QStringLiteral("FNo"), {}};
}
