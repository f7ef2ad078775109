#pragma once

// The two kinds of process the soak starts besides itself: a till that rings up and settles its
// bills, and a back office that enters and audits purchase and sales documents, and tops up the
// member cards swiped at every till, until told to stop.
// Each connects from its System.ini as the programs do, says "ready" on its output, waits for
// "go" on its input, and writes what it did into its report file, one fact a line:
//
//   span <start ns> <end ns>          steady clock of the machine, comparable across processes
//   bill <number> <lines> <card> <stored value> <attempts>
//   settle <ms>                       every settlement attempt
//   entry <ms>                        every line entered (the goods, its rule, its quantity)
//   audit <kind> <number> <ms>        kind: purchase, sale or recharge
//   moved <goods> <quantity>          the stock this process moved, summed per goods
//   paid <card> <stored value>        the stored value taken from the card, summed per card
//   said <text>                       what the process was told that it did not expect
//   fault <text>
//   done <count>

#include <QStringList>

namespace TillSoakRoles {

// Both take the arguments after "--role till" or "--role audit". The back office pauses
// "--pause-ms" between two documents: a back office auditing flat out would hold the best sellers'
// stock rows far more than any shop's does.
int runTill(const QStringList &arguments);
int runAudit(const QStringList &arguments);

} // namespace TillSoakRoles
