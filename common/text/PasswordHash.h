#pragma once

#include <QString>

// Operator and member passwords are stored only as Argon2id hash texts (libsodium's own format,
// which carries its salt and cost), never in the clear.
namespace text {

// An empty text when the hash cannot be made (out of memory); such a text never verifies.
QString hashPassword(const QString &password);
bool verifyPassword(const QString &hash, const QString &password);

// The interactive cost takes a noticeable fraction of a second; tests switch to the minimum.
void setPasswordHashCostForTests(bool cheap);

} // namespace text
