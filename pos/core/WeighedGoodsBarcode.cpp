/*
 * Parses a label-scale bar code using the layout, total length and field lengths from the
 * settings, then enters it on a checkout bill. read cuts the text into consecutive fields from the
 * start, skips the store code, and turns the weight and amount digits into kilograms and yuan.
 * enter looks up the goods by the code field and passes the signed weight, price and amount to the
 * bill.
 */
#include "WeighedGoodsBarcode.h"

#include "CheckoutBill.h"
#include "common/db/Sql.h"
#include "common/settings/Settings.h"
#include "common/ui/Prompt.h"

#include <QList>
#include <QSqlRecord>
#include <algorithm>
#include <QSqlQuery>

namespace WeighedGoodsBarcode {

namespace {

const Decimal GramsPerKilogram(1000);
const Decimal FenPerYuan(100);

// The field lengths the layout needs, each at least one character.
std::optional<QList<int>> fieldLengths(const QString &setting, int needed)
{
    const QStringList parts = setting.split(u',');
    // Lengths beyond the layout's field count are ignored; too few make the setting unusable.
    if (parts.size() < needed)
        return std::nullopt;
    QList<int> lengths;
    for (int i = 0; i < needed; ++i) {
        bool ok = false;
        const int length = parts[i].trimmed().toInt(&ok);
        if (!ok || length < 1)
            return std::nullopt;
        lengths << length;
    }
    return lengths;
}

bool allDigits(const QString &text)
{
    // Only ASCII digits count, so signs, spaces or full-width digits reject the code before
    // Decimal::parse sees them.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<Decimal> scaledNumber(const QString &digits, const Decimal &divisor)
{
    if (!allDigits(digits))
        return std::nullopt;
    const auto number = Decimal::parse(digits);
    if (!number)
        return std::nullopt;
    return *number / divisor;
}

} // namespace

std::optional<Reading> read(const Settings &settings, const QString &text)
{
    const QString layout = settings.text(LayoutSetting);
    // The weight layout has three fields and the amount layout four; any other value, the disabled
    // one included, gives no reading.
    const int fields = layout == WeightLayout ? 3 : layout == AmountLayout ? 4 : 0;
    if (fields == 0)
        return std::nullopt;
    const auto length = Decimal::parse(settings.text(LengthSetting).trimmed()).value_or(Decimal());
    // The text must be exactly the configured length; the fields need not cover all of it, and any
    // trailing characters are not read.
    if (length != Decimal(int(text.size())))
        return std::nullopt;
    const auto lengths = fieldLengths(settings.text(FieldsSetting), fields);
    if (!lengths)
        return std::nullopt;
    QStringList parts;
    int at = 0;
    for (int fieldLength : *lengths) {
        if (at + fieldLength > text.size())
            return std::nullopt;
        parts << text.mid(at, fieldLength);
        at += fieldLength;
    }
    Reading reading;
    reading.goodsCode = parts[1];
    // Weight digits 01250 read as 1250 / 1000 = 1.25 kg.
    const auto weight = scaledNumber(parts[2], GramsPerKilogram);
    if (!weight)
        return std::nullopt;
    reading.weight = *weight;
    if (fields == 4) {
        reading.amount = scaledNumber(parts[3], FenPerYuan);
        if (!reading.amount)
            return std::nullopt;
    }
    return reading;
}

bool enter(CheckoutBill &bill, const Settings &settings, const QString &text)
{
    const std::optional<Reading> reading = read(settings, text);
    QSqlQuery goods;
    if (reading) {
        goods = Sql::exec(bill.header().database(), QStringLiteral("select * from Goods where FIncode=?"), {reading->goodsCode});
    }
    if (!reading || !goods.next()) {
        Prompt::instance().inform(WrongMessage);
        return false;
    }
    // A return makes both weight and amount negative, so the price derived from them stays
    // positive.
    const Decimal sign = bill.isSale() ? Decimal(1) : Decimal(-1);
    const Decimal weight = reading->weight * sign;
    Decimal price;
    Decimal amount;
    if (reading->amount) {
        amount = *reading->amount * sign;
        // 12.50 yuan over 1.25 kg gives a price of 10; a zero weight avoids the division and
        // leaves the price default-constructed.
        price = weight.isZero() ? Decimal() : amount / weight;
    } else {
        price = Decimal::fromVariant(goods.value(QStringLiteral("FLSJ")));
        amount = Decimal::amountOf(price, weight);
    }
    return bill.enterWeighedLine(goods.record(), weight, price, amount) == CheckoutBill::Entry::Added;
}

} // namespace WeighedGoodsBarcode
