#pragma once

#include "WeighTickets.h"

#include <QString>

class DocumentEntry;

// What a weighbridge ticket makes of the open purchase or sales document, without widgets: the
// line of the goods weighed at the ticket's price, whose amount is the amount printed on the
// ticket (price × weight rounded to cents); the discount, what the ticket takes less than that;
// the cash, what was paid or received unless the ticket is on account; and the split, which puts
// on account what the cash leaves. The document so settles exactly what the ticket says.
namespace WeighTicketDocument {

// The partners and choices the page offers for the ticket's names, by their keys.
struct Choices
{
    QString partner;     // provider or client
    QString warehouse;
    QString responsible;
    QString documentType; // sales only
};

// Fills the document; false when the line was refused (and told why). The document takes the
// ticket's number only once everything else is in, so a refused import leaves the ticket free.
bool fill(DocumentEntry &entry, const QString &kind, const WeighTicket &ticket, const Choices &choices);

} // namespace WeighTicketDocument
