#pragma once

#include <QComboBox>
#include <QStringList>

// A combo box that shows item texts and stands for their keys: the windows store a record's key
// (a code, a number) and show its name.
class KeyedComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // Replaces the items; the key of an item is the key at the same position (empty when missing).
    void setKeyedItems(const QStringList &items, const QStringList &keys);
    QStringList keys() const;

    // The key of the shown item; empty when none is shown.
    QString currentKey() const;
    // Shows the first item with the key; no such item shows none (index -1).
    void setCurrentKey(const QString &key);
};
