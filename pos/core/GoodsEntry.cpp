#include "GoodsEntry.h"

#include "common/db/CodeKeys.h"
#include "common/db/SqlDialect.h"

#include <QSqlQuery>

namespace GoodsEntry {

namespace {

QString containsPattern(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    return u'%' + text + u'%';
}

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

// A scanned bar code is longer than any mnemonic, and the mnemonic test (a trigram search over
// every goods' keywords) would cost a hundred times the code look-up; the index on the mnemonics'
// lengths says at once whether any could contain the text.
bool someMnemonicHolds(StatementCache &statements, QSqlDatabase db, const QString &text)
{
    // max() reads the index's last entry on both engines; a comparison with a bound length would
    // leave PostgreSQL's generic plan scanning the table for a mnemonic that is not there.
    PreparedStatement &longest = statements.statement(db, QStringLiteral("select max(length(FjName)) from Goods"));
    QSqlQuery &query = longest.run({});
    const qsizetype length = query.next() ? query.value(0).toLongLong() : 0;
    longest.release();
    return length >= text.toUcs4().size();
}

} // namespace

Found find(StatementCache &statements, QSqlDatabase db, const QString &text)
{
    QVariantList params{text, text};
    QString sql = QStringLiteral("select * from Goods where FIncode=? or FTM=? limit 2");
    // The "isTY=0" belongs to the mnemonic alone: an exact code or bar code finds disabled goods too.
    if (someMnemonicHolds(statements, db, text))
        sql = QStringLiteral("select * from Goods where FIncode=? or FTM=? or (%1 and isTY=0) limit 2")
                  .arg(mnemonicTest(SqlDialect::of(db), text, params));
    PreparedStatement &statement = statements.statement(db, sql);
    QSqlQuery &query = statement.run(params);
    Found found;
    while (query.next()) {
        if (++found.rows == 1)
            found.goods = query.record();
    }
    statement.release();
    if (found.rows != 1)
        found.goods = QSqlRecord();
    return found;
}

} // namespace GoodsEntry
