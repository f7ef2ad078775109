/*
 * Keeps the cash and on-account split of both direct-ship sides in step with the lines; neither
 * entry point touches a document that is not editable.
 */
#include "DirectShipRules.h"

#include "DocumentEntry.h"

#include "common/db/DataSet.h"

namespace DirectShipRules {

namespace {

void follow(DocumentEntry &entry, const Side &side)
{
    DataSet &header = entry.header();
    // A side follows only when its cash plus on account differs from its line total, or when the
    // header is still new.
    const Decimal settled = header.decimal(side.columns.cash) + header.decimal(side.columns.onAccount);
    if (entry.totalsBehindLines(settled, side.total))
        followAmount(header, entry.lineTotal(side.total), side.columns, entry.wasTyped(side.columns.cash), entry.isReturn());
}

} // namespace

void followLines(DocumentEntry &entry)
{
    if (!entry.isEditable())
        return;
    follow(entry, Paid);
    follow(entry, Received);
}

void cashLeft(DocumentEntry &entry, const Side &side)
{
    if (!entry.isEditable())
        return;
    DataSet &header = entry.header();
    // With the lines closed the total is 0, so cash 30 leaves -30 on account.
    const Decimal total = entry.lines().isOpen() ? entry.lines().sum(side.total) : Decimal();
    header.setValue(side.columns.onAccount, (total - header.decimal(side.columns.cash)).toString());
}

} // namespace DirectShipRules
