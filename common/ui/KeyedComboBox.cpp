#include "KeyedComboBox.h"

namespace {

// The keys ride on the items, so they stay paired however items are added or removed.
constexpr int KeyRole = Qt::UserRole;

} // namespace

void KeyedComboBox::setKeyedItems(const QStringList &items, const QStringList &keys)
{
    clear();
    for (int i = 0; i < items.size(); ++i)
        addItem(items[i], keys.value(i));
}

QStringList KeyedComboBox::keys() const
{
    QStringList result;
    for (int i = 0; i < count(); ++i)
        result << itemData(i, KeyRole).toString();
    return result;
}

QString KeyedComboBox::currentKey() const
{
    return currentIndex() < 0 ? QString() : itemData(currentIndex(), KeyRole).toString();
}

void KeyedComboBox::setCurrentKey(const QString &key)
{
    setCurrentIndex(keys().indexOf(key));
}
