#include "Promotions.h"

#include "CheckoutBill.h"
#include "TillNumbers.h"
#include "common/db/DataSet.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/db/SqlDialect.h"
#include "common/db/PreparedStatement.h"
#include "common/pricing/SellingPrice.h"

#include <QHash>
#include <map>

namespace {

const QString On = QStringLiteral("启用");
const Decimal Hundred(100);

// The days and times of a scheme are text on both engines, and a text compares by its
// characters: "9:05" would come after "10:00:00". These read a column as the day "yyyy-MM-dd" and
// the time of day "HH:mm:ss" it names, also when written without leading zeros ("2026-1-5",
// "9:05") or a day with a time, and give NULL (no match) for a text that names none. A text of
// the length of the form the back office writes is taken as it is: the till reads every scheme
// for every line, so the work of the other forms is done only where they are.
QString dayOf(const SqlDialect &dialect, const QString &c)
{
    QString other;
    if (dialect.isSqlite()) {
        const QString monthOn = QStringLiteral("substr(") + c + QStringLiteral(",6)");
        other = QStringLiteral("date(printf('%04d-%02d-%02d',cast(") + c + QStringLiteral(" as integer),cast(") + monthOn
            + QStringLiteral(" as integer),cast(substr(") + monthOn + QStringLiteral(",instr(") + monthOn
            + QStringLiteral(",'-')+1) as integer)))");
    } else {
        const QString day = QStringLiteral("split_part(split_part(split_part(") + c + QStringLiteral(",'-',3),' ',1),'T',1)");
        other = QStringLiteral("case when ") + c + QStringLiteral(" ~ '^[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([ T].*){0,1}$' then split_part(")
            + c + QStringLiteral(",'-',1)||'-'||lpad(split_part(") + c + QStringLiteral(",'-',2),2,'0')||'-'||lpad(") + day
            + QStringLiteral(",2,'0') end");
    }
    return QStringLiteral("(case when length(%1)=10 then %1 else ").arg(c) + other + QStringLiteral(" end)");
}

QString timeOf(const SqlDialect &dialect, const QString &c)
{
    const QString t = QStringLiteral("trim(") + c + u')';
    QString other;
    if (dialect.isSqlite()) {
        const QString minuteOn = QStringLiteral("substr(") + t + QStringLiteral(",instr(") + t + QStringLiteral(",':')+1)");
        other = QStringLiteral("case when ") + t + QStringLiteral(" glob '[0-9]:[0-9]*' or ") + t
            + QStringLiteral(" glob '[0-9][0-9]:[0-9]*' then printf('%02d:%02d:%02d',cast(") + t
            + QStringLiteral(" as integer),cast(") + minuteOn + QStringLiteral(" as integer),case when instr(") + minuteOn
            + QStringLiteral(",':')>0 then cast(substr(") + minuteOn + QStringLiteral(",instr(") + minuteOn
            + QStringLiteral(",':')+1) as integer) else 0 end) end");
    } else {
        const auto part = [&t](int n) { return QStringLiteral("lpad(split_part(%1,':',%2),2,'0')").arg(t).arg(n); };
        other = QStringLiteral("case when ") + t + QStringLiteral(" ~ '^[0-9]{1,2}:[0-9]{1,2}(:[0-9]{1,2}){0,1}$' then ") + part(1)
            + QStringLiteral("||':'||") + part(2) + QStringLiteral("||':'||lpad(coalesce(nullif(split_part(") + t
            + QStringLiteral(",':',3),''),'0'),2,'0') end");
    }
    return QStringLiteral("(case when length(%1)=8 then %1 else ").arg(c) + other + QStringLiteral(" end)");
}

// The one scheme active at a moment of the server's day: enabled, within its days, valid on the
// weekday and within its hours, days compared as days and times as times of day. The lowest
// priority wins, an empty one before every other (where SQL Server sorted it; PostgreSQL alone
// would sort it last), equal ones by scheme number.
QString activeSchemeSql(const QSqlDatabase &db)
{
    const SqlDialect dialect = SqlDialect::of(db);
    const auto date = [&dialect](const char *column) { return dayOf(dialect, QString::fromLatin1(column)); };
    const auto time = [&dialect](const char *column) { return timeOf(dialect, QString::fromLatin1(column)); };
    return QStringLiteral("select CXBH, CXType, ZKL, sDate, eDate, FDuiXiang from CuXiao where isQY=1 and ") + date("sDate")
        + QStringLiteral("<=? and ") + date("eDate")
        + QStringLiteral(">=? "
                         "and (case cast(? as integer) when 1 then sWeek1 when 2 then sWeek2 when 3 then sWeek3 "
                         "when 4 then sWeek4 when 5 then sWeek5 when 6 then sWeek6 when 7 then sWeek7 end)=1 and ")
        + time("sTime") + QStringLiteral("<=? and ") + time("eTime")
        + QStringLiteral(">=? order by case when YXJiBie is null then 0 else 1 end, YXJiBie, CXBH limit 1");
}

constexpr int ActiveSchemeColumns = 6;

QVariantList activeSchemeParams(const QDateTime &now)
{
    const QString today = SqlDates::dateText(now.date());
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
    return {today, today, now.date().dayOfWeek(), time, time};
}

const QString GoodsFlagSql = QStringLiteral("select FisZK from Goods where FIncode=? limit 1");
const QString SchemeGoodsSql =
    QStringLiteral("select FTeJia, FXLFangShi, FXL_GSL from CuXiao_D where CXBH=? and Fincode=? order by id limit 1");
const QString CardTypeSql = QStringLiteral("select CardTypeNo from ICCardMsg where CardNo=? order by id limit 1");

// The bill's other lines of the goods, and the settled lines of the goods that meet the limit's
// condition; a settled line of the bill itself is counted once. Two sums of one statement, so
// that each can take its own index.
QString soldSql(const QString &kind, bool withCard)
{
    static const QHash<QString, QString> kindCondition = {
        {Promotions::PerDay, QStringLiteral(" and m.FDate=?")},
        {Promotions::PerBill, QStringLiteral(" and d.DH=?")},
        {Promotions::PerPeriod, QStringLiteral(" and m.FDate>=? and m.FDate<=?")},
    };
    return QStringLiteral("select coalesce((select sum(FSL) from XS_OutDepot_D where DH=? and Fincode=? and id<>?), 0) "
                          "+ coalesce((select sum(d.FSL) from XS_OutDepot_D d join XS_OutDepot_M m on m.DH=d.DH "
                          "where m.isFlag=1 and d.Fincode=? and not (d.DH=? and d.id<>?)")
        + kindCondition.value(kind) + (withCard ? QStringLiteral(" and m.FCardNo=?") : QString()) + QStringLiteral("), 0)");
}

QVariantList conditionValues(const Promotions::SoldCondition &condition, const QString &billNo)
{
    QVariantList values;
    if (condition.kind == Promotions::PerDay)
        values << SqlDates::dateText(condition.today);
    else if (condition.kind == Promotions::PerBill)
        values << billNo;
    else
        values << SqlDates::dateText(condition.first) << SqlDates::dateText(condition.last);
    if (condition.card)
        values << *condition.card;
    return values;
}

bool isLimited(const QString &kind)
{
    return kind == Promotions::PerDay || kind == Promotions::PerBill || kind == Promotions::PerPeriod;
}

// A line that cannot be posted (the line rule refused it, or the database failed) keeps the
// price it had.
bool postPrice(DataSet &line)
{
    bool posted = false;
    try {
        posted = line.post();
    } catch (...) {
        if (line.isEditing())
            line.cancel();
        throw;
    }
    if (!posted && line.isEditing())
        line.cancel();
    return posted;
}

Promotions::Priced priced(bool posted)
{
    return posted ? Promotions::Priced::Repriced : Promotions::Priced::Refused;
}

// The special price on a line; its percent follows from the list price when there is one.
Promotions::Priced setSpecialPrice(DataSet &line, const Decimal &price)
{
    const Decimal listPrice = line.decimal(QStringLiteral("FYSDJ"));
    line.setValue(QStringLiteral("FDJ"), price.toString());
    line.setValue(QStringLiteral("FJE"), Decimal::amountOf(line.decimal(QStringLiteral("FSL")), price).toString());
    if (!listPrice.isZero())
        line.setValue(QStringLiteral("FZK"), (price / listPrice * Hundred).toString());
    return priced(postPrice(line));
}

} // namespace

