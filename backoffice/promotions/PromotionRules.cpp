/*
 * Supplies the hooks the scheme and line datasets run. attach installs an afterInsert that fills
 * in a new scheme's defaults, and a beforePost that first rewrites the dates and times into one
 * form, then checks the required fields, then draws a number when the number is blank, and then
 * stamps special prices. Each failed check goes through refuse, which shows its message and throws
 * AbortPost. So the post stops at the first broken rule, and neither the later checks nor the
 * numbering run.
 */
#include "PromotionRules.h"

#include "common/db/DataSet.h"
#include "common/db/DocNumbering.h"
#include "common/db/ServerClock.h"
#include "common/db/SqlDates.h"
#include "common/pricing/SellingPrice.h"
#include "common/text/Decimal.h"
#include "common/ui/Prompt.h"

#include <QTime>

namespace PromotionRules {

namespace {

// The message is shown before the throw, and no caller continues past this call.
[[noreturn]] void refuse(const QString &message)
{
    Prompt::instance().inform(message);
    throw AbortPost();
}

// These are the seven weekday flag fields; a new scheme switches all of them on.
const QStringList Weekdays = {QStringLiteral("sWeek1"), QStringLiteral("sWeek2"), QStringLiteral("sWeek3"),
                              QStringLiteral("sWeek4"), QStringLiteral("sWeek5"), QStringLiteral("sWeek6"),
                              QStringLiteral("sWeek7")};

// A date that is empty or cannot be read becomes null, so requireFilled refuses it afterwards. A
// time is rewritten only when it has text, so an empty time stays empty.
void writeDayAndTimeForms(DataSet &scheme)
{
    for (const char *field : {"sDate", "eDate"}) {
        const QString name = QString::fromLatin1(field);
        const QString text = dateText(scheme.value(name));
        scheme.setValue(name, text.isEmpty() ? QVariant() : QVariant(text));
    }
    for (const char *field : {"sTime", "eTime"}) {
        const QString name = QString::fromLatin1(field);
        if (!scheme.text(name).isEmpty())
            scheme.setValue(name, timeText(scheme.value(name)));
    }
}

void requireFilled(const DataSet &scheme, const QString &field, const QString &message)
{
    if (scheme.text(field).trimmed().isEmpty())
        refuse(message);
}

// An empty rate is the whole price (the till reads it as 100); any other must be a discount: a
// rate of 0 or less gives the goods away or pays out at the till, one above 100 is no discount.
void requireDiscountRate(const DataSet &scheme)
{
    // For example, "85" and "100" pass, while "0", "-5" and "100.5" are refused. "abc" does not
    // parse and is refused the same way.
    const QString text = scheme.text(QStringLiteral("ZKL")).trimmed();
    if (text.isEmpty())
        return;
    const std::optional<Decimal> rate = Decimal::parse(text);
    if (!rate || *rate <= Decimal() || *rate > Decimal(100))
        refuse(PromotionValues::RateOutOfRange);
}

void requireSpecialPrice(const DataSet &line)
{
    const QString text = line.text(QStringLiteral("FTeJia")).trimmed();
    if (text.isEmpty())
        return;
    // Text that does not parse as a Decimal gets the same message as a price outside
    // SellingPrice::isInRange.
    const std::optional<Decimal> price = Decimal::parse(text);
    if (!price || !SellingPrice::isInRange(*price))
        refuse(PromotionValues::PriceOutOfRange);
}

// A number that was typed, or drawn by an earlier try, is kept. Only a blank or all-space number
// draws the next CuXiao.CXBH from DocNumbering, using the prefix, workstation and period.
void numberWhenBlank(DataSet &scheme, QSqlDatabase db, const PromotionContext &context)
{
    if (!scheme.text(QStringLiteral("CXBH")).trimmed().isEmpty())
        return;
    scheme.setValue(QStringLiteral("CXBH"), DocNumbering::next(db, QStringLiteral("CuXiao"), QStringLiteral("CXBH"),
                                                               PromotionValues::NumberPrefix, context.posId,
                                                               context.period));
}

} // namespace

QString dateText(const QVariant &value)
{
    const QDate date = SqlDates::toDate(value);
    return date.isValid() ? SqlDates::dateText(date) : QString();
}

QString timeText(const QVariant &value)
{
    // A QTime value is formatted directly. Text is tried as "H:m:s" and then as "H:m", so "9:5"
    // becomes "09:05:00".
    if (value.typeId() == QMetaType::QTime)
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    const QString text = value.toString().trimmed();
    for (const char *format : {"H:m:s", "H:m"}) {
        const QTime time = QTime::fromString(text, QString::fromLatin1(format));
        if (time.isValid())
            return time.toString(QStringLiteral("HH:mm:ss"));
    }
    // Text that fits neither form is returned as it came, untrimmed.
    return value.toString();
}

void attach(DataSet &schemes, PromotionPage page, QSqlDatabase db, std::function<PromotionContext()> context)
{
    const bool special = page == PromotionPage::SpecialPrice;
    // The page decides CXType. Every weekday and isQY start true, the first day is the server's
    // date today, and the time window covers the whole day. The last day stays empty, so a save is
    // refused until one is entered.
    schemes.afterInsert = [db, special](DataSet &scheme) {
        scheme.setValue(QStringLiteral("CXType"),
                        special ? PromotionValues::SpecialPrice : PromotionValues::WholeShopDiscount);
        for (const QString &day : Weekdays)
            scheme.setValue(day, true);
        scheme.setValue(QStringLiteral("isQY"), true);
        scheme.setValue(QStringLiteral("sDate"), SqlDates::dateText(serverNow(db).date()));
        scheme.setValue(QStringLiteral("sTime"), PromotionValues::FirstTime);
        scheme.setValue(QStringLiteral("eTime"), PromotionValues::LastTime);
    };
    // The forms are rewritten first so the checks see the rewritten values. The context is asked
    // for only after every check has passed, and UpTime comes from the server clock on special
    // prices only.
    schemes.beforePost = [db, special, context](DataSet &scheme) {
        writeDayAndTimeForms(scheme);
        requireFilled(scheme, QStringLiteral("CXName"), PromotionValues::NameMissing);
        if (special)
            requireFilled(scheme, QStringLiteral("FDuiXiang"), PromotionValues::TargetMissing);
        else
            requireDiscountRate(scheme);
        requireFilled(scheme, QStringLiteral("sDate"), PromotionValues::FirstDayMissing);
        requireFilled(scheme, QStringLiteral("eDate"), PromotionValues::LastDayMissing);
        numberWhenBlank(scheme, db, context());
        if (special)
            scheme.setValue(QStringLiteral("UpTime"), serverNow(db));
    };
}

void attachLines(DataSet &lines)
{
    // Lines have only the price check, so a line with an empty price is saved.
    lines.beforePost = [](DataSet &line) { requireSpecialPrice(line); };
}

} // namespace PromotionRules
