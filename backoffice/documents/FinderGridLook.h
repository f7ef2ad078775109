#pragma once

#include "common/ui/HighlightCurrentRow.h"

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>

class QTableView;

// The finder's header list: the current row aqua, and the code columns showing the names of
// their master rows (a code without a name shows as it is).
class FinderHeaderLook : public HighlightCurrentRow
{
    Q_OBJECT
public:
    static FinderHeaderLook *apply(QTableView *view);

    // The names of the codes of a field's column; an empty table shows the codes themselves.
    void setNames(const QString &field, const QHash<QString, QString> &names);
    void clearNames() { m_names.clear(); }
    // What a cell shows: the name of its code where the column has names.
    QString shownText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    using HighlightCurrentRow::HighlightCurrentRow;

    QString fieldAt(const QModelIndex &index) const;

    QHash<QString, QHash<QString, QString>> m_names;
};

// The finder's line list: the cells of odd records light green, of even records the colour of
// tips; selected cells drawn as the grid draws them.
class FinderLineLook : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static inline const QColor OddRecords = QColor(191, 255, 223);
    static inline const QColor EvenRecords = QColor(255, 255, 225);

    using QStyledItemDelegate::QStyledItemDelegate;

    // Records are counted from 1, so the first row is odd.
    static QColor background(int row) { return row % 2 == 0 ? OddRecords : EvenRecords; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
