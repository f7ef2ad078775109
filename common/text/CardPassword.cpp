/*
 * Turns card passwords into stored hash texts and checks typed ones against them, with an empty
 * stored text meaning no password.
 */
#include "CardPassword.h"

#include "PasswordHash.h"

namespace CardPassword {

QString storedForm(const QString &password)
{
    return password.isEmpty() ? QString() : text::hashPassword(password);
}

bool matches(const QString &stored, const QString &typed)
{
    if (stored.isEmpty())
        return typed.isEmpty();
    return text::verifyPassword(stored, typed);
}

} // namespace CardPassword
