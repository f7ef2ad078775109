/*
 * Checks a store's database against stock, card, number and money rules. It is built once, when it
 * snapshots the gaps between stock and its journal or audited movements, the card balances against
 * their audited movements, a fingerprint of every audited row and the ledger balances per partner.
 * It also prepares one query over all number columns. A gap that was there at construction passes
 * as long as it stays the same. check runs the rules that need no outside input and joins what
 * each reports. The vouchers reported through reportLedgerRow, the audited movements and the card
 * rules are checked by their own calls. Each rule returns empty when it holds, else one line per
 * fault naming the document.
 */
#include "StoreInvariants.h"

#include "common/db/DbError.h"
#include "common/db/Sql.h"
#include "common/db/SqlDialect.h"
#include "common/text/Decimal.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Documents whose audited header and lines are frozen, by their base name (<name>_M, <name>_D).
const QStringList DocumentTables = {
    QStringLiteral("CG_GoDepot"),  QStringLiteral("XS_OutDepot"), QStringLiteral("TiaoDepot"),
    QStringLiteral("PanDepot"),    QStringLiteral("TiaoJia"),     QStringLiteral("TiaoXiao"),
    QStringLiteral("QT_GoDepot"),  QStringLiteral("QT_OutDepot"), QStringLiteral("ICJiCi"),
    QStringLiteral("ICXiaoFei"),
};
// Rows that are final once their isFlag is set: ledgers, vouchers and card movements.
const QStringList FlaggedRowTables = {
    QStringLiteral("ShouKuan"), QStringLiteral("FuKuan"),  QStringLiteral("ICChuZhi"),
    QStringLiteral("ICJiFen"),  QStringLiteral("QTShouRu"), QStringLiteral("QTZhiChu"),
};

// The ledgers and the column naming each row's partner.
const std::pair<const char *, const char *> Ledgers[] = {{"ShouKuan", "FClientNO"}, {"FuKuan", "FProviderNO"}};

Decimal number(const QVariant &v)
{
    return Decimal::fromVariant(v);
}

QString rowText(const QSqlQuery &q)
{
    QStringList values;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        values << r.fieldName(i).toLower() + u'=' + (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
    return values.join(u'|');
}

// A rule of two amounts that must be equal; a broken one is added to `broken`.
void expectEqual(QStringList &broken, const QString &number, const QString &rule, const Decimal &left, const Decimal &right)
{
    // An exact Decimal comparison with no tolerance: 12.5 against 12.50 passes only if Decimal
    // treats them as equal, 12.5 against 12.5001 fails.
    if (left != right)
        broken << QStringLiteral("%1: %2 (%3 against %4)").arg(number, rule, left.toString(), right.toString());
}

QString gapsDiffer(const QHash<QString, QString> &before, const QHash<QString, QString> &now, const QString &what)
{
    QStringList broken;
    // Keys from both sides, sorted for a stable report. A missing key counts as "0", so before
    // {A:"2"} and now {A:"2", B:"-1"} report "B: off by -1, was off by 0".
    QStringList keys = now.keys() + before.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : keys) {
        const QString was = before.value(key, QStringLiteral("0"));
        const QString is = now.value(key, QStringLiteral("0"));
        if (was != is)
            broken << QStringLiteral("%1 %2: off by %3, was off by %4").arg(what, key, is, was);
    }
    return broken.join(u'\n');
}