struct Promotions::Scheme
{
    QString number;
    QString type;
    QVariant rate;
    QDate first;
    QDate last;
    QString target;
};

struct Promotions::Statements
{
    explicit Statements(QSqlDatabase db, const QString &activeSchemeSql)
        : activeScheme(db, activeSchemeSql)
        , goodsFlag(db, GoodsFlagSql)
        , schemeGoods(db, SchemeGoodsSql)
        , cardType(db, CardTypeSql)
        , clock(db)
    {
        for (const QString &kind : {PerDay, PerBill, PerPeriod}) {
            for (bool withCard : {false, true})
                sold.emplace(std::pair(kind, withCard), std::make_unique<PreparedStatement>(db, soldSql(kind, withCard)));
        }
    }

    PreparedStatement activeScheme;
    PreparedStatement goodsFlag;
    PreparedStatement schemeGoods;
    PreparedStatement cardType;
    SteadyServerClock clock;
    std::map<std::pair<QString, bool>, std::unique_ptr<PreparedStatement>> sold;
};

Promotions::Promotions(QSqlDatabase store)
    : serverClock([this] { return statements().clock.now(); })
    , m_db(std::move(store))
    , m_activeSchemeSql(activeSchemeSql(m_db))
{
}

Promotions::~Promotions() = default;

