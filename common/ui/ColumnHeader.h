#pragma once

#include "MeasuredHeader.h"

#include <QHash>

// The column captions above a grid. Qt repaints every caption whenever the selection changes,
// yet a caption looks different only when the selection starts or stops meeting its column, or
// holding all of it: with whole rows selected, moving to another row changes neither. Here only
// the captions whose look changed are painted again.
class ColumnHeader : public MeasuredHeader
{
    Q_OBJECT
public:
    explicit ColumnHeader(QWidget *parent = nullptr);

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    struct Look
    {
        bool meetsSelection = false;
        bool wholeSelected = false;
        bool operator==(const Look &) const = default;
    };
    Look lookOf(int logicalIndex) const;

    mutable QHash<int, Look> m_painted; // each caption's look as it was last painted
};