// "numeric(18,4)" and the like: the scale, or -1 for a column that is no number.
int scaleOf(const QString &declared)
{
    // "numeric(18,4)" gives 4 and "decimal(10, 2)" gives 2; "integer" or "bigint" gives 0; "text"
    // and a bare "numeric" without precision give -1 and are not checked.
    static const QRegularExpression numeric(QStringLiteral("^\\s*(numeric|decimal)\\s*\\(\\s*\\d+\\s*,\\s*(\\d+)\\s*\\)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto m = numeric.match(declared);
    if (m.hasMatch())
        return m.captured(2).toInt();
    static const QRegularExpression whole(QStringLiteral("^\\s*(smallint|integer|int|bigint)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return whole.match(declared).hasMatch() ? 0 : -1;
}

QString sqliteNumberCheck(QSqlDatabase db)
{
    QStringList parts;
    QSqlQuery tables = Sql::exec(db, QStringLiteral("select name from sqlite_master where type='table' and name not like 'sqlite%'"));
    while (tables.next()) {
        const QString table = tables.value(0).toString();
        QSqlQuery columns = Sql::exec(db, QStringLiteral("select name, type, pk from pragma_table_info(?)"), {table});
        while (columns.next()) {
            const int scale = scaleOf(columns.value(1).toString());
            // Columns that are not numbers and primary key columns are left out.
            if (scale < 0 || columns.value(2).toInt() != 0)
                continue;
            const QString c = columns.value(0).toString();
            // For scale 2 the unit is 1e2. A row is bad when its value is stored as text or blob,
            // has a magnitude of 1e14 or more, or is a real below 1e9 that is more than 0.001 off
            // a multiple of the scale. E.g. 1.005 × 100 = 100.5 is flagged, while 1.25 × 100 = 125
            // passes. quote() shows the value as stored.
            const QString unit = QStringLiteral("1e%1").arg(scale);
            parts << QStringLiteral("select '%1.%2 = ' || quote(%2) from %1 where typeof(%2) not in ('integer','real','null') "
                                    "or abs(%2) >= 1e14 or (typeof(%2)='real' and abs(%2) < 1e9 "
                                    "and abs(%2*%3 - round(%2*%3)) > 1e-3)")
                         .arg(table, c, unit);
        }
    }
    // Empty when no table has a number column, in which case numbersAreNumbers checks nothing.
    return parts.join(QStringLiteral(" union all "));
}

QString postgresNumberCheck(QSqlDatabase db)
{
    QStringList parts;
    QSqlQuery columns = Sql::exec(db, QStringLiteral("select c.table_name, c.column_name from information_schema.columns c "
                                                     "join information_schema.tables t on t.table_schema=c.table_schema "
                                                     "and t.table_name=c.table_name and t.table_type='BASE TABLE' "
                                                     "where c.table_schema=current_schema() and c.data_type='numeric'"));
    while (columns.next()) {
        const QString table = columns.value(0).toString();
        const QString c = columns.value(1).toString();
        // Only NaN is looked for here, since a PostgreSQL numeric column can hold it.
        parts << QStringLiteral("select '%1.%2 = NaN' from %1 where %2 = 'NaN'::numeric").arg(table, c);
    }
    return parts.join(QStringLiteral(" union all "));
}

} // namespace

StoreInvariants::StoreInvariants(QSqlDatabase db)
    : m_db(db)
{
    // Built from the schema once, so tables or columns added later are not covered.
    m_numberCheck = SqlDialect::of(db).isPostgres() ? postgresNumberCheck(db) : sqliteNumberCheck(db);
    // The baselines are taken in this order at construction and stay fixed, except the audited
    // fingerprints, which grow as checks find newly audited rows.
    m_stockGaps = stockGaps();
    m_movementGaps = movementGaps();
    m_cardGaps = cardGaps();
    m_audited = auditedFingerprints();
    m_balances = balances();
}

QString StoreInvariants::check()
{
    QStringList broken;
    // The order of this list sets the order of the report. auditedDocumentsUnchanged also records
    // newly audited rows as it runs.
    for (const QString &b : {stockFollowsJournal(), cardsFollowMovements(), numbersAreNumbers(),
                             auditedDocumentsUnchanged(), auditedDocumentsBalance(), auditedCardDocumentsBalance(),
                             tillBillsBalance()}) {
        if (!b.isEmpty())
            broken << b;
    }
    return broken.join(u'\n');
}

QHash<QString, QString> StoreInvariants::stockGaps() const
{
    QHash<QString, Decimal> gaps;
    QSqlQuery stock = Sql::exec(m_db, QStringLiteral("select Fincode, DepotNo, FSL from NowDepot"));
    while (stock.next())
        gaps[stock.value(0).toString() + u'@' + stock.value(1).toString()] += number(stock.value(2));
    QSqlQuery journal = Sql::exec(m_db, QStringLiteral("select Fincode, FDepotNo, sum(FSL) from JXCMX group by Fincode, FDepotNo"));
    while (journal.next())
        gaps[journal.value(0).toString() + u'@' + journal.value(1).toString()] -= number(journal.value(2));
    QHash<QString, QString> result;
    for (auto it = gaps.cbegin(); it != gaps.cend(); ++it) {
        // Zero gaps are dropped and the rest rounded to 4 places as text, so a missing key means
        // the two sides agree.
        if (!it.value().isZero())
            result.insert(it.key(), it.value().rounded(4).toString());
    }
    return result;
}

QString StoreInvariants::stockFollowsJournal() const
{
    return gapsDiffer(m_stockGaps, stockGaps(), QStringLiteral("stock against journal of"));
}

// Per goods and warehouse, its stock less what the audited stock documents moved.
QHash<QString, QString> StoreInvariants::movementGaps() const
{
    // %1 lines, %2 header, %3 warehouse column, %4 sign. Source-warehouse transfer lines and
    // QT_OutDepot lines are added back to stock. Target-warehouse transfer lines, stock-count
    // lines and QT_GoDepot lines are subtracted. Only headers with isFlag=1 count.
    const QString lines = QStringLiteral("select d.Fincode, h.%3, %4d.FSL from %1 d join %2 h on h.DH=d.DH where h.isFlag=1");
    const QStringList moved = {
        QStringLiteral("select Fincode, DepotNo, FSL from NowDepot"),
        lines.arg(QStringLiteral("TiaoDepot_D"), QStringLiteral("TiaoDepot_M"), QStringLiteral("YDepotNo"), QString()),
        lines.arg(QStringLiteral("TiaoDepot_D"), QStringLiteral("TiaoDepot_M"), QStringLiteral("MDepotNo"), QStringLiteral("-")),
        lines.arg(QStringLiteral("PanDepot_D"), QStringLiteral("PanDepot_M"), QStringLiteral("FDepotNO"), QStringLiteral("-")),
        lines.arg(QStringLiteral("QT_GoDepot_D"), QStringLiteral("QT_GoDepot_M"), QStringLiteral("FDepotNO"), QStringLiteral("-")),
        lines.arg(QStringLiteral("QT_OutDepot_D"), QStringLiteral("QT_OutDepot_M"), QStringLiteral("FDepotNO"), QString()),
    };
    // The union takes its column names from the first select, so m.Fincode and m.DepotNo name the
    // stock's columns for every part.
    QSqlQuery gaps = Sql::exec(m_db, QStringLiteral("select m.Fincode, m.DepotNo, sum(m.FSL) from (%1) m group by m.Fincode, m.DepotNo")
                                         .arg(moved.join(QStringLiteral(" union all "))));
    QHash<QString, QString> result;
    while (gaps.next()) {
        // Rounded to 4 places before the zero test, so tiny sums left by reals do not count as
        // gaps.
        const Decimal gap = number(gaps.value(2)).rounded(4);
        if (!gap.isZero())
            result.insert(gaps.value(0).toString() + u'@' + gaps.value(1).toString(), gap.toString());
    }
    return result;
}

QString StoreInvariants::stockFollowsAuditedMovements() const
{
    return gapsDiffer(m_movementGaps, movementGaps(), QStringLiteral("stock against the audited documents of"));
}

QHash<QString, QString> StoreInvariants::cardGaps() const
{
    QHash<QString, QString> result;
    // A movement belongs to a card by its CardNo, or by its CardNNo when its FCardNo matches no
    // card's CardNo.
    const QString ofCard = QStringLiteral("(%1.FCardNo=c.CardNo or (%1.FCardNo=c.CardNNo "
                                          "and not exists(select 1 from ICCardMsg o where o.CardNo=%1.FCardNo)))");
    // Per card: the stored value less its audited ICChuZhi total, and the points less its audited
    // ICJiFen total, with 0 when there are none.
    QSqlQuery cards = Sql::exec(
        m_db, QStringLiteral("select c.CardNo, c.CZ_JinE - coalesce((select sum(m.FCZ_JinE) from ICChuZhi m where m.isFlag=1 "
                             "and %1), 0), "
                             "c.JF_FenShu - coalesce((select sum(p.FJiFen) from ICJiFen p where p.isFlag=1 "
                             "and %2), 0) from ICCardMsg c")
                  .arg(ofCard.arg(QStringLiteral("m")), ofCard.arg(QStringLiteral("p"))));
    while (cards.next()) {
        const QString value = number(cards.value(1)).rounded(4).toString();
        const QString points = number(cards.value(2)).rounded(4).toString();
        if (value != QStringLiteral("0"))
            result.insert(cards.value(0).toString() + QStringLiteral(" stored value"), value);
        if (points != QStringLiteral("0"))
            result.insert(cards.value(0).toString() + QStringLiteral(" points"), points);
    }
    return result;
}

QString StoreInvariants::cardsFollowMovements() const
{
    QStringList broken;
    // Card gaps only have to stay as they were. Negative balances and negative remaining counts
    // are always reported, whatever the baseline held.
    if (const QString gaps = gapsDiffer(m_cardGaps, cardGaps(), QStringLiteral("card")); !gaps.isEmpty())
        broken << gaps;
    QSqlQuery negative = Sql::exec(m_db, QStringLiteral("select CardNo, CZ_JinE, JF_FenShu from ICCardMsg "
                                                        "where CZ_JinE < 0 or JF_FenShu < 0"));
    while (negative.next())
        broken << QStringLiteral("card %1 below zero: stored value %2, points %3")
                      .arg(negative.value(0).toString(), negative.value(1).toString(), negative.value(2).toString());
    QSqlQuery counts = Sql::exec(m_db, QStringLiteral("select FCardNo, Fincode, FSL from ICJiCi_N where FSL < 0"));
    while (counts.next())
        broken << QStringLiteral("card %1 holds %2 counts of %3")
                      .arg(counts.value(0).toString(), counts.value(2).toString(), counts.value(1).toString());
    return broken.join(u'\n');
}

QString StoreInvariants::numbersAreNumbers() const
{
    if (m_numberCheck.isEmpty())
        return {};
    // Prepared once: the statement names every numeric column of the schema, and parsing and
    // planning it again at every step costs more than running it.
    const QString sql = QStringLiteral("select * from (%1) bad limit 10").arg(m_numberCheck);
    // Prepared on the first call and reused by every later one.
    if (!m_numberQuery) {
        m_numberQuery = std::make_unique<QSqlQuery>(m_db);
        if (!m_numberQuery->prepare(sql))
            throw DbError(sql, m_numberQuery->lastError());
    }
    QSqlQuery &bad = *m_numberQuery;
    if (!bad.exec())
        throw DbError(sql, bad.lastError());
    QStringList broken;
    while (bad.next())
        broken << QStringLiteral("not a number of its column: ") + bad.value(0).toString();
    bad.finish(); // no read left open on the store
    return broken.join(u'\n');
}

QHash<QString, QString> StoreInvariants::auditedFingerprints() const
{
    QHash<QString, QString> prints;
    for (const QString &base : DocumentTables) {
        // The header is inserted first and its lines appended after it, ordered by id, under the
        // key "base DH". Reading lines before headers would let the insert overwrite them. A
        // changed, added, removed or reordered line changes the print.
        QSqlQuery headers = Sql::exec(m_db, QStringLiteral("select * from %1_M where isFlag=1").arg(base));
        while (headers.next())
            prints.insert(base + u' ' + headers.value(QStringLiteral("DH")).toString(), rowText(headers));
        QSqlQuery lines = Sql::exec(m_db, QStringLiteral("select d.* from %1_D d join %1_M h on h.DH=d.DH where h.isFlag=1 "
                                                         "order by d.id")
                                              .arg(base));
        while (lines.next())
            prints[base + u' ' + lines.value(QStringLiteral("DH")).toString()] += u'\n' + rowText(lines);
    }
    for (const QString &table : FlaggedRowTables) {
        QSqlQuery rows = Sql::exec(m_db, QStringLiteral("select * from %1 where isFlag=1").arg(table));
        // Flagged ledger, voucher and card rows are keyed "table#id".
        while (rows.next())
            prints.insert(table + u'#' + rows.value(QStringLiteral("id")).toString(), rowText(rows));
    }
    // Every journal row except the opening ones (期初) is frozen, whatever its document's state.
    QSqlQuery journal = Sql::exec(m_db, QStringLiteral("select * from JXCMX where FLB <> '期初'"));
    while (journal.next())
        prints.insert(QStringLiteral("JXCMX#") + journal.value(QStringLiteral("id")).toString(), rowText(journal));
    return prints;
}

QString StoreInvariants::auditedDocumentsUnchanged()
{
    const QHash<QString, QString> now = auditedFingerprints();
    QStringList broken;
    // Every print seen before must still exist and be identical; a missing one is shown as it was,
    // a changed one before and after.
    for (auto it = m_audited.cbegin(); it != m_audited.cend(); ++it) {
        const auto found = now.constFind(it.key());
        if (found == now.cend())
            broken << QStringLiteral("audited %1 is gone; it was\n%2").arg(it.key(), it.value());
        else if (found.value() != it.value())
            broken << QStringLiteral("audited %1 changed from\n%2\nto\n%3").arg(it.key(), it.value(), found.value());
    }
    // New prints join the baseline, and a changed one replaces it. Each change is therefore
    // reported once, and later checks hold the new text.
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        m_audited.insert(it.key(), it.value());
    // Sorted because QHash order is arbitrary.
    broken.sort();
    return broken.join(u'\n');
}

QString StoreInvariants::auditedDocumentsBalance() const
{
    QStringList broken;
    const auto expect = [&broken](const QString &number, const QString &rule, const Decimal &left, const Decimal &right) {
        expectEqual(broken, number, rule, left, right);
    };
    QSqlQuery purchases = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FJE, h.FYFJE, h.FYHJE, h.FK_JE, h.XY_JE, h.PJ_JE, h.QT_JE, h.GZ_JE, "
                             "(select sum(d.FJE) from CG_GoDepot_D d where d.DH=h.DH), "
                             "(select sum(l.FJE) from FuKuan l where l.FDH=h.DH) from CG_GoDepot_M h where h.isFlag=1"));
    // 1 amount, 2 due, 3 discount, 4 to 8 tenders ending with on account (GZ_JE), 9 lines' total,
    // 10 FuKuan total. E.g. due 100 and discount 10 make an amount of 90, which the tenders plus
    // on account must also make.
    while (purchases.next()) {
        const auto v = [&purchases](int i) { return number(purchases.value(i)); };
        const QString dh = purchases.value(0).toString();
        expect(dh, QStringLiteral("amount = tenders + on account"), v(1), v(4) + v(5) + v(6) + v(7) + v(8));
        expect(dh, QStringLiteral("due = lines' total"), v(2), v(9));
        expect(dh, QStringLiteral("amount = due - discount"), v(1), v(2) - v(3));
        expect(dh, QStringLiteral("payables = on account"), v(10), v(8));
    }
    // Only bills without a BCID; those with one are the till's, checked in tillBillsBalance.
    QSqlQuery sales = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FJE, h.YS_JE, h.YH_JE, h.XJ_JE, h.XY_JE, h.PJ_JE, h.QT_JE, h.GZ_JE, "
                             "(select sum(d.FJE) from XS_OutDepot_D d where d.DH=h.DH), "
                             "(select sum(l.FJE) from ShouKuan l where l.FDH=h.DH) from XS_OutDepot_M h "
                             "where h.isFlag=1 and coalesce(h.BCID,'')=''"));
    // Here the discount sits beside the tenders: due 100 = tenders 95 + discount 5, and the amount
    // must equal the due itself.
    while (sales.next()) {
        const auto v = [&sales](int i) { return number(sales.value(i)); };
        const QString dh = sales.value(0).toString();
        expect(dh, QStringLiteral("due = tenders + discount + on account"), v(2), v(4) + v(5) + v(6) + v(7) + v(8) + v(3));
        expect(dh, QStringLiteral("due = lines' total"), v(2), v(9));
        expect(dh, QStringLiteral("amount = due"), v(1), v(2));
        expect(dh, QStringLiteral("receivables = on account"), v(10), v(8));
    }
    // %1 the ledger, %2 an optional filter on FGroup.
    const QString side = QStringLiteral("(select sum(l.FJE) from %1 l where l.FDH=h.DH%2)");
    QSqlQuery directShips = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FKJinE, h.FKJZJE, h.SKJinE, h.SKJZJE, "
                             "(select sum(d.FCBJE) from TiaoXiao_D d where d.DH=h.DH), "
                             "(select sum(d.FJE) from TiaoXiao_D d where d.DH=h.DH), %1, %2, %3, %4 "
                             "from TiaoXiao_M h where h.isFlag=1")
                  .arg(side.arg(QStringLiteral("FuKuan"), QString()),
                       side.arg(QStringLiteral("FuKuan"), QStringLiteral(" and l.FGroup in ('应付','应退')")),
                       side.arg(QStringLiteral("ShouKuan"), QString()),
                       side.arg(QStringLiteral("ShouKuan"), QStringLiteral(" and l.FGroup in ('应收','应退')"))));
    // 1 paid, 2 on account to the provider, 3 received, 4 on account from the client, 5 cost
    // total, 6 sales total, 7 and 9 all FuKuan and ShouKuan rows, 8 and 10 only their 应付/应退 or
    // 应收/应退 rows.
    while (directShips.next()) {
        const auto v = [&directShips](int i) { return number(directShips.value(i)); };
        const QString dh = directShips.value(0).toString();
        expect(dh, QStringLiteral("paid + on account = cost total"), v(1) + v(2), v(5));
        expect(dh, QStringLiteral("received + on account = sales total"), v(3) + v(4), v(6));
        expect(dh, QStringLiteral("payables = on account"), v(7), v(2));
        expect(dh, QStringLiteral("payables' document row = paid + on account"), v(8), v(1) + v(2));
        expect(dh, QStringLiteral("receivables = on account"), v(9), v(4));
        expect(dh, QStringLiteral("receivables' document row = received + on account"), v(10), v(3) + v(4));
    }
    // A line is bad when its new cost is missing, or its amount is off stock × (new − old) by more
    // than 0.0001; a missing amount, stock or old cost counts as 0. E.g. FSL 10, FYDJ 2, FXDJ 2.5
    // need FJE 5.
    QSqlQuery adjustments = Sql::exec(
        m_db, QStringLiteral("select h.DH, count(*) from TiaoJia_M h join TiaoJia_D d on d.DH=h.DH where h.isFlag=1 "
                             "and (d.FXDJ is null or abs(coalesce(d.FJE,0) - coalesce(d.FSL,0)*(d.FXDJ - coalesce(d.FYDJ,0))) > 0.0001) "
                             "group by h.DH"));
    while (adjustments.next())
        broken << QStringLiteral("%1: %2 lines without their new cost or with an amount other than stock times the change")
                      .arg(adjustments.value(0).toString(), adjustments.value(1).toString());
    return broken.join(u'\n');
}

