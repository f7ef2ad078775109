#include "VoucherAmount.h"

VoucherAmount VoucherAmount::read(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        const std::optional<Decimal> amount = Decimal::parse(text, Decimal::AmountPlaces);
        return {amount.has_value(), amount};
    }
    // A number the row holds already: NaN and numbers beyond the range are no amount either.
    bool ok = false;
    const Decimal amount = Decimal::fromVariant(value, &ok);
    if (!ok)
        return {false, std::nullopt};
    return {true, amount.rounded(Decimal::AmountPlaces)};
}

QString VoucherAmount::refusal(VoucherKind kind)
{
    QString label = voucherKind(kind).amountLabel;
    label.remove(QStringLiteral("："));
    return label + QStringLiteral("必须为数字！");
}
