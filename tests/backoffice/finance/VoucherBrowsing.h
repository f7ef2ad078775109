#pragma once

// What browsing between vouchers may do to the store: the checks the voucher pages' action
// sequences make after 上一张, 下一张 and 新 单.

#include <QHash>
#include <QString>
#include <QStringList>

// A voucher's row, by id, as "|"-separated parts: its number first, whom it names second, then its
// amounts and whatever else the page shows; the page's own voucher is given the same way. `shown`
// parts count for what the page shows (number included), `whom` parts for whom it names.
struct VoucherBrowsing
{
    using Rows = QHash<QString, QString>;
    int shown = 4;
    int whom = 2;

    QString partsOf(const QString &row, int parts) const { return row.section(u'|', 0, parts - 1); }

    // The voucher left (`left`, shown as `leftShown`; empty for a new one) may be saved, as the
    // page showed it; every other stays as stored, the one arrived at included, and the page names
    // whom that one names (its amounts it shows as the list read them, which another workstation
    // may have changed since, or voided: what the page does with it then says so).
    QString broken(const QString &step, const Rows &before, const Rows &after, const QString &left, const QString &leftShown,
                   const QString &arrived, const QString &arrivedShown) const
    {
        QString broken;
        QStringList ids = before.keys() + after.keys();
        ids.removeDuplicates();
        for (const QString &id : std::as_const(ids)) {
            if (before.value(id) == after.value(id))
                continue;
            const bool saved = id == left || (left.isEmpty() && !before.contains(id)); // a new one gets its key
            if (!saved)
                broken += QStringLiteral("%1 changed voucher %2 from %3 to %4\n").arg(step, id, before.value(id), after.value(id));
            else if (after.contains(id) && partsOf(after.value(id), shown).section(u'|', 1) != leftShown.section(u'|', 1))
                broken += QStringLiteral("%1 saved %2 as %3, the page showed %4\n").arg(step, id, after.value(id), leftShown);
        }
        if (after.contains(arrived) && arrived != left && partsOf(after.value(arrived), whom) != partsOf(arrivedShown, whom))
            broken += QStringLiteral("%1 arrived at %2 stored as %3, the page shows %4\n").arg(step, arrived, after.value(arrived), arrivedShown);
        return broken;
    }

    // Runs a browsing step (`click`, which returns what it did and said), adds to `broken` what it
    // did wrong, and returns what it did with the voucher it arrived at.
    template <typename Stored, typename Id, typename Shown, typename Click>
    QString step(const QString &name, Stored stored, Id shownId, Shown shownVoucher, Click click, QString &broken) const
    {
        const Rows before = stored();
        const QString left = shownId();
        const QString leftShown = shownVoucher();
        const QString did = click();
        const QString arrived = shownId();
        broken += this->broken(name, before, stored(), left, leftShown, arrived, shownVoucher());
        return did + QStringLiteral(" → %1 %2").arg(arrived, shownVoucher());
    }
};