QString StoreInvariants::auditedCardDocumentsBalance() const
{
    QStringList broken;
    const auto expect = [&broken](const QString &number, const QString &rule, const Decimal &left, const Decimal &right) {
        expectEqual(broken, number, rule, left, right);
    };
    // The sum of the document's ShouKuan rows in one FGroup, or 0 when there are none.
    const QString ledgerRow = QStringLiteral("coalesce((select sum(l.FJE) from ShouKuan l where l.FDH=h.DH and l.FGroup='%1'), 0)");
    QSqlQuery consumptions = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FYS_JinE, h.FYH_JinE, h.FSS_JinE, h.FXJ_JE, h.FCZ_JE, h.FJC_JE, "
                             "coalesce((select sum(d.FJE) from ICXiaoFei_D d where d.DH=h.DH), 0), "
                             "coalesce((select sum(l.FJE) from ShouKuan l where l.FDH=h.DH), 0), %1, %2, %3, %4, "
                             "coalesce((select sum(m.FCZ_JinE) from ICChuZhi m where m.DH=h.DH and m.FType='后台会员卡消费'), 0) "
                             "from ICXiaoFei_M h where h.isFlag=1")
                  .arg(ledgerRow.arg(QStringLiteral("应收")), ledgerRow.arg(QStringLiteral("现金")),
                       ledgerRow.arg(QStringLiteral("储值卡")), ledgerRow.arg(QStringLiteral("计次卡"))));
    // 1 due, 2 discount, 3 to pay, 4 cash, 5 stored value, 6 counts, 7 lines' total, 8 all ledger
    // rows, 9 to 12 the 应收, 现金, 储值卡 and 计次卡 rows, 13 the stored value taken from the card.
    while (consumptions.next()) {
        const auto v = [&consumptions](int i) { return number(consumptions.value(i)); };
        const QString dh = consumptions.value(0).toString();
        expect(dh, QStringLiteral("due = lines' total"), v(1), v(7));
        expect(dh, QStringLiteral("to pay = due - discount"), v(3), v(1) - v(2));
        expect(dh, QStringLiteral("to pay = cash + stored value + counts"), v(3), v(4) + v(5) + v(6));
        for (int tender : {4, 5, 6}) {
            if (v(tender).isNegative())
                broken << QStringLiteral("%1: a negative tender %2").arg(dh, v(tender).toString());
        }
        // To pay 30, cash 10 and stored value 20 give rows 30, −10, −20 and 0, which sum to zero.
        expect(dh, QStringLiteral("ledger nets to nothing on account"), v(8), Decimal());
        expect(dh, QStringLiteral("ledger due = to pay"), v(9), v(3));
        expect(dh, QStringLiteral("ledger cash = -cash"), v(10), -v(4));
        expect(dh, QStringLiteral("ledger stored value = -stored value"), v(11), -v(5));
        expect(dh, QStringLiteral("ledger counts = -counts"), v(12), -v(6));
        expect(dh, QStringLiteral("stored value taken = stored-value tender"), v(13), -v(5));
    }
    QSqlQuery topUps = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FYS_JinE, h.FSS_JinE, "
                             "coalesce((select sum(d.FJE) from ICJiCi_D d where d.DH=h.DH), 0), %1, %2 "
                             "from ICJiCi_M h where h.isFlag=1")
                  .arg(ledgerRow.arg(QStringLiteral("应收")), ledgerRow.arg(QStringLiteral("现金"))));
    // A counts top-up: its lines make the due, which must be received in full. The 应收 row holds it
    // and the 现金 row holds the negative.
    while (topUps.next()) {
        const auto v = [&topUps](int i) { return number(topUps.value(i)); };
        const QString dh = topUps.value(0).toString();
        expect(dh, QStringLiteral("due = lines' total"), v(1), v(3));
        expect(dh, QStringLiteral("received = due"), v(2), v(1));
        expect(dh, QStringLiteral("ledger due = received"), v(4), v(2));
        expect(dh, QStringLiteral("ledger cash = -received"), v(5), -v(2));
    }
    return broken.join(u'\n');
}

