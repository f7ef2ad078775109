/*
 * Turns the current row of a goods dataset, or of a client or provider dataset, into plain values
 * that callers of the shared picker fill their own controls from. It also keeps the registry that
 * routes each pick to its caller. PickTargets maps a context string and a kind to one target. The
 * base target ignores every pick and asks the browser to close. directShipSalePrice picks a
 * direct-ship line's price from a setting and calls a lookup only when that setting needs it.
 */
#include "PickCaller.h"

#include "common/db/DataSet.h"

PickedGoods PickedGoods::fromRow(const DataSet &goods)
{
    PickedGoods g;
    g.code = goods.text(QStringLiteral("FIncode"));
    g.name = goods.text(QStringLiteral("FName"));
    g.spec = goods.text(QStringLiteral("FGuGe"));
    g.unit = goods.text(QStringLiteral("FUnit"));
    g.category = goods.text(QStringLiteral("FLeiBie"));
    g.cost = goods.decimal(QStringLiteral("FJQJ"));
    g.retail = goods.decimal(QStringLiteral("FLSJ"));
    g.wholesale = goods.decimal(QStringLiteral("FPFJ"));
    return g;
}

QString PickedGoods::codeAndName() const
{
    // Example: code A01 and name Pen give "A01(Pen)".
    return code + u'(' + name + u')';
}

QString PickedGoods::codeNameAndSpec() const
{
    // With spec Blue, the same goods give "A01(Pen/Blue)".
    return code + u'(' + name + u'/' + spec + u')';
}

PickedUnit PickedUnit::fromRow(const DataSet &units)
{
    return {units.text(QStringLiteral("FNo")), units.text(QStringLiteral("FName"))};
}

PickOutcome PickTarget::pickGoods(const PickedGoods *)
{
    return PickOutcome::Close;
}

PickOutcome PickTarget::pickClient(const PickedUnit *)
{
    return PickOutcome::Close;
}

PickOutcome PickTarget::pickProvider(const PickedUnit *)
{
    return PickOutcome::Close;
}

void PickTargets::add(const QString &context, PickKind kind, PickTarget *target)
{
    // insert replaces, so a second target for the same context and kind takes the place of the
    // first.
    m_targets.insert({context, int(kind)}, target);
}

void PickTargets::remove(PickTarget *target)
{
    // One target may sit under several contexts and kinds. erase returns the next entry, so every
    // entry of this target goes in a single pass.
    for (auto it = m_targets.begin(); it != m_targets.end();) {
        if (it.value() == target)
            it = m_targets.erase(it);
        else
            ++it;
    }
}

PickTarget *PickTargets::find(const QString &context, PickKind kind) const
{
    // An empty context never finds a target, even if one was added under an empty string.
    if (context.isEmpty())
        return nullptr;
    return m_targets.value({context, int(kind)}, nullptr);
}

Decimal directShipSalePrice(const QString &setting, const Decimal &retail,
                            const std::function<Decimal()> &lastSalePrice,
                            const std::function<Decimal()> &lastClientPrice)
{
    Decimal price;
    // Each lookup runs only for its own setting and only when its function is set. Example: "最近售价"
    // with a last sale price of 0 still yields the retail price.
    if (setting == QStringLiteral("最近售价") && lastSalePrice)
        price = lastSalePrice();
    else if (setting == QStringLiteral("客户跟踪") && lastClientPrice)
        price = lastClientPrice();
    return price.isZero() ? retail : price;
}
