/*
 * Reads and checks the cash and on-account split of an amount in Decimal arithmetic. Each box goes
 * through readBox, which turns VoucherAmount's reading into a value or nothing. difference guards
 * each subtraction against overflow. cashRefusal serves both the live on-account fill and the
 * audit's full read.
 */
#include "OtherVoucherSplit.h"

#include "VoucherAmount.h"


namespace OtherVoucherSplit {

namespace {

std::optional<Decimal> readBox(const QString &text)
{
    const VoucherAmount read = VoucherAmount::read(text);
    if (!read.valid)
        return std::nullopt;
    // A blank box reads as valid but carries no amount, so it counts as zero: an empty cash box
    // leaves the whole amount on account.
    return read.amount.value_or(Decimal());
}

// a - b, or nothing when it leaves Decimal's range.
std::optional<Decimal> difference(Decimal a, Decimal b)
{
    try {
        return a - b;
    } catch (const DecimalOverflow &) {
        return std::nullopt;
    }
}

QString amountName(OtherVoucherKind kind)
{
    QString name = otherVoucherKind(kind).amountLabel;
    // The label's full-width colon is stripped so the name can sit inside a sentence.
    return name.remove(QStringLiteral("："));
}

} // namespace

QString cashRefusal(OtherVoucherKind kind, Decimal amount, Decimal cash)
{
    // Compared by size first: amount -50 with cash -60 is refused here. Cash 20 against amount -50
    // passes this test but fails the sign test below. Zero cash always passes the sign test.
    if (cash.abs() > amount.abs())
        return CashLabel + QStringLiteral("不能超出") + amountName(kind) + QStringLiteral("！");
    if (!cash.isZero() && cash.isNegative() != amount.isNegative())
        return CashLabel + QStringLiteral("与") + amountName(kind) + QStringLiteral("的正负不符！");
    return {};
}

QString notANumber(const QString &label)
{
    QString name = label;
    name.remove(QStringLiteral("："));
    return name + QStringLiteral("必须为数字！");
}

std::optional<QString> onAccountText(const QString &amount, const QString &cash)
{
    const std::optional<Decimal> a = readBox(amount);
    const std::optional<Decimal> c = readBox(cash);
    // The kind is passed only for the wording, which is thrown away here; only whether a refusal
    // exists matters, and the checks do not depend on the kind.
    if (!a || !c || !cashRefusal(OtherVoucherKind::Income, *a, *c).isEmpty())
        return std::nullopt;
    const std::optional<Decimal> rest = difference(*a, *c);
    if (!rest)
        return std::nullopt;
    // For example, amount "100.3" and cash "60.1" leave "40.2".
    return rest->toString();
}

Reading read(OtherVoucherKind kind, const QString &amount, const QString &cash, const QString &onAccount)
{
    const OtherVoucherKindInfo &info = otherVoucherKind(kind);
    Reading reading;
    const std::pair<const QString *, QString> boxes[] = {
        {&amount, info.amountLabel}, {&cash, CashLabel}, {&onAccount, OnAccountLabel}};
    Decimal *values[] = {&reading.amount, &reading.cash, &reading.onAccount};
    // The boxes are read in the order amount, cash, on account. The first failure stops the loop,
    // and the values after it stay at their defaults.
    for (int i = 0; i < 3; ++i) {
        const std::optional<Decimal> value = readBox(*boxes[i].first);
        if (!value) {
            reading.refusal = notANumber(boxes[i].second);
            return reading;
        }
        *values[i] = *value;
    }
    // Parts whose sum leaves the range cannot add up to an amount within it.
    const std::optional<Decimal> rest = difference(reading.amount, reading.cash);
    // The sum is checked before the sign and size. So amount 100, cash 120 and on account -20 add
    // up, but are then refused by cashRefusal.
    if (!rest || *rest != reading.onAccount)
        reading.refusal = info.mismatch;
    else
        reading.refusal = cashRefusal(kind, reading.amount, reading.cash);
    return reading;
}

} // namespace OtherVoucherSplit