// Per ledger and partner, the sum of its audited rows; what no number is (NaN) shows as it reads.
QHash<QString, QString> StoreInvariants::balances() const
{
    QHash<QString, QString> result;
    for (const auto &[table, partner] : Ledgers) {
        // Keyed "table partner", e.g. "ShouKuan C1", summing only audited rows.
        QSqlQuery sums = Sql::exec(m_db, QStringLiteral("select %2, sum(FJE) from %1 where isFlag=1 group by %2")
                                             .arg(QLatin1String(table), QLatin1String(partner)));
        while (sums.next()) {
            bool ok = false;
            const Decimal sum = Decimal::fromVariant(sums.value(1), &ok);
            result.insert(QLatin1String(table) + u' ' + sums.value(0).toString(),
                          ok ? sum.rounded(4).toString() : QStringLiteral("no number: ") + sums.value(1).toString());
        }
    }
    return result;
}

void StoreInvariants::reportLedgerRow(const LedgerReport &row)
{
    // Each report is kept for a single read of its row, and its amount is added to the change
    // expected for that partner's balance.
    m_reports.append(row);
    m_moved[row.table + u' ' + row.partner] += row.amount;
}

// What is wrong with the row of a reported voucher; empty when it holds what was reported.
QString StoreInvariants::reportedRowBroken(const LedgerReport &r) const
{
    // Every row of the voucher number is read. Zero rows, two rows or one that differs in amount,
    // partner, group or flag all fail the comparison below.
    QSqlQuery rows = Sql::exec(
        m_db, QStringLiteral("select FJE, %2, FGroup, isFlag from %1 where FDH=?").arg(r.table, r.partnerColumn), {r.number});
    const QString reported = QStringLiteral("%1 %2 %3 isFlag=1").arg(r.amount.toString(), r.partner, r.group);
    QStringList stored;
    while (rows.next()) {
        bool ok = false;
        const Decimal amount = Decimal::fromVariant(rows.value(0), &ok);
        // Partner and group are trimmed, so padded text columns compare with what was reported.
        stored << QStringLiteral("%1 %2 %3 isFlag=%4")
                      .arg(ok ? amount.toString() : rows.value(0).toString(), rows.value(1).toString().trimmed(),
                           rows.value(2).toString().trimmed(), rows.value(3).toString());
    }
    if (stored == QStringList{reported})
        return {};
    return QStringLiteral("%1 %2 was reported audited as %3 but holds [%4]")
        .arg(r.table, r.number, reported, stored.join(QStringLiteral("; ")));
}

