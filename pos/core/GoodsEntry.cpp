#include "GoodsEntry.h"

#include "common/db/CodeKeys.h"
#include "common/db/ListQuery.h"
#include "common/db/SqlDialect.h"

#include <QSqlField>
#include <QSqlQuery>

namespace GoodsEntry {

namespace {

// SQLite finds the goods whose mnemonic may contain the text in the goods' trigram table (three
// characters at least), so a scan reads those few goods, not the catalogue; the like test that
// follows decides. PostgreSQL's trigram index serves the case-blind like itself.
QString mnemonicTest(const SqlDialect &dialect, const QString &text, QVariantList &params)
{
    if (dialect.isPostgres()) {
        params << containsPattern(text);
        return QStringLiteral("%1 like %2 escape '\\'")
            .arg(CodeKeys::keyOf(dialect, QStringLiteral("FjName")), CodeKeys::keyOf(dialect, QStringLiteral("?")));
    }
    QString candidates;
    if (text.toUcs4().size() >= 3) {
        params << u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
        candidates = QStringLiteral("id in (select rowid from Goods_Keywords where Goods_Keywords match ?) and ");
    }
    params << containsPattern(text);
    return candidates + QStringLiteral("FjName like ? escape '\\'");
}

// The goods of a goods query (two rows at most) with their stock in the warehouse, the last
// parameter, and their category's name.
QString withStock(const QString &goodsSql)
{
    return QStringLiteral("select ds_s.FSL as ds_stock, ds_c.ClsName as ds_category, ds_g.* from (%1) ds_g "
                          "left join NowDepot ds_s on ds_s.Fincode=ds_g.FIncode and ds_s.DepotNo=? "
                          "left join ClsMsg ds_c on ds_c.FNo=ds_g.FLeiBie")
        .arg(goodsSql);
}

// The goods whose code or bar code is the text, with the length of the longest mnemonic: a
// scanned bar code is longer than any mnemonic, and the mnemonic test (a trigram search over every
// goods' keywords) would cost a hundred times the code look-up, so the index on the mnemonics'
// lengths says in the same statement whether any could contain the text. max() reads the
// index's last entry on both engines. A query read along stands between the length and the
// goods.
QString exactSql(const ReadAlong *alongside)
{
    QString sql = QStringLiteral("select * from (select max(length(FjName)) as ds_longest from Goods) ds_m ");
    if (alongside)
        sql += QStringLiteral("left join (%1) ds_a on 1=1 ").arg(alongside->sql);
    return sql + QStringLiteral("left join (%1) ds_f on 1=1")
                     .arg(withStock(QStringLiteral("select * from Goods where FIncode=? or FTM=? limit 2")));
}

QSqlRecord takeFront(QSqlRecord &row, int columns)
{
    QSqlRecord front;
    for (int i = 0; i < columns && !row.isEmpty(); ++i) {
        front.append(row.field(0));
        row.remove(0);
    }
    return front;
}

Found read(QSqlQuery &query, qsizetype *longest, int alongsideColumns = 0)
{
    Found found;
    while (query.next()) {
        QSqlRecord row = query.record();
        if (longest) {
            *longest = row.value(0).toLongLong();
            row.remove(0);
            found.alongside = takeFront(row, alongsideColumns);
            if (row.isNull(QStringLiteral("id")))
                continue; // no goods has the code: the row carries the length alone
        }
        if (++found.rows == 1) {
            found.stock = Decimal::fromVariant(row.value(0));
            found.category = row.value(1);
            found.goods = row;
            found.goods.remove(0);
            found.goods.remove(0);
        }
    }
    if (found.rows != 1)
        found = {found.rows, {}, {}, {}, found.alongside};
    return found;
}

Found findExact(StatementCache &statements, QSqlDatabase db, const QString &text, const QString &warehouse,
                const ReadAlong *alongside, qsizetype *longest)
{
    PreparedStatement &exact = statements.statement(db, exactSql(alongside));
    const QVariantList params = (alongside ? alongside->params : QVariantList()) + QVariantList{text, text, warehouse};
    const Found found = read(exact.run(params), longest, alongside ? alongside->columns : 0);
    exact.release();
    return found;
}

} // namespace

Found find(StatementCache &statements, QSqlDatabase db, const QString &text, const QString &warehouse,
           const ReadAlong *alongside, Mnemonics mnemonics)
{
    qsizetype longest = 0;
    const Found exact = findExact(statements, db, text, warehouse, alongside, &longest);
    if (longest < text.toUcs4().size())
        return exact;
    // The "isTY=0" belongs to the mnemonic alone: an exact code or bar code finds disabled goods too.
    QVariantList params{text, text};
    const QString inUse = mnemonics == Mnemonics::InUse ? QStringLiteral(" and isTY=0") : QString();
    const QString sql = withStock(QStringLiteral("select * from Goods where FIncode=? or FTM=? or (%1%2) limit 2")
                                      .arg(mnemonicTest(SqlDialect::of(db), text, params), inUse));
    params << warehouse;
    PreparedStatement &statement = statements.statement(db, sql);
    Found found = read(statement.run(params), nullptr);
    statement.release();
    found.alongside = exact.alongside;
    return found;
}

} // namespace GoodsEntry
