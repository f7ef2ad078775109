#include "GoodsEntry.h"

#include "common/db/CodeKeys.h"
#include "common/db/Sql.h"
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

} // namespace

Found find(QSqlDatabase db, const QString &text)
{
    QVariantList params{text, text};
    const QString mnemonic = mnemonicTest(SqlDialect::of(db), text, params);
    // The "isTY=0" belongs to the mnemonic alone: an exact code or bar code finds disabled goods too.
    QSqlQuery query = Sql::exec(db, QStringLiteral("select * from Goods where FIncode=? or FTM=? or (%1 and isTY=0) limit 2")
                                        .arg(mnemonic),
                                params);
    Found found;
    while (query.next()) {
        if (++found.rows == 1)
            found.goods = query.record();
    }
    if (found.rows != 1)
        found.goods = QSqlRecord();
    return found;
}

} // namespace GoodsEntry