QString StoreInvariants::ledgerAsReported()
{
    QStringList broken;
    // A row is read once, after its report; from then on the rule of audited rows keeps it.
    for (; m_reportsRead < m_reports.size(); ++m_reportsRead) {
        if (const QString wrong = reportedRowBroken(m_reports.at(m_reportsRead)); !wrong.isEmpty())
            broken << wrong;
    }
    const QHash<QString, QString> now = balances();
    QStringList keys = now.keys() + m_balances.keys() + m_moved.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : keys) {
        // Expected = balance at construction + every reported amount since, e.g. 100 and reports
        // of −30 make 70. A baseline that is no number cannot be parsed, so its text must read the
        // same as before.
        const std::optional<Decimal> before = Decimal::parse(m_balances.value(key, QStringLiteral("0")));
        const QString expected = before ? (*before + m_moved.value(key)).toString() : m_balances.value(key);
        const QString is = now.value(key, QStringLiteral("0"));
        if (is != expected)
            broken << QStringLiteral("balance of %1 is %2; the audits reported make it %3").arg(key, is, expected);
    }
    return broken.join(u'\n');
}

QString StoreInvariants::tillBillsBalance() const
{
    QStringList broken;
    const auto expect = [&broken](const QString &number, const QString &rule, const Decimal &left, const Decimal &right) {
        expectEqual(broken, number, rule, left, right);
    };
    // Till bills only (non-empty BCID). 1 type, 2 receivable, 3 discount, 4 due, 5 cash kept, 6
    // cash handed, 7 stored value, 8 bank card, 9 voucher, 10 other, 11 count card, 12 tendered,
    // 13 change, 14 lines' total, 15 all ledger rows, 16 its 应收/应退 rows, 17 stored-value movement.
    QSqlQuery bills = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FType, h.YS_JE, h.YH_JE, h.FJE, h.XJ_JE, h.SJXJ_JE, h.CZ_JE, h.XY_JE, h.PJ_JE, "
                             "h.QT_JE, h.JC_JE, h.SK_JE, h.ZhaoLing, "
                             "(select sum(d.FJE) from XS_OutDepot_D d where d.DH=h.DH), "
                             "(select sum(l.FJE) from ShouKuan l where l.FDH=h.DH), "
                             "(select sum(l.FJE) from ShouKuan l where l.FDH=h.DH and l.FGroup in ('应收','应退')), "
                             "(select sum(c.FCZ_JinE) from ICChuZhi c where c.DH=h.DH) "
                             "from XS_OutDepot_M h where h.isFlag=1 and coalesce(h.BCID,'')<>''"));
    while (bills.next()) {
        const auto v = [&bills](int i) { return number(bills.value(i)); };
        const QString dh = bills.value(0).toString();
        const bool isReturn = bills.value(1).toString() == QStringLiteral("POS退货");
        const Decimal lines = v(14), due = v(4), discount = v(3), change = v(13);
        const Decimal handed = v(6), storedValue = v(7), bankCard = v(8), voucher = v(9), other = v(10), countCard = v(11);
        expect(dh, QStringLiteral("receivable = lines' total"), v(2), lines);
        expect(dh, QStringLiteral("due = lines' total - discount"), due, lines - discount);
        expect(dh, QStringLiteral("lines' total = cash kept + tenders + discount"), lines,
               v(5) + storedValue + bankCard + voucher + other + countCard + discount);
        expect(dh, QStringLiteral("cash kept = cash handed over - change"), v(5), handed - change);
        expect(dh, QStringLiteral("tendered = the tenders"), v(12), handed + storedValue + bankCard + voucher + other + countCard);
        expect(dh, QStringLiteral("tendered - change = due"), v(12) - change, due);
        expect(dh, QStringLiteral("ledger nets to zero"), v(15), Decimal());
        expect(dh, QStringLiteral("ledger's first row = lines' total"), v(16), lines);
        expect(dh, QStringLiteral("stored-value movement = -stored-value tender"), v(17), -storedValue);
        for (const Decimal &value : {due, handed, storedValue, bankCard, voucher, other, countCard}) {
            // A sale may hold no negative amount and a return no positive one; zero passes both.
            if (isReturn ? value > Decimal() : value < Decimal())
                broken << QStringLiteral("%1: %2 against the sign of the bill (%3 %4 %5 %6 %7 %8 %9)")
                              .arg(dh, value.toString(), due.toString(), handed.toString(), storedValue.toString(),
                                   bankCard.toString(), voucher.toString(), other.toString(), countCard.toString());
        }
    }
    if (const QString tenders = tillBillsPayAsATillMay(); !tenders.isEmpty())
        broken << tenders;
    return broken.join(u'\n');
}

