/*
 * Holds the found numbers and an index into them; set and moveTo move the index, and at() checks
 * bounds so previous and next give nothing past either end.
 */
#include "FoundDocuments.h"

void FoundDocuments::set(const QStringList &numbers, const QString &current)
{
    m_numbers = numbers;
    // indexOf gives −1 for a number not listed, and the clamp makes the first number current.
    m_at = qMax(0, int(m_numbers.indexOf(current)));
}

void FoundDocuments::clear()
{
    m_numbers.clear();
    m_at = 0;
}

bool FoundDocuments::moveTo(const QString &number)
{
    const int position = int(m_numbers.indexOf(number));
    if (position < 0)
        return false;
    m_at = position;
    return true;
}

std::optional<QString> FoundDocuments::at(int position) const
{
    if (position < 0 || position >= m_numbers.size())
        return std::nullopt;
    return m_numbers.at(position);
}