Promotions::Statements &Promotions::statements()
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(m_db, m_activeSchemeSql);
    return *m_statements;
}

std::optional<Promotions::Scheme> Promotions::activeScheme(const QDateTime &now)
{
    QSqlQuery &q = statements().activeScheme.run(activeSchemeParams(now));
    const std::optional<Scheme> scheme = q.next() ? schemeOf(q.record()) : std::nullopt;
    q.finish();
    return scheme;
}

std::optional<Promotions::Scheme> Promotions::schemeOf(const QSqlRecord &row)
{
    if (row.count() < ActiveSchemeColumns || row.isNull(0))
        return std::nullopt;
    return Scheme{row.value(0).toString(), row.value(1).toString(), row.value(2),
                  SqlDates::toDate(row.value(3)), SqlDates::toDate(row.value(4)), row.value(5).toString()};
}

ReadAlong Promotions::activeSchemeAlong()
{
    m_readAlongAt = serverClock();
    return {m_activeSchemeSql, activeSchemeParams(m_readAlongAt), ActiveSchemeColumns};
}

Promotions::Priced Promotions::ApplyPromotion(DataSet &lines, const QString &billNo, const std::optional<QString> &cardNo,
                                              const Known &known)
{
    if (lines.currentRow() < 0)
        return Priced::Unchanged;
    const QDateTime now = known.scheme ? m_readAlongAt : serverClock();
    const std::optional<Scheme> scheme = known.scheme ? schemeOf(*known.scheme) : activeScheme(now);
    if (!scheme)
        return Priced::Unchanged;
    if (scheme->type == StoreWide)
        return applyStoreWide(lines, *scheme, known.discountFlag);
    if (scheme->type == SpecialPrice)
        return applySpecialPrice(lines, *scheme, billNo, cardNo, now.date());
    return Priced::Unchanged;
}

Promotions::Priced Promotions::applyStoreWide(DataSet &line, const Scheme &scheme, const std::optional<QString> &knownFlag)
{
    QString flagText;
    if (knownFlag) {
        flagText = *knownFlag;
    } else {
        QSqlQuery &flag = statements().goodsFlag.run({line.text(QStringLiteral("Fincode"))});
        flagText = flag.next() ? flag.value(0).toString() : QString();
        flag.finish();
    }
    if (flagText.trimmed() != On)
        return Priced::Unchanged; // goods that admit no discount keep their price
    const Decimal rate = scheme.rate.isNull() || scheme.rate.toString().trimmed().isEmpty()
        ? Hundred
        : Decimal::fromVariant(scheme.rate);
    // A rate the back office should have refused would give the goods away or pay out.
    if (!isDiscountRate(rate))
        return Priced::Unchanged;
    const Decimal price = line.decimal(QStringLiteral("FYSDJ")) * rate / Hundred;
    line.setValue(QStringLiteral("FZK"), rate.toString());
    line.setValue(QStringLiteral("FDJ"), price.toString());
    line.setValue(QStringLiteral("FJE"), Decimal::amountOf(price, line.decimal(QStringLiteral("FSL"))).toString());
    return priced(postPrice(line));
}