QString StoreInvariants::tillBillsPayAsATillMay() const
{
    QStringList broken;
    // 2 due, 3 discount, 4 handed, 5 change, 6 to 10 non-cash tenders, 11 the bill's card, 12 and
    // 13 total and count of 计次消费 lines, 14 the card movements naming another card.
    QSqlQuery bills = Sql::exec(
        m_db, QStringLiteral("select h.DH, h.FType, h.FJE, h.YH_JE, h.SJXJ_JE, h.ZhaoLing, h.CZ_JE, h.XY_JE, h.PJ_JE, h.QT_JE, "
                             "h.JC_JE, coalesce(h.FCardNo,''), "
                             "(select sum(d.FJE) from XS_OutDepot_D d where d.DH=h.DH and d.XFType='计次消费'), "
                             "(select count(*) from XS_OutDepot_D d where d.DH=h.DH and d.XFType='计次消费'), "
                             "(select count(*) from ICChuZhi c where c.DH=h.DH and coalesce(c.FCardNo,'')<>coalesce(h.FCardNo,'')) "
                             "+ (select count(*) from ICJiFen p where p.DH=h.DH and coalesce(p.FCardNo,'')<>coalesce(h.FCardNo,'')) "
                             "from XS_OutDepot_M h where h.isFlag=1 and coalesce(h.BCID,'')<>''"));
    while (bills.next()) {
        const auto v = [&bills](int i) { return number(bills.value(i)); };
        const QString dh = bills.value(0).toString();
        const bool isReturn = bills.value(1).toString() == QStringLiteral("POS退货");
        // A sale's amounts are at least zero, a return's at most.
        const auto follows = [isReturn](const Decimal &value) { return isReturn ? value <= Decimal() : !value.isNegative(); };
        const Decimal due = v(2), discount = v(3), handed = v(4), change = v(5), countCard = v(10);
        const Decimal nonCash = v(6) + v(7) + v(8) + v(9) + countCard;
        const QString card = bills.value(11).toString().trimmed();
        // Change may not exceed the cash handed over in a sale, nor fall below it in a return.
        if (!follows(handed - change))
            broken << QStringLiteral("%1: change %2 beyond the cash handed over %3").arg(dh, change.toString(), handed.toString());
        // Non-cash tenders may not exceed the amount due, e.g. due 40 with bank card 50 is
        // reported.
        if (!follows(due - nonCash))
            broken << QStringLiteral("%1: tenders other than cash %2 beyond the amount due %3").arg(dh, nonCash.toString(), due.toString());
        if (!follows(discount))
            broken << QStringLiteral("%1: discount %2 against the sign of the bill").arg(dh, discount.toString());
        expectEqual(broken, dh, QStringLiteral("count-card amount = count lines' total"), countCard, v(12));
        if (bills.value(13).toInt() > 0 && card.isEmpty())
            broken << QStringLiteral("%1: count lines settled without a card").arg(dh);
        // Blank and missing card numbers both compare as '', so a bill without a card and its
        // movements without one pass.
        if (bills.value(14).toInt() > 0)
            broken << QStringLiteral("%1: %2 card movements name another card than the bill's '%3'").arg(dh, bills.value(14).toString(), card);
    }
    return broken.join(u'\n');
}

