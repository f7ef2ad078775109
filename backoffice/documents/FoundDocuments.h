#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The numbers of the documents a finder search listed, in list order, and the one the entry page
// stands on: "上一张" and "下一张" step through them.
class FoundDocuments
{
public:
    // The list and its current number; a number not in the list leaves the first current.
    void set(const QStringList &numbers, const QString &current);
    void clear();

    bool isEmpty() const { return m_numbers.isEmpty(); }
    const QStringList &numbers() const { return m_numbers; }
    // Empty when nothing was found.
    QString current() const { return m_numbers.value(m_at); }

    // The number before or after the current one; nothing at either end.
    std::optional<QString> previous() const { return at(m_at - 1); }
    std::optional<QString> next() const { return at(m_at + 1); }
    // Makes a listed number current once its document is shown; false when it is not listed.
    bool moveTo(const QString &number);

private:
    std::optional<QString> at(int position) const;

    QStringList m_numbers;
    int m_at = 0;
};