bool Promotions::isDiscountRate(const Decimal &rate)
{
    return rate > Decimal() && rate <= Hundred;
}

bool Promotions::isSpecialPrice(const Decimal &price)
{
    return SellingPrice::isInRange(price);
}

Promotions::Priced Promotions::applySpecialPrice(DataSet &line, const Scheme &scheme, const QString &billNo,
                                   const std::optional<QString> &cardNo, QDate today)
{
    if (scheme.target != Everybody && !cardNo)
        return Priced::Unchanged;
    QSqlQuery &row = statements().schemeGoods.run({scheme.number, line.text(QStringLiteral("Fincode"))});
    if (!row.next())
        return Priced::Unchanged;
    const Decimal special = Decimal::fromVariant(row.value(0));
    const QString kind = row.value(1).toString();
    const Decimal limit = Decimal::fromVariant(row.value(2));
    row.finish();
    // A price the back office should have refused would sell below nothing.
    if (!isSpecialPrice(special))
        return Priced::Unchanged;

    if (kind == Unlimited)
        return setSpecialPrice(line, special);
    if (!isLimited(kind))
        return Priced::Unchanged;
    const std::optional<Decimal> sold = soldUnderTarget(line, scheme, kind, billNo, cardNo, today);
    if (!sold)
        return Priced::Unchanged;
    const Decimal quantity = line.decimal(QStringLiteral("FSL"));
    const Decimal remaining = limit - *sold;
    if (remaining <= Decimal())
        return Priced::Unchanged;
    if (remaining >= quantity)
        return setSpecialPrice(line, special);
    // Within the limit at the special price, the rest at the list price.
    const Decimal listPrice = line.decimal(QStringLiteral("FYSDJ"));
    return setSpecialPrice(line, (remaining * special + (quantity - remaining) * listPrice) / quantity);
}

// What is sold already under the scheme's target, or nothing when the target excludes the bill.
std::optional<Decimal> Promotions::soldUnderTarget(DataSet &line, const Scheme &scheme, const QString &kind,
                                                   const QString &billNo, const std::optional<QString> &cardNo,
                                                   QDate today)
{
    SoldCondition condition{kind, today, scheme.first, scheme.last, std::nullopt};
    if (scheme.target == Members) {
        condition.card = cardNo;
    } else if (scheme.target.contains(u'|')) {
        QSqlQuery &type = statements().cardType.run({*cardNo});
        const QString cardType = type.next() ? type.value(0).toString() : QString();
        type.finish();
        if (cardType != scheme.target.section(u'|', 0, 0))
            return std::nullopt;
        condition.card = cardNo;
    } else if (scheme.target != Everybody) {
        return Decimal(); // a target the back office does not write: nothing counts against it
    }
    return PromotionSoldQty(line.value(QStringLiteral("id")), line.text(QStringLiteral("Fincode")), condition, billNo);
}

Decimal Promotions::PromotionSoldQty(const QVariant &lineId, const QString &code, const SoldCondition &condition,
                                     const QString &billNo)
{
    const auto statement = statements().sold.find({condition.kind, condition.card.has_value()});
    if (statement == statements().sold.end())
        return Decimal();
    QVariantList values{billNo, code, lineId, code, billNo, lineId};
    values += conditionValues(condition, billNo);
    QSqlQuery &q = statement->second->run(values);
    const Decimal sold = q.next() ? Decimal::fromVariant(q.value(0)) : Decimal();
    q.finish();
    return sold;
}

void plugInPromotions(CheckoutBill &bill, std::shared_ptr<Promotions> promotions)
{
    bill.readAlongGoods = [promotions] { return promotions->activeSchemeAlong(); };
    bill.applyPromotion = [&bill, promotions = std::move(promotions)] {
        const std::optional<AttachedCard> card = bill.attachedCard();
        const Promotions::Priced priced =
            promotions->ApplyPromotion(bill.lines(), bill.billNo(), card ? std::optional(card->cardNo) : std::nullopt,
                                       {bill.readAlongEnteredLine(), bill.enteredGoodsDiscountFlag()});
        if (priced == Promotions::Priced::Repriced)
            bill.refreshTotal();
        return priced != Promotions::Priced::Refused;
    };
}