QString StoreInvariants::cardCreditsFollowTheirRules(const CardDocumentRules &rules) const
{
    QStringList broken;
    // A NULL stays nothing and is not read as 0, so a rule can tell nothing received from zero
    // received.
    const auto amount = [](const QVariant &v) { return v.isNull() ? std::nullopt : std::optional<Decimal>(number(v)); };
    const auto text = [](const std::optional<Decimal> &v) { return v ? v->toString() : QStringLiteral("nothing"); };
    // The card a document names: by its number, else by its inner code.
    const QString cardOf = QStringLiteral("coalesce((select c.CardNo from ICCardMsg c where c.CardNo=d.FCardNo), "
                                          "(select c.CardNo from ICCardMsg c where c.CardNNo=d.FCardNo))");
    const QString ledger = QStringLiteral("(select %1 from ShouKuan l where l.FDH=d.DH%2)");
    // Back-office recharges: 1 credited, 2 received, 3 the card, 4 and 5 the 应收 and 现金 ledger
    // sums, 6 the count of ledger rows naming another partner than the card.
    QSqlQuery recharges = Sql::exec(
        m_db, QStringLiteral("select d.DH, d.FCZ_JinE, d.FSS_JinE, %1, %2, %3, %4 from ICChuZhi d "
                             "where d.isFlag=1 and d.FType='后台储值'")
                  .arg(cardOf, ledger.arg(QStringLiteral("sum(l.FJE)"), QStringLiteral(" and l.FGroup='应收'")),
                       ledger.arg(QStringLiteral("sum(l.FJE)"), QStringLiteral(" and l.FGroup='现金'")),
                       ledger.arg(QStringLiteral("count(*)"), QStringLiteral(" and coalesce(l.FClientNO,'')<>") + cardOf)));
    while (recharges.next()) {
        const QString dh = recharges.value(0).toString();
        const Decimal credited = number(recharges.value(1));
        const std::optional<Decimal> received = amount(recharges.value(2));
        const Decimal money = received.value_or(Decimal());
        // Every recharge must credit more than zero, whether a rule is given or not.
        if (credited <= Decimal())
            broken << QStringLiteral("%1: credits %2").arg(dh, credited.toString());
        if (rules.credit) {
            const std::optional<Decimal> due = rules.credit(received);
            // Optionals compare with their emptiness: a rule that gives nothing never matches a
            // credit.
            if (due != std::optional<Decimal>(credited))
                broken << QStringLiteral("%1: credits %2 for %3 received; the rule gives %4")
                              .arg(dh, credited.toString(), text(received), text(due));
        }
        // Nothing received counts as 0 here, so the ledger rows must then sum to 0 as well.
        expectEqual(broken, dh, QStringLiteral("receivable = received"), number(recharges.value(4)), money);
        expectEqual(broken, dh, QStringLiteral("cash = -received"), number(recharges.value(5)), -money);
        if (recharges.value(6).toInt() != 0)
            broken << QStringLiteral("%1: %2 ledger rows name another than its card %3")
                          .arg(dh, recharges.value(6).toString(), recharges.value(3).toString());
    }
    // Without a points rule, only the recharges are checked.
    if (!rules.points)
        return broken.join(u'\n');
    QSqlQuery points = Sql::exec(
        m_db, QStringLiteral("select DH, FXF_JinE, FJiFen from ICJiFen where isFlag=1 and FType='消费积分'"));
    while (points.next()) {
        const std::optional<Decimal> consumed = amount(points.value(1));
        const std::optional<Decimal> due = rules.points(consumed);
        // Both sides are optionals: a NULL FJiFen passes only when the rule gives nothing for that
        // consumption.
        if (due != amount(points.value(2)))
            broken << QStringLiteral("%1: %2 points for %3 consumed; the rule gives %4")
                          .arg(points.value(0).toString(), text(amount(points.value(2))), text(consumed), text(due));
    }
    return broken.join(u'\n');
}
